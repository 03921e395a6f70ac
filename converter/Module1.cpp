/*
 * Takes one dropped file from the argument text to its conversion and turns the outcome into an
 * exit code. Main checks the text, the number of files and the kind, in that order, before
 * ConvertOneFile is called. It shows a box itself when there is nothing to convert; other refusals
 * are thrown as RunFailure, which RunProgram shows before returning ExitFailed.
 */
#include "Module1.h"

#include "ConvertOneFile.h"
#include "Module1System.h"
#include "RunFailure.h"
#include "RunPlan.h"

namespace {
const char kNothingChanged[] = "Nothing was changed.";
} // namespace

int Main() {
  const ArgumentText argument = ReadArgumentText();
  // Checked before the text is used at all: with a character replaced, it could name another file.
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
  // A kind without a conversion is no failure: it gets an information box and ExitNotStarted, not
  // ExitFailed.
  if (!conversion) {
    ShowMessage(kSorryText, kSorryTitle, kBoxInformation);
    return ExitNotStarted;
  }

  ConvertOneFile(SourcePath, *conversion);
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
