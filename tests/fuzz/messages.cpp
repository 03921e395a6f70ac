// The messages between starts, of any bytes: every field read is valid UTF-8
// and lies in the message; a plan read from one is written again as a message
// that reads back to the same plan, and a reply as one that reads back the same.
#include "run/Messages.h"
#include "FuzzChecks.h"
#include "run/HandOverMessages.h"

namespace {
void CheckSame(const DropPlan &got, const DropPlan &wanted) {
  FUZZ_CHECK(got.quality.name == wanted.quality.name, got.quality.name);
  FUZZ_CHECK(got.folders == wanted.folders, "its folders");
  FUZZ_CHECK(got.foundInFolders == wanted.foundInFolders, std::to_string(got.foundInFolders));
  FUZZ_CHECK(got.entries.size() == wanted.entries.size(), std::to_string(got.entries.size()));
  for (std::size_t i = 0; i < got.entries.size(); ++i) {
    const PlannedEntry &a = got.entries[i], &b = wanted.entries[i];
    FUZZ_CHECK(a.path == b.path && a.inFolder == b.inFolder && a.bytes == b.bytes,
               "entry " + std::to_string(i) + ": " + fuzz::Shown(a.path));
    FUZZ_CHECK(a.refusal.has_value() == b.refusal.has_value(), "entry " + std::to_string(i));
    if (a.refusal)
      FUZZ_CHECK(a.refusal->step == b.refusal->step && a.refusal->file == b.refusal->file &&
                     a.refusal->reason == b.refusal->reason && a.refusal->kept == b.refusal->kept,
                 "entry " + std::to_string(i) + "'s refusal");
  }
}

void CheckPlan(const DropPlan &plan) {
  for (const std::string &folder : plan.folders)
    fuzz::CheckText(folder, "a folder");
  for (const PlannedEntry &entry : plan.entries) {
    fuzz::CheckText(entry.path, "a path");
    if (entry.refusal)
      for (const std::string *text : {&entry.refusal->step, &entry.refusal->file,
                                      &entry.refusal->reason, &entry.refusal->kept})
        fuzz::CheckText(*text, "a refusal");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string message = fuzz::Bytes(data, size);
  MessageReader fields(message);
  std::size_t texts = 0;
  for (std::string text; fields.Next(text); ++texts) {
    fuzz::CheckText(text, "a field");
    FUZZ_CHECK(text.size() < message.size(), fuzz::Shown(text));
  }
  FUZZ_CHECK(texts <= message.size() / 2, std::to_string(texts) + " fields");

  if (const std::optional<DropPlan> plan = DecodePlan(message)) {
    CheckPlan(*plan);
    const std::string again = EncodePlan(*plan);
    const std::optional<DropPlan> read = DecodePlan(again);
    FUZZ_CHECK(read, "its plan, written again, does not read: " + fuzz::Shown(again));
    CheckSame(*read, *plan);
    FUZZ_CHECK(EncodePlan(*read) == again, fuzz::Shown(EncodePlan(*read)));
  }

  const Reply reply = ReadReply(message);
  if (reply.kind == Reply::Kind::EntryDone) {
    const Reply again = ReadReply(EntryDoneMessage(reply.entry, reply.converted));
    FUZZ_CHECK(again.kind == Reply::Kind::EntryDone && again.entry == reply.entry &&
                   again.converted == reply.converted,
               std::to_string(reply.entry));
  } else if (reply.kind == Reply::Kind::NotTaken) {
    FUZZ_CHECK(message == NotTakenMessage(), fuzz::Shown(message));
  }
  return 0;
}
