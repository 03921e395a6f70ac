#include "run/AskFirst.h"

#include "System.h"
#include "conversion/Conversions.h"
#include "conversion/ConvertedSize.h"
#include "conversion/SpaceForecast.h"
#include "run/LargeDropQuestion.h"
#include "run/Space.h"
#include "text/AsciiCase.h"
#include "text/BoxesAndExitCodes.h"
#include "text/PathParts.h"

#include <map>
#include <utility>
#include <vector>

std::string SpaceNeededBy(const DropPlan &plan) {
  if (!plan.AsksFirst())
    return "";
  // From the files' sizes, as the drop was read: a look at each of ten
  // thousand files would keep the user waiting for the question. A folder's
  // files are mostly of one format, so the header of its first file of each
  // kind says how its files grow; without one, CD audio and 128 kbit/s.
  SpaceLedger space;
  std::vector<std::pair<std::string, unsigned long long>> needs;
  std::map<std::size_t, std::size_t> at; // file system to its place in `needs`
  std::map<std::pair<std::string, std::string>, double> growth; // by folder and kind
  for (const PlannedEntry &entry : plan.entries) {
    if (entry.refusal)
      continue;
    const std::string folder = GetFolder(entry.path), kind = KindOf(entry.path);
    const auto [ratio, first] = growth.emplace(std::make_pair(AsciiLower(folder), kind), 0.0);
    if (first && entry.bytes > 0) {
      const unsigned long long converted =
          ConvertedSizeAtMost(entry.path, *ConversionFor(kind, plan.quality));
      ratio->second = static_cast<double>(converted) / static_cast<double>(entry.bytes);
    }
    const unsigned long long bytes =
        ratio->second > 0 ? static_cast<unsigned long long>(entry.bytes * ratio->second)
                          : SpaceForecast(kind, plan.quality).FromSize(entry.bytes);
    const std::size_t system = space.FileSystemOf(folder);
    const auto [place, added] = at.emplace(system, needs.size());
    if (added)
      needs.push_back({space.VolumeOf(system), 0});
    needs[place->second].second += bytes;
  }
  return SpaceLedger::NeedsText(needs);
}

bool UserAgreesTo(const DropPlan &plan) {
  return !plan.AsksFirst() || AskYesNo(QuestionText(plan, SpaceNeededBy(plan)), kProgramTitle);
}
