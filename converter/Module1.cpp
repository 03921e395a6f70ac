#include "Module1.h"

#include "FileOperations.h"
#include "Module1System.h"
#include "RunFailure.h"
#include "RunPlan.h"

namespace {
const char kNothingChanged[] = "Nothing was changed.";

std::string OriginalKept(const std::string &sourcePath) {
  return "Your original file was kept: " + sourcePath + ".";
}

// Removes the work file this run reserved, after a failure, and says so.
std::string DiscardWorkFile(const std::string &workFile) {
  const SystemResult removed = RemoveFile(workFile);
  if (removed.ok)
    return " The work file " + workFile + " was removed.";
  return " The work file " + workFile + " could not be removed: " + removed.reason;
}

[[noreturn]] void FailAfterReserving(const std::string &step, const std::string &file,
                                     const std::string &reason, const std::string &kept,
                                     const std::string &workFile) {
  throw RunFailure(step, file, reason, kept + DiscardWorkFile(workFile));
}

std::string CopyFailureReason(const CopyOutcome &copy) {
  if (copy.aborted)
    return "The copy was cancelled, or the existing file was not to be replaced.";
  return copy.reason;
}

std::string CopyFailureKept(const CopyOutcome &copy, const std::string &sourcePath,
                            const std::string &targetFile) {
  if (copy.aborted)
    return OriginalKept(sourcePath) + " " + targetFile + " was not replaced.";
  return OriginalKept(sourcePath) + " Check " + targetFile + ": the copy may not have finished.";
}
} // namespace

int Main() {
  const ArgumentText argument = ReadArgumentText();
  if (!argument.exact)
    throw RunFailure("read the dropped file's name", argument.text,
                     "The name holds characters that the system's ANSI code page cannot "
                     "hold exactly, and the encoder takes only such names.",
                     std::string(kNothingChanged) + " Rename the file and drop it again.");
  if (argument.text.empty()) {
    ShowMessage(kBeginText, kBeginTitle, kBoxPlain);
    return ExitNotStarted;
  }

  const DroppedPath dropped = DroppedPathFromArgument(argument.text);
  if (dropped.severalFiles)
    throw RunFailure("convert several files at once", argument.text,
                     "Drop one file at a time onto DropConvert.", kNothingChanged);
  const std::string SourcePath = dropped.path;

  const std::string SourceKind = SourceKindOf(SourcePath);
  const std::optional<Conversion> conversion = ConversionFor(SourceKind);
  if (!conversion) {
    ShowMessage(kSorryText, kSorryTitle, kBoxInformation);
    return ExitNotStarted;
  }

  // Everything is named before anything is written.
  const std::string baseName = GetBaseName(SourcePath);
  const std::string commandLine = EncoderCommandLine(*conversion, SourcePath, baseName);
  const std::string WorkFile = WorkFileFor(*conversion, baseName);
  const std::string TargetFile = TargetFileFor(*conversion, SourcePath, baseName);

  // Claiming the work file first means that a file already there, someone
  // else's or another run's, is never overwritten or deleted by this run.
  const SystemResult reserved = ReserveNewFile(WorkFile);
  if (!reserved.ok)
    throw RunFailure("reserve the work file", WorkFile, reserved.reason,
                     std::string(kNothingChanged) + " Any file already at " + WorkFile +
                         " was left as it was.");

  const EncoderRun encoder = RunEncoder(kEncoderPath, commandLine);
  if (!encoder.start.ok)
    FailAfterReserving("start the encoder", kEncoderPath, encoder.start.reason,
                       OriginalKept(SourcePath), WorkFile);
  // A wait that failed leaves the encoder perhaps still writing.
  if (!encoder.wait.ok)
    FailAfterReserving("wait for the encoder", kEncoderPath, encoder.wait.reason,
                       OriginalKept(SourcePath), WorkFile);
  if (encoder.exitCode != 0)
    FailAfterReserving("convert the file", SourcePath,
                       "The encoder ended with exit code " + std::to_string(encoder.exitCode) + ".",
                       OriginalKept(SourcePath), WorkFile);
  const FileSize written = SizeOfFile(WorkFile);
  if (!written.result.ok || written.bytes == 0)
    FailAfterReserving("convert the file", SourcePath,
                       written.result.ok ? "The encoder wrote nothing to " + WorkFile + "."
                                         : written.result.reason,
                       OriginalKept(SourcePath), WorkFile);

  // A source in the work folder itself: the encoder's output is the result.
  const bool resultInPlace = NameSameFile(WorkFile, TargetFile);
  if (!resultInPlace) {
    const CopyOutcome copy = ShellCopy(WorkFile, TargetFile);
    if (!copy.succeeded())
      FailAfterReserving("copy the converted file into place", TargetFile, CopyFailureReason(copy),
                         CopyFailureKept(copy, SourcePath, TargetFile), WorkFile);
    const Comparison placed = CompareFileBytes(WorkFile, TargetFile);
    if (!placed.result.ok || !placed.same)
      FailAfterReserving("check the copied file", TargetFile,
                         placed.result.ok ? "It does not hold the same bytes as " + WorkFile + "."
                                          : placed.result.reason,
                         OriginalKept(SourcePath) + " " + TargetFile +
                             " is not a good copy of the converted file.",
                         WorkFile);

    const SystemResult workRemoved = RemoveFile(WorkFile);
    if (!workRemoved.ok)
      throw RunFailure("delete the work file", WorkFile, workRemoved.reason,
                       OriginalKept(SourcePath) + " The converted file is at " + TargetFile + ".");
  }

  const SystemResult sourceRemoved = RemoveFile(SourcePath);
  if (!sourceRemoved.ok)
    throw RunFailure("delete the original file", SourcePath, sourceRemoved.reason,
                     "The converted file is at " + TargetFile + ". " + OriginalKept(SourcePath));
  return ExitConverted;
}

int RunProgram() {
  try {
    return Main();
  } catch (const RunFailure &failure) {
    ShowMessage(ErrorText(failure), kErrorTitle, kBoxError);
  } catch (const std::exception &unexpected) {
    // Deleting the original is the run's last step, so it is still there.
    ShowMessage(ErrorText(RunFailure("finish the conversion", "", unexpected.what(),
                                     "Your original file was not deleted.")),
                kErrorTitle, kBoxError);
  }
  return ExitFailed;
}
