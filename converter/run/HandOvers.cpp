#include "run/HandOvers.h"

#include "run/Messages.h"
#include "System.h"

namespace {
const char kDone[] = "done";
const char kDeclined[] = "declined";
} // namespace

std::string EntryDoneMessage(std::size_t entry, bool converted) {
  MessageWriter message;
  message.Put(kDone);
  message.Put(entry);
  message.Put(converted ? "1" : "0");
  return message.message();
}

std::string DeclinedMessage() {
  MessageWriter message;
  message.Put(kDeclined);
  return message.message();
}

std::size_t Replies::Took(unsigned sender, std::size_t entries) {
  drops_.push_back({sender, entries});
  if (entries == 0 && sender != 0)
    TellSender(sender, "", true);
  return drops_.size() - 1;
}

void Replies::Done(std::size_t drop, std::size_t entry, bool converted) {
  Drop &to = drops_.at(drop);
  --to.left;
  if (to.sender != 0)
    TellSender(to.sender, EntryDoneMessage(entry, converted), to.left == 0);
}

void Replies::Declined(unsigned sender) {
  TellSender(sender, DeclinedMessage(), true);
}

void Replies::NotTaken(unsigned sender) {
  TellSender(sender, "", true);
}

HandedDrop HandOver(const DropPlan &plan) {
  HandedDrop handed;
  const HandOverOutcome outcome = HandOverToTheRunningOne(EncodePlan(plan));
  handed.taken = outcome.taken;
  handed.finished = outcome.finished;
  handed.done.assign(plan.entries.size(), false);
  handed.converted.assign(plan.entries.size(), false);
  for (const std::string &reply : outcome.replies) {
    MessageReader fields(reply);
    std::string kind, converted;
    std::size_t entry = 0;
    if (!fields.Next(kind))
      continue;
    if (kind == kDeclined && fields.AtEnd())
      handed.declined = true;
    if (kind != kDone || !fields.Number(entry) || !fields.Next(converted) || !fields.AtEnd() ||
        entry >= plan.entries.size())
      continue;
    handed.done[entry] = true;
    handed.converted[entry] = converted == "1";
  }
  return handed;
}

DropPlan Unfinished(const DropPlan &plan, const HandedDrop &handed) {
  DropPlan rest;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    if (handed.done[i] || plan.entries[i].note)
      continue;
    rest.entries.push_back(plan.entries[i]);
    rest.foundInFolders += plan.entries[i].inFolder;
  }
  rest.folders = plan.folders;
  rest.quality = plan.quality;
  return rest;
}
