#include "run/Program.h"

#include "text/ArgumentText.h"
#include "text/BoxesAndExitCodes.h"
#include "run/Drop.h"
#include "run/DropOptions.h"
#include "run/DropPlan.h"
#include "conversion/EncoderPlace.h"
#include "run/HandOvers.h"
#include "conversion/RunFailure.h"
#include "text/Summary.h"
#include "System.h"

#include <algorithm>

namespace {
const char kNothingChanged[] = "Nothing was changed.";

// How many times a start tries to hand its drop over, or to become the run
// that others hand theirs to, when another start is doing the same.
const int kTriesToJoin = 5;

int ExitCodeOf(const HandedDrop &handed) {
  if (handed.declined)
    return ExitNotStarted;
  return std::all_of(handed.entries.begin(), handed.entries.end(),
                     [](HandedEntry entry) { return entry == HandedEntry::Converted; })
             ? ExitConverted
             : ExitFailed;
}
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

  const DropOptions options = ReadDropOptions(DroppedItems(argument.text));
  if (options.wrong) {
    ShowMessage(*options.wrong, kErrorTitle, BoxIcon::Error);
    return ExitNotStarted;
  }
  const std::vector<std::string> &items = options.files;
  if (items.empty()) {
    ShowMessage(kBeginText, kBeginTitle, BoxIcon::None);
    return ExitNotStarted;
  }
  DropPlan plan = PlanDrop(items, argument.commandLineLength >= kLongestWholeCommandLine);
  plan.quality = options.quality;
  if (!plan.AnyToConvert()) {
    ShowMessage(kSorryText, kSorryTitle, BoxIcon::Information);
    return ExitNotStarted;
  }

  // While a run is going, it takes this drop, and this start waits for it
  // and ends with its exit code; it shows nothing of its own.
  bool handedSome = false, handedAllConverted = true;
  bool takesOthers = false;
  for (int attempt = 0; attempt < kTriesToJoin && !takesOthers; ++attempt) {
    const HandedDrop handed = HandOver(plan);
    if (handed.taken) {
      if (handed.finished)
        return ExitCodeOf(handed);
      // The running one ended before it had seen to everything: what it did
      // not say it had seen to is converted here.
      handedSome = true;
      handedAllConverted =
          handedAllConverted && std::find(handed.entries.begin(), handed.entries.end(),
                                          HandedEntry::NotConverted) == handed.entries.end();
      plan = Unfinished(plan, handed);
      if (!plan.AnyToConvert())
        return handedAllConverted ? ExitConverted : ExitFailed;
      continue;
    }
    takesOthers = BecomeTheRunningOne();
  }

  // Looked for before the question: a drop that cannot be converted is not
  // asked about. A drop handed over is converted by the running one's.
  const FoundEncoder encoder = FindEncoder(ProgramFile());
  if (!encoder.place)
    throw *encoder.failure;
  if (!UserAgreesTo(plan))
    return ExitNotStarted;
  const DropOutcome outcome = ConvertDrop(plan, takesOthers, *encoder.place);
  const int own = outcome.ownConverted && handedAllConverted ? ExitConverted : ExitFailed;
  if (outcome.notConverted.empty())
    return own;
  // A drop of one file, dropped as itself and joined by none, says what
  // became of it as it always has.
  if (items.size() == 1 && plan.entries.size() == 1 && !plan.entries[0].inFolder &&
      !outcome.tookOthers && !handedSome)
    throw outcome.notConverted.front().failure;
  const SummaryView summary = SummaryOf(outcome);
  ShowSummary(kErrorTitle, summary.counts, summary.details);
  return own;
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
