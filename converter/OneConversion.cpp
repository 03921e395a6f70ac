#include "OneConversion.h"

#include "EncoderNames.h"
#include "FileOperations.h"
#include "RunFailure.h"

#include <algorithm>

namespace {
const char kNothingChanged[] = "Nothing was changed.";

std::string OriginalKept(const std::string &sourcePath) {
  return "Your original file was kept: " + sourcePath + ".";
}

ByteSource BytesOf(OpenFile &file) {
  return ByteSource(file.Size(), [&file](std::uint64_t offset, char *out, std::size_t count,
                                         std::size_t &got, std::string &failure) {
    return file.ReadAt(offset, out, count, got, failure);
  });
}

bool Unchanged(const PathFacts &before, const PathFacts &after) {
  return before.exists && after.exists && after.identity == before.identity &&
         after.bytes == before.bytes && after.lastWrite == before.lastWrite;
}

std::string CopyFailureReason(const ShellOutcome &copy) {
  if (copy.aborted)
    return "The copy was cancelled, or the existing file was not to be replaced.";
  return copy.reason;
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

OneConversion::OneConversion(std::string sourcePath, const Conversion &conversion)
    : sourcePath_(std::move(sourcePath)), conversion_(conversion) {
  // A name without an extension has no converted name: Start says so.
  try {
    const std::string baseName = GetBaseName(sourcePath_);
    workFile_ = WorkFileFor(conversion_, baseName);
    targetFile_ = TargetFileFor(conversion_, sourcePath_, baseName);
  } catch (const RunFailure &) {
  }
}

OneConversion::~OneConversion() = default;

void OneConversion::Start() {
  // Everything is named before anything is written.
  if (workFile_.empty())
    GetBaseName(sourcePath_); // throws the naming failure

  // Noted before anything else: the original must be just so when it goes.
  sourceAtStart_ = LookAtPath(sourcePath_);
  if (!sourceAtStart_.result.ok || !sourceAtStart_.exists)
    throw RunFailure("open the dropped file", sourcePath_,
                     sourceAtStart_.result.ok ? "The system cannot find the file specified."
                                              : sourceAtStart_.result.reason,
                     kNothingChanged);
  std::string sourceName = EncoderInputNameFor(sourcePath_).ansi;
  if (sourceName.empty()) {
    // A name the encoder cannot take: it reads a stand-in of an ASCII name,
    // made before the original is held (a link needs the file unheld).
    standIn_ = StandInFor(sourceAtStart_.identity.volume, sourceAtStart_.identity.index,
                          conversion_.sourceKind);
    const SystemResult linked = LinkOrCopyFile(sourcePath_, standIn_);
    if (!linked.ok)
      throw RunFailure("give the encoder a name it can read", standIn_, linked.reason,
                       std::string(kNothingChanged) + " Any file already at " + standIn_ +
                           " was left as it was.");
    standInHeld_ = true;
    sourceName = standIn_;
  }

  Guarded([&] {
    source_ = OpenForReading(sourcePath_, Sharing::ReadOnly);
    if (!source_.result.ok)
      throw RunFailure("open the dropped file", sourcePath_, source_.result.reason,
                       kNothingChanged);
    ByteSource sourceBytes = BytesOf(*source_.file);
    originalLength_ = ReadOriginalLength(conversion_.sourceKind, sourceBytes);

    // Claiming the work file first means that a file already there, someone
    // else's or another run's, is never overwritten or deleted by this run.
    const SystemResult reserved = ReserveNewFile(workFile_);
    if (!reserved.ok)
      throw RunFailure("reserve the work file", workFile_, reserved.reason,
                       std::string(kNothingChanged) + " Any file already at " + workFile_ +
                           " was left as it was.");
    workFileHeld_ = true;

    // Reserved under its own name first: only an existing file has a short name.
    const EncoderName workName = EncoderNameFor(workFile_);
    if (workName.kind == EncoderName::None)
      throw RunFailure("read the dropped file's name", workFile_, kNoAnsiNameReason,
                       OriginalKept(sourcePath_) + " Rename the file and drop it again.");
    EncoderStart started =
        StartEncoder(kEncoderPath, EncoderCommandLine(conversion_, sourceName, workName.ansi));
    if (!started.result.ok)
      throw RunFailure("start the encoder", kEncoderPath, started.result.reason,
                       OriginalKept(sourcePath_));
    encoder_ = std::move(started.encoder);
  });
}

void OneConversion::FinishAfterFailedWait(const SystemResult &failure) {
  Guarded([&] {
    // It may still be writing: end it before its work file is removed.
    encoder_->Terminate();
    encoder_->WaitUntilEnded();
    encoder_.reset();
    throw RunFailure("wait for the encoder", kEncoderPath, failure.reason,
                     OriginalKept(sourcePath_));
  });
}

void OneConversion::Finish(unsigned long exitCode) {
  encoder_.reset();
  Guarded([&] { CheckAndPlace(exitCode); });

  // The original is let go of before it is moved, and so is any stand-in, a
  // second name of it, which cannot be removed while it is held.
  source_.file.reset();
  const SystemResult standInRemoved = RemoveStandIn();
  if (!standInRemoved.ok)
    throw RunFailure("remove the encoder's stand-in", standIn_, standInRemoved.reason,
                     "The converted file is at " + targetFile_ + ". " + OriginalKept(sourcePath_));

  // To the Recycle Bin, not deleted for good: a WAV cannot be had back from
  // its MP3, and the wrong folder dropped should cost nothing.
  const ShellOutcome recycled = MoveToRecycleBin(sourcePath_);
  const PathFacts left = LookAtPath(sourcePath_);
  if (!recycled.succeeded() || left.exists || !left.result.ok) {
    const std::string reason =
        recycled.aborted ? "It could not go to the Recycle Bin, and deleting it for good was "
                           "declined."
        : !recycled.succeeded() ? recycled.reason
        : left.result.ok        ? "It is still there after the shell moved it."
                                : left.result.reason;
    throw RunFailure("move the original file to the Recycle Bin", sourcePath_, reason,
                     "Your original file is still at " + sourcePath_ +
                         ", and the converted file is at " + targetFile_ + ".");
  }
}

std::string OneConversion::Abandon() {
  // Its work file can be removed only once the encoder has let go of it.
  if (encoder_) {
    encoder_->Terminate();
    encoder_->WaitUntilEnded();
  }
  encoder_.reset();
  const std::string kept =
      "Your original file was left as it was: " + sourcePath_ + "." + DiscardWorkFile();
  source_.file.reset();
  return kept;
}

std::string OneConversion::DiscardWorkFile() {
  std::string said = DiscardStandIn();
  if (!workFileHeld_)
    return said;
  workFileHeld_ = false;
  const SystemResult removed = RemoveFile(workFile_);
  if (removed.ok)
    return said + " The work file " + workFile_ + " was removed.";
  return said + " The work file " + workFile_ + " could not be removed: " + removed.reason;
}

SystemResult OneConversion::RemoveStandIn() {
  if (!standInHeld_)
    return {};
  standInHeld_ = false;
  source_.file.reset(); // no name of a held file can be removed
  return RemoveFile(standIn_);
}

std::string OneConversion::DiscardStandIn() {
  const SystemResult removed = RemoveStandIn();
  return removed.ok
             ? ""
             : " The encoder's stand-in " + standIn_ + " could not be removed: " + removed.reason;
}

double OneConversion::Share() const {
  if (!encoder_ || originalLength_.expectedResultBytes <= 0)
    return 0;
  const PathFacts written = LookAtPath(workFile_);
  return std::min(1.0, written.bytes / originalLength_.expectedResultBytes);
}

void OneConversion::Guarded(const std::function<void()> &step) {
  try {
    step();
  } catch (RunFailure &failure) {
    failure.kept += DiscardWorkFile();
    throw;
  } catch (const std::exception &unexpected) {
    throw RunFailure("finish the conversion", sourcePath_, unexpected.what(),
                     OriginalKept(sourcePath_) + DiscardWorkFile());
  }
}

void OneConversion::CheckAndPlace(unsigned long exitCode) {
  const std::string &SourcePath = sourcePath_, &WorkFile = workFile_, &TargetFile = targetFile_;
  const std::string kept = OriginalKept(SourcePath);

  if (exitCode != 0)
    throw RunFailure("convert the file", SourcePath,
                     "The encoder ended with exit code " + std::to_string(exitCode) + ".", kept);
  const PathFacts written = LookAtPath(WorkFile);
  if (!written.result.ok || written.bytes == 0)
    throw RunFailure("convert the file", SourcePath,
                     written.result.ok ? "The encoder wrote nothing to " + WorkFile + "."
                                       : written.result.reason,
                     kept);

  // An exit code of 0 does not mean that the encoder read and wrote it all:
  // a killed encoder, or one that met a full disk, can end with 0.
  Opened result = OpenForReading(WorkFile, Sharing::Any);
  if (!result.result.ok)
    throw RunFailure("check the converted file", WorkFile, result.result.reason, kept);
  ByteSource resultBytes = BytesOf(*result.file);
  const AudioCheck audio =
      CheckConvertedAudio(conversion_.sourceKind, originalLength_, resultBytes);
  result.file.reset();
  if (audio.verdict == AudioVerdict::Incomplete)
    throw RunFailure("convert the file", SourcePath, audio.reason, kept);

  const PathFacts targetBefore = LookAtPath(TargetFile);
  // A source in the work folder itself: the encoder's output is the result.
  const bool resultInPlace = targetBefore.exists && targetBefore.identity == written.identity;
  if (resultInPlace) {
    workFileHeld_ = false;
  } else {
    const std::string step = "copy the converted file into place";
    if (!targetBefore.result.ok)
      throw RunFailure(step, TargetFile, targetBefore.result.reason,
                       kept + " " + TargetFile + " was not changed.");
    // The shell would copy into a folder of that name, over a file in it.
    if (targetBefore.exists && !targetBefore.plainFile)
      throw RunFailure(step, TargetFile,
                       "A folder (or something else that is not a file) has the converted "
                       "file's name: " +
                           TargetFile + ".",
                       kept + " Nothing in " + TargetFile + " was changed.");
    const ShellOutcome copy = ShellCopy(WorkFile, TargetFile);
    if (!copy.succeeded())
      throw RunFailure(step, TargetFile, CopyFailureReason(copy),
                       kept + " " + TargetAfterFailedCopy(targetBefore, TargetFile, WorkFile));
    const Comparison placed = CompareFileBytes(WorkFile, TargetFile);
    if (!placed.result.ok || !placed.same)
      throw RunFailure("check the copied file", TargetFile,
                       placed.result.ok ? "It does not hold the same bytes as " + WorkFile + "."
                                        : placed.result.reason,
                       kept + " " + TargetAfterFailedCopy(targetBefore, TargetFile, WorkFile));

    const SystemResult workRemoved = RemoveFile(WorkFile);
    workFileHeld_ = false;
    if (!workRemoved.ok)
      throw RunFailure("delete the work file", WorkFile, workRemoved.reason,
                       kept + " The converted file is at " + TargetFile + ".");
  }

  const std::string placedKept = "The converted file is at " + TargetFile + ". " + kept;
  if (audio.verdict == AudioVerdict::Unchecked)
    throw RunFailure("check the converted file", SourcePath, audio.reason, placedKept);
  const PathFacts sourceNow = LookAtPath(SourcePath);
  if (!sourceNow.result.ok)
    throw RunFailure("delete the original file", SourcePath, sourceNow.result.reason, placedKept);
  if (!Unchanged(sourceAtStart_, sourceNow))
    throw RunFailure("delete the original file", SourcePath,
                     "It changed while it was being converted.", placedKept);
}
