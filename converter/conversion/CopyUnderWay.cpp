#include "conversion/CopyUnderWay.h"

#include "audio/FileBytes.h"
#include "conversion/FileFacts.h"
#include "run/RunRecord.h"
#include "text/FailureTexts.h"

#include <utility>

namespace {
// After a copy that did not put the converted file in place: what is at the
// target now, with any incomplete copy the shell left there removed.
std::string TargetAfterFailedCopy(const PathFacts &before, const std::string &targetFile,
                                  const std::string &workFile) {
  const PathFacts after = LookAtPath(targetFile);
  if (!after.result.ok)
    return CouldNotBeLookedAt(targetFile, after.result.reason);
  if (!after.exists())
    return before.exists() ? TargetGone(targetFile) : NothingLeftAtTarget(targetFile);
  if (Unchanged(before, after))
    return TargetNotReplaced(targetFile);
  const Comparison placed = CompareFileBytes(workFile, targetFile);
  if (placed.result.ok && placed.same)
    return ConvertedFileAt(targetFile);
  const SystemResult removed = RemoveFile(targetFile);
  if (before.exists())
    return OlderFileReplacedByIncompleteCopy(targetFile, removed.ok, removed.reason);
  return removed.ok ? IncompleteCopyRemoved(targetFile)
                    : IncompleteCopyNotRemoved(targetFile, removed.reason);
}
} // namespace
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
    const std::string said = TargetAfterFailedCopy(before_, target_, workFile_);
    if (notes_ != nullptr)
      *notes_ += " " + said;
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
