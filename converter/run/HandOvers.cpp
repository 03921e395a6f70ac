#include "run/HandOvers.h"

#include "System.h"

std::size_t Replies::Took(unsigned sender, std::size_t entries) {
  drops_.push_back({sender, entries});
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
  TellSender(sender, NotTakenMessage(), true);
}

HandedDrop HandOver(const DropPlan &plan) {
  HandedDrop handed;
  const HandOverOutcome outcome = HandOverToTheRunningOne(EncodePlan(plan));
  handed.taken = outcome.taken;
  handed.finished = outcome.finished;
  handed.entries.assign(plan.entries.size(), HandedEntry::Unsaid);
  for (const std::string &message : outcome.replies) {
    const Reply reply = ReadReply(message);
    if (reply.kind == Reply::Kind::NotTaken)
      handed.taken = false; // as if no run had taken it
    else if (reply.kind == Reply::Kind::Declined)
      handed.declined = true;
    else if (reply.kind == Reply::Kind::EntryDone && reply.entry < plan.entries.size())
      handed.entries[reply.entry] =
          reply.converted ? HandedEntry::Converted : HandedEntry::NotConverted;
  }
  return handed;
}

DropPlan Unfinished(const DropPlan &plan, const HandedDrop &handed) {
  DropPlan rest;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    if (handed.entries[i] != HandedEntry::Unsaid || plan.entries[i].refusal)
      continue;
    rest.entries.push_back(plan.entries[i]);
    rest.foundInFolders += plan.entries[i].inFolder;
  }
  rest.folders = plan.folders;
  rest.quality = plan.quality;
  rest.keep = plan.keep;
  rest.resultsFolder = plan.resultsFolder;
  return rest;
}
