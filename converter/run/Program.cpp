#include "run/Program.h"

#include "System.h"
#include "conversion/ProgramPlace.h"
#include "conversion/RunFailure.h"
#include "conversion/RunRecord.h"
#include "run/AskFirst.h"
#include "run/Drop.h"
#include "run/DropOptions.h"
#include "run/DropPlan.h"
#include "run/FixedBoxes.h"
#include "run/FolderQuestion.h"
#include "run/HandOvers.h"
#include "run/Summary.h"
#include "text/ArgumentText.h"
#include "text/BoxesAndExitCodes.h"
#include "text/FailureTexts.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {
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

// The box of a start that has nothing to convert, and its exit code.
int NotStartedSaying(const std::string &text, const std::string &title, BoxIcon icon) {
  ShowMessage(text, title, icon);
  return ExitNotStarted;
}

// This start's own drop, read from its command line.
struct OwnDrop {
  std::optional<int> ended; // nothing to convert, and the box said so: the exit code
  DropPlan plan;
  bool oneItem = false; // the command line named one item
};

OwnDrop ReadOwnDrop() {
  OwnDrop drop;
  const ArgumentText argument = ReadArgumentText();
  if (!argument.exact)
    throw RunFailure("read the dropped file's name", argument.text,
                     "The command line is not valid Unicode text.", kNothingChanged);
  if (argument.text.empty()) {
    drop.ended = NotStartedSaying(BeginText(), kBeginTitle, BoxIcon::None);
    return drop;
  }
  DropOptions options = ReadDropOptions(DroppedItems(argument.text));
  if (options.cleanUpOnly) {
    CleanUpAfterEndedRuns();
    drop.ended = ExitConverted;
    return drop;
  }
  if (options.wrong) {
    drop.ended = NotStartedSaying(*options.wrong, kProgramTitle, BoxIcon::Error);
    return drop;
  }
  if (options.files.empty()) {
    drop.ended = NotStartedSaying(BeginText(), kBeginTitle, BoxIcon::None);
    return drop;
  }
  const bool lastItemCut = argument.commandLineLength >= kLongestWholeCommandLine;
  drop.plan = PlanDrop(options.files, lastItemCut, options.resultsFolder);
  if (options.askForFolder && drop.plan.AnyToConvert()) {
    // Asked only of a drop with something to convert; the plan is made
    // again with the folder, which a dropped folder's walk leaves out.
    const FolderAnswer answer = AskForResultsFolder(options.files);
    if (answer.cancelled) {
      drop.ended = ExitNotStarted;
      return drop;
    }
    options = WithFolderPicked(options, answer.folder);
    if (options.wrong) {
      drop.ended = NotStartedSaying(*options.wrong, kProgramTitle, BoxIcon::Error);
      return drop;
    }
    drop.plan = PlanDrop(options.files, lastItemCut, options.resultsFolder);
  }
  drop.plan.quality = options.quality;
  drop.plan.keep = options.keep;
  drop.oneItem = options.files.size() == 1;
  if (!drop.plan.AnyToConvert())
    drop.ended = NotStartedSaying(SorryText(drop.plan), kSorryTitle, BoxIcon::Information);
  return drop;
}

// What became of this start's drop when it was handed to the run that is
// going, if one is.
struct Joined {
  std::optional<int> ended;       // the running one saw to all of it: the exit code
  bool takesOthers = false;       // no run is going: this start takes later starts' drops
  bool handedSome = false;        // a running one saw to part of it, then ended
  bool handedAllConverted = true; // and converted every file it said it had seen to
};

// While a run is going, it takes the drop, and this start waits for it and
// ends with its exit code; it shows nothing of its own. A run that ends
// before it has seen to everything leaves `plan` with what it did not say
// it had seen to, for this start to convert.
Joined JoinTheRunningOne(DropPlan &plan) {
  Joined joined;
  for (int attempt = 0; attempt < kTriesToJoin; ++attempt) {
    const HandedDrop handed = HandOver(plan);
    if (!handed.taken) {
      joined.takesOthers = BecomeTheRunningOne();
      if (joined.takesOthers)
        return joined;
    } else if (handed.finished) {
      joined.ended = ExitCodeOf(handed);
      return joined;
    } else {
      joined.handedSome = true;
      joined.handedAllConverted =
          joined.handedAllConverted && std::find(handed.entries.begin(), handed.entries.end(),
                                                 HandedEntry::NotConverted) == handed.entries.end();
      plan = Unfinished(plan, handed);
      if (!plan.AnyToConvert()) {
        joined.ended = joined.handedAllConverted ? ExitConverted : ExitFailed;
        return joined;
      }
    }
  }
  return joined;
}

// Converts the drop here, and says what did not convert.
int ConvertHere(const DropPlan &plan, const Joined &joined, bool oneItem) {
  // Looked for before the question: a drop that cannot be converted is not
  // asked about. A drop handed over is converted by the running one's.
  const FoundProgram encoder = FindProgram(ProgramKind::Encoder, ProgramFile());
  if (!encoder.place)
    throw *encoder.failure;
  if (!UserAgreesTo(plan))
    return ExitNotStarted;
  const DropOutcome outcome =
      ConvertDrop(plan, joined.takesOthers, *encoder.place, FindDecoders(ProgramFile()));
  const int own = outcome.ownConverted && joined.handedAllConverted ? ExitConverted : ExitFailed;
  if (outcome.notConverted.empty())
    return own;
  // A drop of one file, dropped as itself and joined by none, says what
  // became of it as it always has.
  if (oneItem && plan.entries.size() == 1 && !plan.entries[0].inFolder && !outcome.tookOthers &&
      !joined.handedSome)
    throw outcome.notConverted.front().failure;
  const SummaryView summary = SummaryOf(outcome);
  ShowSummary(kProgramTitle, summary.counts, summary.details);
  return own;
}
} // namespace

int Main() {
  OwnDrop own = ReadOwnDrop();
  if (own.ended)
    return *own.ended;
  const Joined joined = JoinTheRunningOne(own.plan);
  if (joined.ended)
    return *joined.ended;
  return ConvertHere(own.plan, joined, own.oneItem);
}

int RunProgram() {
  try {
    return Main();
  } catch (const RunFailure &failure) {
    ShowMessage(ErrorText(failure), kProgramTitle, BoxIcon::Error);
  } catch (const std::exception &unexpected) {
    // Each file's failures are caught with that file: this is before or
    // after every conversion, so no original has gone unless it converted.
    ShowMessage(ErrorText(RunFailure("convert the drop", "", unexpected.what(),
                                     "No original was deleted unless its converted file was in "
                                     "place.")),
                kProgramTitle, BoxIcon::Error);
  }
  return ExitFailed;
}
