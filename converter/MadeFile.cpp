/*
 * Two guards see to it that a run which stops early accounts for the files it wrote. MadeFile owns
 * a file until Keep or Remove, and otherwise removes it at its end if it is still the same file.
 * CopyUnderWay covers a target from before the copy until Placed, and otherwise examines what the
 * copy left there. Both report to the RunRecord and add sentences to the caller's notes; either
 * pointer may be null, but what it points to must outlive the guard.
 */
#include "OwnedFiles.h"

#include "FileBytes.h"
#include "RunRecord.h"

#include <utility>

namespace {
// Identity alone would not do: a file overwritten in place can keep it, while its size or last
// write time changes.
bool Unchanged(const PathFacts &before, const PathFacts &after) {
  return before.exists && after.exists && after.identity == before.identity &&
         after.bytes == before.bytes && after.lastWrite == before.lastWrite;
}

// After a copy that did not put the converted file in place: what is at the
// target now, with any incomplete copy the shell left there removed.
std::string TargetAfterFailedCopy(const PathFacts &before, const std::string &targetFile,
                                  const std::string &workFile) {
  const PathFacts after = LookAtPath(targetFile);
  if (!after.result.ok)
    return targetFile + " could not be looked at: " + after.result.reason;
  if (!after.exists)
    return before.exists ? "The file that was at " + targetFile + " is no longer there."
                         : "No file was left at " + targetFile + ".";
  if (Unchanged(before, after))
    return targetFile + " was not replaced.";
  // The shell can report a failure although all the bytes arrived; such a copy is kept, not
  // removed as incomplete.
  const Comparison placed = CompareFileBytes(workFile, targetFile);
  if (placed.result.ok && placed.same)
    return "The converted file is at " + targetFile + ".";
  const SystemResult removed = RemoveFile(targetFile);
  if (before.exists)
    return "The older file at " + targetFile + " was replaced by an incomplete copy, which " +
           (removed.ok ? "was removed." : "could not be removed: " + removed.reason);
  return removed.ok ? "An incomplete copy at " + targetFile + " was removed."
                    : "An incomplete copy is at " + targetFile +
                          " and could not be removed: " + removed.reason;
}
} // namespace

MadeFile::MadeFile(std::string path, const FileIdentity &identity, std::string name,
                   bool sayRemoved, RunRecord *record, std::string *notes)
    : owned_(true), path_(std::move(path)), identity_(identity), name_(std::move(name)),
      sayRemoved_(sayRemoved), record_(record), notes_(notes) {
  if (record_ != nullptr)
    record_->Made(path_, identity_);
}

// The assignment begins with RemoveAtEnd on this new object, so owned_ has to be false before it
// runs.
MadeFile::MadeFile(MadeFile &&other) noexcept {
  *this = std::move(other);
}

MadeFile &MadeFile::operator=(MadeFile &&other) noexcept {
  if (this != &other) {
    RemoveAtEnd();
    owned_ = std::exchange(other.owned_, false);
    path_ = std::move(other.path_);
    identity_ = other.identity_;
    name_ = std::move(other.name_);
    sayRemoved_ = other.sayRemoved_;
    record_ = other.record_;
    notes_ = other.notes_;
  }
  return *this;
}

MadeFile::~MadeFile() {
  try {
    RemoveAtEnd();
  } catch (...) {
    // Out of memory for the words: the file is left to a later run's clean-up.
  }
}

// The file stays on the disk and leaves the record, so a later run's clean-up does not take it for
// a leftover.
void MadeFile::Keep() {
  if (owned_ && record_ != nullptr)
    record_->Gone(path_);
  owned_ = false;
}

SystemResult MadeFile::Remove() {
  if (!owned_)
    return {};
  // Given up before the attempt, so the destructor does not try a second time.
  owned_ = false;
  const SystemResult removed = RemoveFile(path_);
  // One that could not be removed stays in the record, for a later run.
  if (removed.ok && record_ != nullptr)
    record_->Gone(path_);
  return removed;
}

void MadeFile::RemoveAtEnd() {
  if (!owned_)
    return;
  const PathFacts now = LookAtPath(path_);
  std::string said;
  if (!now.result.ok) {
    said = " " + name_ + " " + path_ + " could not be looked at: " + now.result.reason;
    // Given up without telling the record, unlike Keep: the file may still be there, and its entry
    // stays for a later run.
    owned_ = false;
  } else if (!now.exists) {
    Keep(); // nothing of it is left to remove
  } else if (now.identity != identity_) {
    said = " " + path_ + " is no longer the file this run made, and was left as it was.";
    Keep();
  } else {
    const SystemResult removed = Remove();
    if (!removed.ok)
      said = " " + name_ + " " + path_ + " could not be removed: " + removed.reason;
    else if (sayRemoved_)
      said = " " + name_ + " " + path_ + " was removed.";
  }
  if (notes_ != nullptr)
    *notes_ += said;
}

CopyUnderWay::CopyUnderWay(PathFacts targetBefore, std::string target, std::string workFile,
                           const FileIdentity &work, RunRecord *record, std::string *notes)
    : before_(std::move(targetBefore)), target_(std::move(target)), workFile_(std::move(workFile)),
      record_(record), notes_(notes) {
  if (record_ != nullptr)
    record_->Copying(work, target_);
}

// The work file must still exist when this runs, because the target is compared with it. Were it
// removed first, the comparison could not succeed, and a complete copy would be deleted as an
// incomplete one.
CopyUnderWay::~CopyUnderWay() {
  if (over_)
    return;
  try {
    const std::string said = TargetAfterFailedCopy(before_, target_, workFile_);
    if (notes_ != nullptr)
      *notes_ += " " + said;
    // Only closes the record's entry here, the target having been dealt with; when the line above
    // throws, the entry stays.
    Placed();
  } catch (...) {
    // Out of memory for the words: the target is left to a later run's clean-up.
  }
}

void CopyUnderWay::Placed() {
  if (!over_ && record_ != nullptr)
    record_->Copied(target_);
  over_ = true;
}
