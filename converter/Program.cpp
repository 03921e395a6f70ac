#include "Program.h"

#include "Drop.h"
#include "System.h"
#include "RunFailure.h"
#include "RunPlan.h"

namespace {
const char kNothingChanged[] = "Nothing was changed.";
} // namespace

int Main() {
  const ArgumentText argument = ReadArgumentText();
  if (!argument.exact)
    throw RunFailure("read the dropped file's name", argument.text,
                     "The command line is not valid Unicode text.", kNothingChanged);
  if (argument.text.empty()) {
    ShowMessage(kBeginText, kBeginTitle, kBoxPlain);
    return ExitNotStarted;
  }

  const std::vector<std::string> items = DroppedItems(argument.text);
  if (!AnyConvertible(items)) {
    ShowMessage(kSorryText, kSorryTitle, kBoxInformation);
    return ExitNotStarted;
  }

  const DropOutcome outcome =
      ConvertDrop(items, argument.commandLineLength >= kLongestWholeCommandLine);
  if (outcome.notConverted.empty())
    return ExitConverted;
  // A drop of one file says what became of it as it always has.
  if (items.size() == 1)
    throw outcome.notConverted.front().failure;
  ShowMessage(SummaryText(outcome), kErrorTitle, kBoxError);
  return ExitFailed;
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
