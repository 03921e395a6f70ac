#include "Program.h"

#include "ArgumentText.h"
#include "Drop.h"
#include "RunFailure.h"
#include "RunPlan.h"
#include "System.h"

namespace {
const char kNothingChanged[] = "Nothing was changed.";
} // namespace

int Main() {
  const ArgumentText argument = ReadArgumentText();
  if (!argument.exact)
    throw RunFailure("read the dropped file's name", argument.text,
                     "The command line is not valid Unicode text.", kNothingChanged);
  if (argument.text.empty()) {
    ShowMessage(kBeginText, kBeginTitle, BoxIcon::None);
    return ExitNotStarted;
  }

  const std::vector<std::string> items = DroppedItems(argument.text);
  if (!AnyConvertible(items)) {
    ShowMessage(kSorryText, kSorryTitle, BoxIcon::Information);
    return ExitNotStarted;
  }

  const DropOutcome outcome =
      ConvertDrop(items, argument.commandLineLength >= kLongestWholeCommandLine);
  if (outcome.notConverted.empty())
    return ExitConverted;
  // A drop of one file says what became of it as it always has.
  if (items.size() == 1)
    throw outcome.notConverted.front().failure;
  ShowMessage(SummaryText(outcome), kErrorTitle, BoxIcon::Error);
  return ExitFailed;
}

int RunProgram() {
  try {
    return Main();
  } catch (const RunFailure &failure) {
    ShowMessage(ErrorText(failure), kErrorTitle, BoxIcon::Error);
  } catch (const std::exception &unexpected) {
    // Each file's failures are caught with that file: this is before or
    // after every conversion, so no original has gone unless it converted.
    ShowMessage(ErrorText(RunFailure("convert the drop", "", unexpected.what(),
                                     "No original was deleted unless its converted file was in "
                                     "place.")),
                kErrorTitle, BoxIcon::Error);
  }
  return ExitFailed;
}
