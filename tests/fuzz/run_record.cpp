// The record of a run, of any text, read back by a later run on the fake
// disk: what it holds, written again by a run, reads back the same; and the
// clean-up after the ended run it is removes only files that it recorded with
// their identities, and targets that hold only the first bytes of their
// recorded work files.
#include "FakeSystem.h"
#include "FuzzChecks.h"
#include "conversion/RunRecord.h"

#include <map>

namespace {
// The files on the fake disk, by the path a test gave them: their identity
// and their bytes.
struct Held {
  FileIdentity identity;
  std::string contents;
};
const char *const kFiles[][2] = {
    {"C:\\a.wav", "a work file"},        {"C:\\b.mp3", "a work file copied"},
    {"C:\\Music\\b.mp3", "a work file"}, // a copy that stopped part way: the first bytes
    {"C:\\Music\\c.mp3", "the user's"},  {"C:\\DropConvert-63-5.wav", ""},
};
const char kEndedRunsRecord[] = "run-5-1.txt";

void CheckWrittenAgain(const RecordedRun &run) {
  fake::Reset();
  {
    RunRecord record;
    for (const auto &[path, identity] : run.files)
      record.Made(path, identity);
    for (const auto &[target, work] : run.targets)
      record.Copying(work, target);
  }
  const std::string path = std::string(fake::kRecordFolder) + RecordNameFor(fake::Get().thisRun);
  const std::string written = fake::Exists(path) ? fake::Contents(path) : "";
  const RecordedRun read = ReadRecord(written);
  FUZZ_CHECK(read.files == run.files && read.targets == run.targets,
             "written again, it reads otherwise: " + fuzz::Shown(written));
}

// Whether the record has the file that `key` leads to, by any of its
// spellings, with that identity.
bool Recorded(const std::map<std::string, FileIdentity> &recorded, const std::string &key,
              const FileIdentity &identity) {
  for (const auto &[path, recordedIdentity] : recorded)
    if (fake::Resolve(path) == key && recordedIdentity == identity)
      return true;
  return false;
}

// Whether the record has a copy over `key` of a work file it has made, whose
// first bytes are all that `key` holds.
bool RecordedCopyOf(const RecordedRun &run, const std::string &key, const Held &held,
                    const std::map<std::string, Held> &before) {
  for (const auto &[target, work] : run.targets) {
    if (fake::Resolve(target) != key)
      continue;
    for (const auto &[workKey, workHeld] : before)
      if (workHeld.identity == work && Recorded(run.files, workKey, work) &&
          workHeld.contents.compare(0, held.contents.size(), held.contents) == 0)
        return true;
  }
  return false;
}

void CheckCleanUp(const std::string &text, const RecordedRun &run) {
  fake::Reset();
  std::map<std::string, Held> before;
  for (const auto &file : kFiles) {
    fake::PutFile(file[0], file[1]);
    before[fake::Resolve(file[0])] = {LookAtPath(file[0]).identity, file[1]};
  }
  fake::PutFile(std::string(fake::kRecordFolder) + kEndedRunsRecord, text);
  CleanUpAfterEndedRuns();
  for (const auto &[key, held] : before) {
    if (fake::Exists(key))
      continue;
    FUZZ_CHECK(Recorded(run.files, key, held.identity) || RecordedCopyOf(run, key, held, before),
               key + " was removed: the record has neither it nor a copy of its work file to it");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text = fuzz::Bytes(data, size);
  const RecordedRun run = ReadRecord(text);
  CheckWrittenAgain(run);
  CheckCleanUp(text, run);
  if (const std::optional<RunId> named = RunOfRecordName(text))
    FUZZ_CHECK(RecordNameFor(*named) == text, fuzz::Shown(RecordNameFor(*named)));
  return 0;
}
