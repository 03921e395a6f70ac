#include "run/LaterDrops.h"

#include "System.h"
#include "run/AskFirst.h"
#include "run/Drop.h"
#include "run/HandOverMessages.h"
#include "run/HandOvers.h"

#include <optional>

void LaterDrops::Open() {
  if (!taking_ || opened_)
    return;
  OpenToLaterStarts();
  opened_ = true;
}

void LaterDrops::Take(const Add &add) {
  if (!taking_)
    return;
  for (const std::vector<std::string> &dropped : TakeDroppedOnProgress()) {
    const DropPlan plan = PlanDrop(dropped, false);
    if (!plan.entries.empty() && UserAgreesTo(plan))
      add(plan, 0);
  }
  for (const HandedOver &handed : TakeHandedOver()) {
    const std::optional<DropPlan> plan = DecodePlan(handed.message);
    if (!plan)
      Replies::NotTaken(handed.sender); // the start converts it itself
    else if (!UserAgreesTo(*plan))
      Replies::Declined(handed.sender);
    else
      add(*plan, handed.sender);
  }
}

void LaterDrops::Close() {
  if (taking_ && !closed_)
    StopTakingHandOvers();
  closed_ = true;
}
