#include "run/Drop.h"

#include "text/AsciiCase.h"
#include "audio/AudioCheck.h"
#include "run/BesideJobs.h"
#include "text/BoxesAndExitCodes.h"
#include "conversion/Conversions.h"
#include "run/DropItems.h"
#include "run/DropProgress.h"
#include "text/PathParts.h"
#include "run/HandOvers.h"
#include "conversion/OneConversion.h"
#include "run/RunRecord.h"
#include "run/Space.h"
#include "System.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace {

const char kLeftAsItWas[] = "It was left as it was.";
const char kCancelled[] = "The conversion was cancelled.";

using Kind = BesideJobs::Kind;

bool SameWorkFile(const OneConversion &a, const OneConversion &b) {
  return !a.workFile().empty() && AsciiLower(a.workFile()) == AsciiLower(b.workFile());
}

// The progress window is done with however the run ends.
struct ProgressEnder {
  ~ProgressEnder() { ProgressDone(); }
};

class Run {
public:
  Run(bool takesOthers, EncoderPlace encoder)
      : takesOthers_(takesOthers), encoder_(std::move(encoder)),
        slots_(std::max(1u, MostEncodersAtOnce())), progress_(items_) {
    items_.Watch([this](std::size_t index, const Item &item, ItemState from) {
      progress_.Changed(index, item, from);
      if (item.state != ItemState::Done)
        return;
      if (item.planned)
        space_.Done(item.need);
      for (const Holder &holder : item.holders)
        replies_.Done(holder.drop, holder.entry, item.converted);
    });
  }
  Run(const Run &) = delete;
  Run &operator=(const Run &) = delete;

  void Add(const DropPlan &plan, unsigned sender, EncoderWindow window) {
    const std::size_t drop = replies_.Took(sender, plan.entries.size());
    space_.LookAgain(); // the files done since the last drop take their room now
    const DropItems::Taken taken = items_.Take(plan, drop, window);
    for (const auto &[index, holder] : taken.joinedDone)
      replies_.Done(holder.drop, holder.entry, items_[index].converted);
    for (std::size_t index : taken.toConvert) {
      items_.Move(index, ItemState::Waiting);
      waiting_.push_back(index);
    }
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
      if (item.joined)
        continue; // its file, and its drops, are the other item's
      ++outcome.items;
      if (item.converted)
        ++outcome.converted;
      else if (item.failure)
        outcome.notConverted.push_back({item.path, *item.failure});
      const bool own = std::any_of(item.holders.begin(), item.holders.end(),
                                   [&](const Holder &h) { return replies_.OwnDrop(h.drop); });
      if (own && !item.converted)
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
      TakeHandOvers();
      if (CancelRequested())
        return Cancel(); // after a last look at what was handed over
      StartWhatCan();
      if (takesOthers_ && !opened_) {
        OpenToLaterStarts(); // the first encoders start meanwhile, beside
        opened_ = true;
      }
      if (running_.empty() && jobs_.empty()) {
        // Nothing is left to do: no later start can hand over more, and
        // one last look takes what came before that.
        if (!takesOthers_ || closed_)
          return std::nullopt;
        StopTaking();
        continue;
      }
      std::vector<Encoder *> encoders;
      for (std::size_t index : running_)
        encoders.push_back(items_[index].work->encoder());
      const RunEvent event = WaitForRunEvent(encoders, kProgressTickMs);
      if (event.kind == RunEvent::EncoderEnded)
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

  void StopTaking() {
    if (takesOthers_ && !closed_)
      StopTakingHandOvers();
    closed_ = true;
  }

  // What later starts handed over, and what was dropped onto the progress
  // window, up to the moment the run stopped taking.
  void TakeHandOvers() {
    if (!takesOthers_)
      return;
    for (const std::vector<std::string> &dropped : TakeDroppedOnProgress()) {
      const DropPlan plan = PlanDrop(dropped, false);
      if (!plan.entries.empty() && UserAgreesTo(plan))
        Add(plan, 0, EncoderWindow::None);
    }
    for (const HandedOver &handed : TakeHandedOver()) {
      const std::optional<DropPlan> plan = DecodePlan(handed.message);
      if (!plan)
        Replies::NotTaken(handed.sender); // the start converts it itself
      else if (!UserAgreesTo(*plan))
        Replies::Declined(handed.sender);
      else
        Add(*plan, handed.sender, EncoderWindow::None);
    }
  }

  void StartWhatCan() {
    for (auto next = waiting_.begin(); next != waiting_.end() && Busy() < slots_ &&
                                       jobs_.Count(Kind::Placing) < kMostFilesAwaitingPlacing;) {
      const std::size_t index = *next;
      Item &item = items_[index];
      // A file waiting can be left meanwhile, for one dropped later that
      // would replace it.
      if (item.state != ItemState::Waiting || (!item.planned && !Plan(index))) {
        next = waiting_.erase(next);
        continue;
      }
      if (WorkNameTaken(item)) {
        ++next;
        continue;
      }
      // Its work file and its converted file must fit beside what the
      // running ones will still write; the files after it wait their turn.
      // Their work files are looked at only where it matters.
      SpaceLedger::Start space = space_.CanStart(item.need, RunningSpace(false));
      if (space.verdict != SpaceLedger::Verdict::Now)
        space = space_.CanStart(item.need, RunningSpace(true));
      if (space.verdict == SpaceLedger::Verdict::Later)
        break;
      next = waiting_.erase(next);
      if (space.verdict == SpaceLedger::Verdict::Never) {
        items_.Fail(index, RunFailure("convert the file", item.path, space.reason, kLeftAsItWas));
        continue;
      }
      // Started beside, several at once: starting a process is slow.
      try {
        record_.Settle();
        Give(index, Kind::Starting, [this](OneConversion &work) { work.Start(encoder_); });
      } catch (const std::exception &unforeseen) {
        items_.FailUnforeseen(index, unforeseen.what());
      }
    }
  }

  // The file's turn has come, in the drops' order: it is looked at, and a
  // file whose converted file does not fit where it goes, beside those
  // before it, is not started. Whether it is still to be converted.
  bool Plan(std::size_t index) {
    if (!items_.TakeTurn(index, [&](Item &item) {
          return std::make_unique<OneConversion>(
              item.path, *ConversionFor(SourceKindOf(item.path), item.quality), item.window,
              &record_, &item.notes);
        }))
      return false;
    Item &item = items_[index];
    item.need = NeedOf(*item.work);
    if (const std::optional<std::string> noRoom = space_.Plan(item.need)) {
      items_.Fail(index, RunFailure("convert the file", item.path, *noRoom, kLeftAsItWas));
      return false;
    }
    item.planned = true;
    return true;
  }

  // What one file needs of the space, and where. Whether a folder is the
  // work folder is looked at once.
  SpaceLedger::Need NeedOf(OneConversion &work) {
    SpaceLedger::Need need;
    need.bytes = work.Forecast();
    const std::string folder = AsciiLower(GetFolder(work.sourcePath()));
    const auto known = inWorkFolder_.find(folder);
    need.inPlace = known != inWorkFolder_.end() ? known->second
                                                : (inWorkFolder_[folder] = work.InWorkFolder());
    need.target = space_.FileSystemOf(GetFolder(work.targetFile()));
    return need;
  }

  // A file starting, running or being placed has its work file.
  bool WorkNameTaken(const Item &item) const {
    const auto sameName = [&](std::size_t other) {
      return SameWorkFile(*items_[other].work, *item.work);
    };
    bool taken = std::any_of(running_.begin(), running_.end(), sameName);
    jobs_.ForEach([&](std::size_t other, Kind) { taken = taken || sameName(other); });
    return taken;
  }

  // The slots taken: files running or starting (a file being placed has
  // ended its encoder, and its slot is free).
  std::size_t Busy() const { return running_.size() + jobs_.Count(Kind::Starting); }

  template <typename Step> void Give(std::size_t index, Kind kind, Step step) {
    jobs_.Give(index, kind, *items_[index].work, step);
    items_.Move(index, kind == Kind::Starting ? ItemState::Starting : ItemState::Placing);
  }

  void TakeFromBeside(std::vector<BesideJobs::Finished> finished) {
    for (BesideJobs::Finished &job : finished) {
      if (job.failed()) {
        if (job.failure)
          items_.Fail(job.item, *job.failure);
        else
          items_.FailUnforeseen(job.item, *job.unforeseen);
      } else if (job.kind == Kind::Placing) {
        items_.Converted(job.item);
      } else {
        // One started while the run is being stopped is ended with the
        // rest, once every start beside is over.
        items_.Move(job.item, ItemState::Running);
        running_.push_back(job.item);
      }
    }
  }

  // An encoder has ended: its file is placed beside the encoders, and its
  // slot is free for the next at once.
  void FinishOne(const RunEvent &ended) {
    const std::size_t index = running_.at(ended.index);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(ended.index));
    try {
      if (!ended.failure.ok)
        throw RunFailure("wait for the encoder", encoder_.path, ended.failure.reason,
                         OriginalKept(items_[index].path));
      const unsigned long exitCode = ended.exitCode;
      Give(index, Kind::Placing, [exitCode](OneConversion &work) { work.Finish(exitCode); });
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
    for (std::size_t index : running_)
      running.push_back({items_[index].need, look ? items_[index].work->WorkBytes() : 0});
    jobs_.ForEach([&](std::size_t index, Kind kind) {
      const bool placing = kind == Kind::Placing;
      running.push_back({items_[index].need, placing ? items_[index].need.bytes : 0, placing});
    });
    return running;
  }

  // The wait itself failed: the files still starting are waited for, and
  // every running encoder is ended.
  void StopRunningAfterAFailedWait(const std::string &reason) {
    TakeFromBeside(jobs_.TakeAll());
    StopRunningWith([&](const Item &item) {
      return RunFailure("wait for the encoder", encoder_.path, reason, OriginalKept(item.path));
    });
  }

  // Ends every running encoder, all at once rather than each in turn after
  // the last has gone, and fails their files with what `failureFor` says.
  template <typename FailureFor> void StopRunningWith(const FailureFor &failureFor) {
    for (std::size_t index : running_)
      items_[index].work->encoder()->Terminate();
    const std::vector<std::size_t> running = std::move(running_);
    running_.clear();
    for (std::size_t index : running)
      items_.Fail(index, failureFor(items_[index]));
  }

  // Cancel, or a failure outside any file: no later start can hand more
  // over, and every file not yet done is ended and said; the files being
  // placed finish their steps first.
  void StopEverything(const std::string &reason) {
    StopTaking();
    const auto failure = [reason](const Item &item) {
      return RunFailure("convert the file", item.path, reason,
                        "Your original file was left as it was: " + item.path + ".");
    };
    StopRunningWith(failure);
    const std::deque<std::size_t> waiting = std::move(waiting_);
    waiting_.clear();
    for (std::size_t index : waiting)
      items_.Fail(index, RunFailure("convert the file", items_[index].path, reason, kLeftAsItWas));
    // Those that were still starting, now started, are ended together.
    TakeFromBeside(jobs_.TakeAll());
    StopRunningWith(failure);
  }

  bool takesOthers_;
  const EncoderPlace encoder_; // read by the starts beside, never written
  bool opened_ = false;        // later starts can reach this run
  bool closed_ = false;        // no later start can hand over more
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
  std::deque<std::size_t> waiting_;
  std::vector<std::size_t> running_;
  std::map<std::string, bool> inWorkFolder_; // by folder, folded
};

} // namespace

std::string SpaceNeededBy(const DropPlan &plan) {
  if (!plan.AsksFirst())
    return "";
  // From the files' sizes, as the drop was read: a look at each of ten
  // thousand files would keep the user waiting for the question. A folder's
  // files are mostly of one format, so the header of its first file of each
  // kind says how its files grow; without one, CD audio and 128 kbit/s.
  SpaceLedger space;
  std::vector<std::pair<std::string, unsigned long long>> needs;
  std::map<std::size_t, std::size_t> at; // file system to its place in `needs`
  std::map<std::pair<std::string, std::string>, double> growth; // by folder and kind
  for (const PlannedEntry &entry : plan.entries) {
    if (entry.note)
      continue;
    const std::string folder = GetFolder(entry.path), kind = SourceKindOf(entry.path);
    const auto [ratio, first] = growth.emplace(std::make_pair(AsciiLower(folder), kind), 0.0);
    if (first && entry.bytes > 0) {
      std::string notes;
      OneConversion sample(entry.path, *ConversionFor(kind, plan.quality), EncoderWindow::None,
                           nullptr, &notes);
      ratio->second = static_cast<double>(sample.Forecast()) / static_cast<double>(entry.bytes);
    }
    const unsigned long long bytes =
        ratio->second > 0 ? static_cast<unsigned long long>(entry.bytes * ratio->second)
                          : ForecastFromSize(kind, entry.bytes, plan.quality);
    const std::size_t system = space.FileSystemOf(folder);
    const auto [place, added] = at.emplace(system, needs.size());
    if (added)
      needs.push_back({space.VolumeOf(system), 0});
    needs[place->second].second += bytes;
  }
  return SpaceLedger::NeedsText(needs);
}

bool UserAgreesTo(const DropPlan &plan) {
  return !plan.AsksFirst() || AskYesNo(QuestionText(plan, SpaceNeededBy(plan)), kErrorTitle);
}

DropOutcome ConvertDrop(const DropPlan &own, bool takesOthers, const EncoderPlace &encoder) {
  // What an ended run left behind never stands in this one's way.
  CleanUpAfterEndedRuns();
  // A drop of one file shows its encoder minimized, as it always has; for
  // more, the progress window stands for them all.
  const std::size_t convertible = static_cast<std::size_t>(std::count_if(
      own.entries.begin(), own.entries.end(), [](const PlannedEntry &e) { return !e.note; }));
  Run run(takesOthers, encoder);
  run.Add(own, 0, convertible > 1 ? EncoderWindow::None : EncoderWindow::Minimized);
  run.Go();
  return run.Outcome();
}
