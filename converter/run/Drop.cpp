#include "run/Drop.h"

#include "System.h"
#include "conversion/Conversions.h"
#include "conversion/ConvertedSize.h"
#include "conversion/OneConversion.h"
#include "conversion/RunRecord.h"
#include "run/BesideJobs.h"
#include "run/DropItems.h"
#include "run/DropProgress.h"
#include "run/HandOvers.h"
#include "run/LaterDrops.h"
#include "run/Space.h"
#include "text/AsciiCase.h"
#include "text/BoxesAndExitCodes.h"
#include "text/FailureTexts.h"
#include "text/PathParts.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const char kCancelled[] = "The conversion was cancelled.";

// The states of a file that has its work file.
constexpr std::array<ItemState, 3> kUnderWay = {ItemState::Starting, ItemState::Running,
                                                ItemState::Placing};

// Whether two conversions would write a work file of one name: the encoder's
// result, or a FLAC's decoded WAV.
bool SameWorkFile(const OneConversion &a, const OneConversion &b) {
  for (const std::string *mine : {&a.workFile(), &a.decodedFile()})
    for (const std::string *theirs : {&b.workFile(), &b.decodedFile()})
      if (!mine->empty() && AsciiLower(*mine) == AsciiLower(*theirs))
        return true;
  return false;
}

// The progress window is done with however the run ends.
struct ProgressEnder {
  ~ProgressEnder() { ProgressDone(); }
};

class Run {
public:
  Run(bool takesOthers, ProgramPlace encoder, Decoders decoders)
      : laterDrops_(takesOthers), encoder_(std::move(encoder)), decoders_(std::move(decoders)),
        slots_(std::max(1u, MostProgramsAtOnce())), progress_(items_) {
    items_.Watch([this](const Item &item, ItemState from) {
      progress_.Changed(item, from);
      if (item.state() != ItemState::Done)
        return;
      if (item.planned)
        space_.Done(item.need);
      for (const Holder &holder : item.holders)
        replies_.Done(holder.drop, holder.entry, item.outcome.converted());
    });
  }
  Run(const Run &) = delete;
  Run &operator=(const Run &) = delete;

  void Add(const DropPlan &plan, unsigned sender, ProgramWindow window) {
    const std::size_t drop = replies_.Took(sender, plan.entries.size());
    space_.LookAgain(); // the files done since the last drop take their room now
    const DropItems::Taken taken = items_.Take(plan, drop, window);
    for (const auto &[index, holder] : taken.joinedDone)
      replies_.Done(holder.drop, holder.entry, items_[index].outcome.converted());
    for (std::size_t index : taken.toConvert)
      items_.Move(index, ItemState::Waiting);
  }

  // Returns whether the run was cancelled. Every way out ends here: what is
  // still under way is stopped and said, and the window shows the end.
  bool Go() {
    const ProgressEnder ender;
    std::optional<std::string> stop;
    try {
      stop = Loop();
    } catch (const std::exception &unforeseen) {
      // Outside any one file's steps: nothing more is started, and every
      // file still under way is ended and said.
      stop = unforeseen.what();
    }
    if (stop)
      StopEverything(*stop);
    progress_.ShowHowItEnded();
    return cancelled_;
  }

  DropOutcome Outcome() const {
    DropOutcome outcome;
    outcome.ownConverted = true;
    for (const Item &item : items_.all()) {
      const ::Outcome &ended = item.outcome; // (Outcome() is this run's own)
      if (ended.kind == ::Outcome::Joined)
        continue; // its file, and its drops, are the other item's
      ++outcome.items;
      if (ended.converted())
        ++outcome.converted;
      if (ended.kind == ::Outcome::AlreadyThere)
        ++outcome.alreadyThere;
      else if (ended.kind == ::Outcome::Failed && ended.failure)
        outcome.notConverted.push_back({item.path, *ended.failure});
      const bool own = std::any_of(item.holders.begin(), item.holders.end(),
                                   [&](const Holder &h) { return replies_.OwnDrop(h.drop); });
      if (own && !ended.converted())
        outcome.ownConverted = false;
    }
    outcome.tookOthers = replies_.Drops() > 1;
    outcome.cancelled = cancelled_;
    return outcome;
  }

private:
  // Until every file is done and no later start can hand over more; what
  // is to stop the run, if anything is.
  std::optional<std::string> Loop() {
    for (;;) {
      laterDrops_.Take([this](const DropPlan &plan, unsigned sender) {
        Add(plan, sender, ProgramWindow::None);
      });
      if (CancelRequested())
        return Cancel(); // after a last look at what was handed over
      StartWhatCan();
      laterDrops_.Open(); // the first encoders start meanwhile, beside
      if (items_.In(ItemState::Running).empty() && jobs_.empty()) {
        // Nothing is left to do: no later start can hand over more, and
        // one last look takes what came before that.
        if (!laterDrops_.MayCome())
          return std::nullopt;
        laterDrops_.Close();
        continue;
      }
      std::vector<RunningProgram *> running;
      for (std::size_t index : items_.In(ItemState::Running))
        running.push_back(items_[index].conversion->running());
      const RunEvent event = WaitForRunEvent(running, kProgressTickMs);
      if (event.kind == RunEvent::ProgramEnded)
        FinishOne(event);
      else if (event.kind == RunEvent::BesideDone)
        TakeFromBeside(jobs_.TakeDone());
      else if (event.kind == RunEvent::WaitFailed)
        StopRunningAfterAFailedWait(event.failure.reason);
      progress_.Update();
    }
  }

  std::string Cancel() {
    cancelled_ = true;
    return kCancelled;
  }

  void StartWhatCan() {
    const std::list<std::size_t> &waiting = items_.In(ItemState::Waiting);
    // Each file leaves the list as it starts or is done: the next is taken
    // first.
    for (auto next = waiting.begin();
         next != waiting.end() && Busy() < slots_ &&
         items_.In(ItemState::Placing).size() < kMostFilesAwaitingPlacing;) {
      const std::size_t index = *next++;
      Item &item = items_[index];
      if ((!item.planned && !Plan(index)) || WorkNameTaken(item))
        continue;
      // Its work file and its converted file must fit beside what the
      // running ones will still write; the files after it wait their turn.
      // Their work files are looked at only where it matters.
      SpaceLedger::Start space = space_.CanStart(item.need, RunningSpace(false));
      if (space.verdict != SpaceLedger::Verdict::Now)
        space = space_.CanStart(item.need, RunningSpace(true));
      if (space.verdict == SpaceLedger::Verdict::Later)
        break;
      if (space.verdict == SpaceLedger::Verdict::Never) {
        items_.Fail(index, RunFailure("convert the file", item.path, space.reason, kLeftAsItWas));
        continue;
      }
      // Started beside, several at once: starting a process is slow.
      try {
        record_.Settle();
        Give(index, BesideWork::ProgramStart,
             [this](OneConversion &conversion) { conversion.Start(encoder_, decoders_); });
      } catch (const std::exception &unforeseen) {
        items_.FailUnforeseen(index, unforeseen.what());
      }
    }
  }

  // The file's turn has come, in the drops' order: it is looked at, and a
  // file whose converted file does not fit where it goes, beside those
  // before it, is not started. Whether it is still to be converted.
  bool Plan(std::size_t index) {
    Item &item = items_[index];
    item.conversion =
        std::make_unique<OneConversion>(item.path, *ConversionFor(KindOf(item.path), item.quality),
                                        item.window, &record_, &item.notes, item.place);
    // Its converted file from an earlier drop is there, whole: no encoder,
    // no question, and no space. Nothing runs for it, so it is not looked
    // at for another name of a file under way, a look that a second drop of
    // a whole library would pay for each file.
    if (item.conversion->ResultAlreadyInPlace()) {
      items_.Converted(index, ::Outcome::AlreadyThere);
      return false;
    }
    if (!items_.TakeTurn(index))
      return false;
    item.need = NeedOf(*item.conversion);
    if (const std::optional<std::string> noRoom = space_.Plan(item.need)) {
      items_.Fail(index, RunFailure("convert the file", item.path, *noRoom, kLeftAsItWas));
      return false;
    }
    item.planned = true;
    return true;
  }

  // What one file needs of the space, and where. Whether a folder is the
  // work folder is looked at once.
  SpaceLedger::Need NeedOf(const OneConversion &conversion) {
    SpaceLedger::Need need;
    const SpaceAtMost space = SpaceAtMostFor(conversion.sourcePath(), conversion.conversion());
    need.bytes = space.converted;
    need.decoded = space.decoded;
    // By where the result goes: beside its original, or under the results folder.
    const std::string folder = AsciiLower(GetFolder(conversion.targetFile()));
    const auto known = inWorkFolder_.find(folder);
    need.inPlace = known != inWorkFolder_.end()
                       ? known->second
                       : (inWorkFolder_[folder] = conversion.InWorkFolder());
    need.target = space_.FileSystemOf(GetFolder(conversion.targetFile()));
    return need;
  }

  // A file starting, running or being placed has its work file.
  bool WorkNameTaken(const Item &item) const {
    const auto sameName = [&](std::size_t other) {
      return SameWorkFile(*items_[other].conversion, *item.conversion);
    };
    return std::any_of(kUnderWay.begin(), kUnderWay.end(), [&](ItemState state) {
      const std::list<std::size_t> &in = items_.In(state);
      return std::any_of(in.begin(), in.end(), sameName);
    });
  }

  // The slots taken: files running or starting (a file being placed has
  // ended its encoder, and its slot is free).
  std::size_t Busy() const {
    return items_.In(ItemState::Running).size() + items_.In(ItemState::Starting).size();
  }

  // Moved first: once the job is given, the job alone touches the conversion.
  template <typename Step> void Give(std::size_t index, BesideWork work, Step step) {
    items_.Move(index, work == BesideWork::Placing ? ItemState::Placing : ItemState::Starting);
    jobs_.Give(index, work, *items_[index].conversion, step);
  }

  void TakeFromBeside(std::vector<BesideJobs::Finished> finished) {
    for (BesideJobs::Finished &job : finished) {
      if (job.failed()) {
        if (job.failure)
          items_.Fail(job.item, *job.failure);
        else
          items_.FailUnforeseen(job.item, *job.unforeseen);
      } else if (items_[job.item].state() == ItemState::Placing) {
        items_.Converted(job.item);
      } else {
        // One started while the run is being stopped is ended with the
        // rest, once every start beside is over.
        items_.Move(job.item, ItemState::Running);
      }
    }
  }

  // An encoder has ended: its file is placed beside the encoders, and its
  // slot is free for the next at once.
  void FinishOne(const RunEvent &ended) {
    const std::list<std::size_t> &running = items_.In(ItemState::Running);
    if (ended.index >= running.size())
      throw std::out_of_range("the wait named no running encoder");
    const std::size_t index = *std::next(running.begin(), static_cast<std::ptrdiff_t>(ended.index));
    try {
      if (!ended.failure.ok)
        throw WaitFailed(items_[index], ended.failure.reason);
      const unsigned long exitCode = ended.exitCode;
      // A FLAC's decoder is followed by the encoder, started beside as any is.
      if (items_[index].conversion->Decoding())
        Give(index, BesideWork::ProgramStart, [this, exitCode](OneConversion &conversion) {
          conversion.EncodeTheDecoded(exitCode, encoder_);
        });
      else
        Give(index, BesideWork::Placing,
             [exitCode](OneConversion &conversion) { conversion.Finish(exitCode); });
    } catch (const RunFailure &failure) {
      items_.Fail(index, failure);
    } catch (const std::exception &unforeseen) {
      items_.FailUnforeseen(index, unforeseen.what());
    }
  }

  // What the running files will still write: their whole forecast unless
  // `look`, else what their work files lack now. A file starting has
  // written nothing yet; one being placed has written its work file, and its
  // copy is still to come.
  std::vector<SpaceLedger::Running> RunningSpace(bool look) const {
    std::vector<SpaceLedger::Running> running;
    for (std::size_t index : items_.In(ItemState::Running))
      running.push_back({items_[index].need, look ? items_[index].conversion->WorkBytes() : 0});
    for (std::size_t index : items_.In(ItemState::Starting))
      running.push_back({items_[index].need, 0});
    for (std::size_t index : items_.In(ItemState::Placing))
      running.push_back({items_[index].need, items_[index].need.bytes, true});
    return running;
  }

  // The wait itself failed: the files still starting are waited for, and
  // every running encoder is ended.
  void StopRunningAfterAFailedWait(const std::string &reason) {
    TakeFromBeside(jobs_.TakeAll());
    StopRunningWith([&](const Item &item) { return WaitFailed(item, reason); });
  }

  // The wait for the program the item runs failed: the encoder, or a
  // decoder before it.
  RunFailure WaitFailed(const Item &item, const std::string &reason) const {
    const ProgramKind kind =
        item.conversion->Decoding() ? item.conversion->conversion().decoder : ProgramKind::Encoder;
    const std::string &path =
        kind == ProgramKind::Encoder ? encoder_.path : decoders_.For(kind).place->path;
    return RunFailure("wait for " + ProgramInWords(kind), path, reason, OriginalKept(item.path));
  }

  // Ends every running encoder, all at once rather than each in turn after
  // the last has gone, and fails their files with what `failureFor` says.
  template <typename FailureFor> void StopRunningWith(const FailureFor &failureFor) {
    const std::list<std::size_t> running = items_.In(ItemState::Running);
    for (std::size_t index : running)
      items_[index].conversion->running()->Terminate();
    for (std::size_t index : running)
      items_.Fail(index, failureFor(items_[index]));
  }

  // Cancel, or a failure outside any file: no later start can hand more
  // over, and every file not yet done is ended and said; the files being
  // placed finish their steps first.
  void StopEverything(const std::string &reason) {
    laterDrops_.Close();
    const auto failure = [reason](const Item &item) {
      return RunFailure("convert the file", item.path, reason, OriginalLeftAsItWas(item.path));
    };
    StopRunningWith(failure);
    const std::list<std::size_t> waiting = items_.In(ItemState::Waiting);
    for (std::size_t index : waiting)
      items_.Fail(index, RunFailure("convert the file", items_[index].path, reason, kLeftAsItWas));
    // Those that were still starting, now started, are ended together.
    TakeFromBeside(jobs_.TakeAll());
    StopRunningWith(failure);
  }

  LaterDrops laterDrops_;
  const ProgramPlace encoder_; // read by the starts beside, never written
  const Decoders decoders_;    // likewise
  bool cancelled_ = false;
  unsigned slots_;
  RunRecord record_;
  SpaceLedger space_;
  Replies replies_;
  DropItems items_;
  DropProgress progress_;
  // Declared after the items: a job beside is over before any conversion
  // it touches is destroyed.
  BesideJobs jobs_;
  std::map<std::string, bool> inWorkFolder_; // by folder, folded
};

} // namespace

DropOutcome ConvertDrop(const DropPlan &own, bool takesOthers, const ProgramPlace &encoder,
                        const Decoders &decoders) {
  // What an ended run left behind never stands in this one's way.
  CleanUpAfterEndedRuns();
  // A drop of one file shows its encoder minimized, as it always has; for
  // more, the progress window stands for them all.
  const std::size_t convertible = static_cast<std::size_t>(std::count_if(
      own.entries.begin(), own.entries.end(), [](const PlannedEntry &e) { return !e.refusal; }));
  Run run(takesOthers, encoder, decoders);
  run.Add(own, 0, convertible > 1 ? ProgramWindow::None : ProgramWindow::Minimized);
  run.Go();
  return run.Outcome();
}
