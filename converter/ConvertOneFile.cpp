#include "ConvertOneFile.h"

#include "AudioCheck.h"
#include "FileOperations.h"
#include "Module1System.h"
#include "RunFailure.h"

namespace {
const char kNothingChanged[] = "Nothing was changed.";

std::string OriginalKept(const std::string &sourcePath) {
  return "Your original file was kept: " + sourcePath + ".";
}

// The work file this run reserved. Whatever ends the conversion early, it is
// removed in one place, and the failure says so.
class WorkFileClaim {
public:
  explicit WorkFileClaim(std::string path) : path_(std::move(path)) {}
  // The work file is gone, or has become the converted file itself.
  void Release() { held_ = false; }
  // Removes the work file if it is still this run's to remove; what became of it.
  std::string Discard() {
    if (!held_)
      return "";
    held_ = false;
    const SystemResult removed = RemoveFile(path_);
    if (removed.ok)
      return " The work file " + path_ + " was removed.";
    return " The work file " + path_ + " could not be removed: " + removed.reason;
  }

private:
  std::string path_;
  bool held_ = true;
};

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

std::string CopyFailureReason(const CopyOutcome &copy) {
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

struct Names {
  std::string commandLine, workFile, targetFile;
};

// Everything after the work file is reserved. Throws RunFailure; the caller
// adds what became of the work file.
void ConvertAndPlace(const std::string &SourcePath, const Conversion &conversion,
                     const Names &names, const OriginalLength &originalLength,
                     const PathFacts &sourceAtStart, WorkFileClaim &work) {
  const std::string &WorkFile = names.workFile, &TargetFile = names.targetFile;
  const std::string kept = OriginalKept(SourcePath);

  const EncoderRun encoder = RunEncoder(kEncoderPath, names.commandLine);
  if (!encoder.start.ok)
    throw RunFailure("start the encoder", kEncoderPath, encoder.start.reason, kept);
  // A wait that failed leaves the encoder perhaps still writing.
  if (!encoder.wait.ok)
    throw RunFailure("wait for the encoder", kEncoderPath, encoder.wait.reason, kept);
  if (encoder.exitCode != 0)
    throw RunFailure("convert the file", SourcePath,
                     "The encoder ended with exit code " + std::to_string(encoder.exitCode) + ".",
                     kept);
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
  const AudioCheck audio = CheckConvertedAudio(conversion.sourceKind, originalLength, resultBytes);
  result.file.reset();
  if (audio.verdict == AudioVerdict::Incomplete)
    throw RunFailure("convert the file", SourcePath, audio.reason, kept);

  const PathFacts targetBefore = LookAtPath(TargetFile);
  // A source in the work folder itself: the encoder's output is the result.
  const bool resultInPlace = targetBefore.exists && targetBefore.identity == written.identity;
  if (resultInPlace) {
    work.Release();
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
    const CopyOutcome copy = ShellCopy(WorkFile, TargetFile);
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
    work.Release();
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
  if (!Unchanged(sourceAtStart, sourceNow))
    throw RunFailure("delete the original file", SourcePath,
                     "It changed while it was being converted.", placedKept);
}
} // namespace

void ConvertOneFile(const std::string &SourcePath, const Conversion &conversion) {
  // Everything is named before anything is written.
  const std::string baseName = GetBaseName(SourcePath);
  const Names names{EncoderCommandLine(conversion, SourcePath, baseName),
                    WorkFileFor(conversion, baseName),
                    TargetFileFor(conversion, SourcePath, baseName)};

  // Held open from here until just before it is deleted, so that no other
  // program can write, rename or delete it while it is being converted.
  Opened source = OpenForReading(SourcePath, Sharing::ReadOnly);
  if (!source.result.ok)
    throw RunFailure("open the dropped file", SourcePath, source.result.reason, kNothingChanged);
  const PathFacts sourceAtStart = LookAtPath(SourcePath);
  if (!sourceAtStart.result.ok)
    throw RunFailure("open the dropped file", SourcePath, sourceAtStart.result.reason,
                     kNothingChanged);
  ByteSource sourceBytes = BytesOf(*source.file);
  const OriginalLength originalLength = ReadOriginalLength(conversion.sourceKind, sourceBytes);

  // Claiming the work file first means that a file already there, someone
  // else's or another run's, is never overwritten or deleted by this run.
  const SystemResult reserved = ReserveNewFile(names.workFile);
  if (!reserved.ok)
    throw RunFailure("reserve the work file", names.workFile, reserved.reason,
                     std::string(kNothingChanged) + " Any file already at " + names.workFile +
                         " was left as it was.");
  WorkFileClaim work(names.workFile);
  try {
    ConvertAndPlace(SourcePath, conversion, names, originalLength, sourceAtStart, work);
  } catch (RunFailure &failure) {
    failure.kept += work.Discard();
    throw;
  } catch (const std::exception &unexpected) {
    throw RunFailure("finish the conversion", SourcePath, unexpected.what(),
                     OriginalKept(SourcePath) + work.Discard());
  }

  source.file.reset();
  const SystemResult sourceRemoved = RemoveFile(SourcePath);
  if (!sourceRemoved.ok)
    throw RunFailure("delete the original file", SourcePath, sourceRemoved.reason,
                     "The converted file is at " + names.targetFile + ". " +
                         OriginalKept(SourcePath));
}
