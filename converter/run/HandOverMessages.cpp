#include "run/HandOverMessages.h"

#include "run/Messages.h"

namespace {
// Names the format of the message, and changes with it: a drop handed over
// in another format (a start of another version) is not taken, and its start
// converts it itself.
const char kPlanTag[] = "DropConvert drop 5";
// A file's size: any that a file system holds.
constexpr std::size_t kMostSizeDigits = 19;
const char kDone[] = "done";
const char kDeclined[] = "declined";
} // namespace

std::string EncodePlan(const DropPlan &plan) {
  MessageWriter out;
  out.Put(kPlanTag);
  out.Put(plan.quality.name);
  out.Put(plan.keep ? "1" : "0");
  out.Put(plan.resultsFolder);
  out.Put(plan.folders.size());
  for (const std::string &folder : plan.folders)
    out.Put(folder);
  out.Put(plan.foundInFolders);
  out.Put(plan.entries.size());
  for (const PlannedEntry &entry : plan.entries) {
    out.Put(entry.path);
    out.Put(std::to_string(entry.bytes));
    out.Put(entry.inFolder ? "1" : "0");
    out.Put(entry.resultFolder);
    out.Put(entry.refusal ? "1" : "0");
    if (entry.refusal) {
      out.Put(entry.refusal->step);
      out.Put(entry.refusal->file);
      out.Put(entry.refusal->reason);
      out.Put(entry.refusal->kept);
    }
  }
  return out.message();
}

std::optional<DropPlan> DecodePlan(const std::string &message) {
  MessageReader fields(message);
  DropPlan plan;
  std::string tag, quality, keep;
  std::size_t folders = 0, entries = 0;
  if (!fields.Next(tag) || tag != kPlanTag || !fields.Next(quality) || !fields.Next(keep) ||
      !fields.Next(plan.resultsFolder))
    return std::nullopt;
  plan.keep = keep == "1";
  const std::optional<Mp3Quality> named = Mp3QualityNamed(quality);
  if (!named || !fields.Number(folders))
    return std::nullopt;
  plan.quality = *named;
  for (std::size_t i = 0; i < folders; ++i)
    if (!fields.Next(plan.folders.emplace_back()))
      return std::nullopt;
  if (!fields.Number(plan.foundInFolders) || !fields.Number(entries))
    return std::nullopt;
  for (std::size_t i = 0; i < entries; ++i) {
    PlannedEntry &entry = plan.entries.emplace_back();
    std::string inFolder, noted;
    if (!fields.Next(entry.path) || !fields.Number(entry.bytes, kMostSizeDigits) ||
        !fields.Next(inFolder) || !fields.Next(entry.resultFolder) || !fields.Next(noted))
      return std::nullopt;
    entry.inFolder = inFolder == "1";
    if (noted == "1") {
      std::string step, file, reason, kept;
      if (!fields.Next(step) || !fields.Next(file) || !fields.Next(reason) || !fields.Next(kept))
        return std::nullopt;
      entry.refusal = RunFailure(step, file, reason, kept);
    }
  }
  if (!fields.AtEnd())
    return std::nullopt;
  return plan;
}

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

// An empty message, as runs have always said it.
std::string NotTakenMessage() {
  return "";
}

Reply ReadReply(const std::string &message) {
  Reply reply;
  if (message == NotTakenMessage()) {
    reply.kind = Reply::Kind::NotTaken;
    return reply;
  }
  MessageReader fields(message);
  std::string kind, converted;
  std::size_t entry = 0;
  if (!fields.Next(kind))
    return reply;
  if (kind == kDeclined && fields.AtEnd()) {
    reply.kind = Reply::Kind::Declined;
  } else if (kind == kDone && fields.Number(entry) && fields.Next(converted) && fields.AtEnd()) {
    reply.kind = Reply::Kind::EntryDone;
    reply.entry = entry;
    reply.converted = converted == "1";
  }
  return reply;
}
