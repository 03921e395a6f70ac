#include "conversion/CopyUnderWay.h"

#include "audio/FileBytes.h"
#include "conversion/FileFacts.h"
#include "conversion/RunRecord.h"
#include "text/FailureTexts.h"

#include <utility>

CopyUnderWay::CopyUnderWay(PathFacts targetBefore, std::string target, std::string workFile,
                           const FileIdentity &work, RunRecord *record, std::string *notes)
    : before_(std::move(targetBefore)), target_(std::move(target)), workFile_(std::move(workFile)),
      record_(record), notes_(notes) {
  if (record_ != nullptr)
    record_->Copying(work, target_);
}

CopyUnderWay::~CopyUnderWay() {
  if (over_)
    return;
  try {
    std::string said;
    const Ending ending = SeeToTheTarget(said);
    if (notes_ != nullptr)
      *notes_ += " " + said;
    Release(ending);
  } catch (...) {
    // Out of memory for the words: the target is left to a later run's clean-up.
  }
}

void CopyUnderWay::Placed() {
  Release(Ending::Placed);
}

void CopyUnderWay::Release(Ending ending) {
  if (over_)
    return;
  over_ = true;
  if (ending != Ending::Left && record_ != nullptr)
    record_->Copied(target_);
}

CopyUnderWay::Ending CopyUnderWay::SeeToTheTarget(std::string &said) {
  const PathFacts after = LookAtPath(target_);
  if (!after.result.ok) {
    said = TargetNotLookedAt(target_, after.result.reason);
    return Ending::Left;
  }
  if (!after.exists()) {
    said = before_.exists() ? TargetGone(target_) : NothingLeftAtTarget(target_);
    return Ending::SeenTo;
  }
  if (Unchanged(before_, after)) {
    said = TargetNotReplaced(target_);
    return Ending::SeenTo;
  }
  // What the copy wrote and cannot be proved whole (it differs from the
  // work file, or could not be compared with it) is taken for incomplete:
  // the original stays, so removing it loses nothing of the user's.
  const Comparison placed = CompareFileBytes(workFile_, target_);
  if (placed.result.ok && placed.same) {
    said = ConvertedFileAt(target_);
    return Ending::SeenTo;
  }
  const SystemResult removed = RemoveFile(target_);
  if (before_.exists())
    said = OlderFileReplacedByIncompleteCopy(target_, removed.ok, removed.reason);
  else
    said = removed.ok ? IncompleteCopyRemoved(target_)
                      : IncompleteCopyNotRemoved(target_, removed.reason);
  return removed.ok ? Ending::SeenTo : Ending::Left;
}
