#include "Drop.h"

#include "FileOperations.h"
#include "OneConversion.h"
#include "ProgressText.h"
#include "RunPlan.h"
#include "RunRecord.h"
#include "Space.h"
#include "System.h"
#include "Unicode.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace {

const char kLeftAsItWas[] = "It was left as it was.";

std::string Lower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string FileNameOf(const std::string &path) {
  return path.substr(path.rfind('\\') + 1);
}

// One drop the run took: its own, or one a later start handed over.
struct Batch {
  unsigned long sender = 0; // the start to tell, or 0 for this start's own drop
  std::size_t left = 0;     // its entries not yet done
};

// A file's job beside the encoders, its start or its placing, and what it
// came to. Until `done`, the job alone touches the conversion and this.
struct Job {
  enum Kind { None, Starting, Placing } kind = None;
  std::optional<RunFailure> failure;     // a step failed
  std::optional<std::string> unforeseen; // what no step foresaw
  std::atomic<bool> done{false};         // the job's last act
};

// One entry of a drop, and what became of it.
struct Item {
  std::string path;
  std::size_t batch = 0, entry = 0;
  PathFacts facts; // of the path, as the drop was read
  std::optional<RunFailure> failure;
  bool converted = false;
  bool done = false;
  SpaceLedger::Need need; // its converted file's space, planned while `planned`
  bool planned = false;
  Job job;
  // What undoing the conversion's leftovers did; declared before the
  // conversion, which writes to it as it is destroyed.
  std::string notes;
  std::unique_ptr<OneConversion> work; // for an entry that is to be converted
};

bool SameWorkFile(const OneConversion &a, const OneConversion &b) {
  return !a.workFile().empty() && Lower(a.workFile()) == Lower(b.workFile());
}

// What one file needs of the space, and where.
SpaceLedger::Need NeedOf(OneConversion &work, SpaceLedger &space) {
  SpaceLedger::Need need;
  need.bytes = work.Forecast();
  need.inPlace = work.InWorkFolder();
  need.target = space.FileSystemOf(GetFolder(work.targetFile()));
  return need;
}

// The progress window is done with however the run ends.
struct ProgressEnder {
  ~ProgressEnder() { ProgressDone(); }
};

// Replies are fields, as the drop's message is: a kind, then its values.
void PutField(std::u16string &out, const std::string &text) {
  const std::string length = std::to_string(text.size());
  out.append(length.begin(), length.end());
  out += u':';
  out.append(text.begin(), text.end()); // ASCII only
}

std::vector<std::string> FieldsOf(const std::u16string &message) {
  std::vector<std::string> fields;
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t colon = message.find(u':', at);
    if (colon == std::u16string::npos || colon == at || colon - at > 9)
      return {};
    std::size_t length = 0;
    for (std::size_t i = at; i < colon; ++i) {
      if (message[i] < u'0' || message[i] > u'9')
        return {};
      length = length * 10 + static_cast<std::size_t>(message[i] - u'0');
    }
    if (message.size() - colon - 1 < length)
      return {};
    fields.emplace_back(message.begin() + static_cast<std::ptrdiff_t>(colon + 1),
                        message.begin() + static_cast<std::ptrdiff_t>(colon + 1 + length));
    at = colon + 1 + length;
  }
  return fields;
}

class Run {
public:
  explicit Run(bool takesOthers) : takesOthers_(takesOthers) {
    slots_ = std::max(1u, std::min(ProcessorCount(), kMostEncodersAtOnce));
    startedAt_ = MillisecondsNow();
  }
  Run(const Run &) = delete;
  Run &operator=(const Run &) = delete;
  // A file's steps beside are never cut short: its conversion is destroyed
  // only once they are over.
  ~Run() {
    if (!beside_.empty())
      WaitUntilBesideIsDone();
  }

  void Add(const DropPlan &plan, unsigned long sender, EncoderWindow window) {
    const std::size_t batch = batches_.size();
    batches_.push_back({sender, plan.entries.size()});
    const std::size_t first = items_.size();
    for (std::size_t e = 0; e < plan.entries.size(); ++e) {
      const PlannedEntry &entry = plan.entries[e];
      Item &item = items_.emplace_back();
      item.path = entry.path;
      item.batch = batch;
      item.entry = e;
      if (entry.note) {
        Fail(item, *entry.note);
        continue;
      }
      item.facts = LookAtPath(item.path);
      if (QueuedAlready(item)) {
        Fail(item, RunFailure("convert the file", item.path,
                              "It is in another drop that is being converted now.", kLeftAsItWas));
        continue;
      }
      item.work = std::make_unique<OneConversion>(
          item.path, *ConversionFor(SourceKindOf(item.path)), window, &record_, &item.notes);
    }
    LeaveItemsThatReplaceEachOther(first);
    // In the drop's order: a file whose converted file does not fit where it
    // goes, beside those before it, is not started.
    for (std::size_t i = first; i < items_.size(); ++i) {
      Item &item = items_[i];
      if (!item.work)
        continue;
      item.need = NeedOf(*item.work, space_);
      if (const std::optional<std::string> noRoom = space_.Plan(item.need)) {
        Fail(item, RunFailure("convert the file", item.path, *noRoom, kLeftAsItWas));
        continue;
      }
      item.planned = true;
      waiting_.push_back(i);
      ++total_;
    }
    // A drop of nothing at all is done at once.
    if (plan.entries.empty() && sender != 0)
      TellSender(sender, u"", true);
  }

  // Returns whether the run was cancelled.
  bool Go() {
    const ProgressEnder ender;
    bool cancelled = false;
    try {
      for (;;) {
        TakeHandOvers();
        cancelled = cancelled || CancelRequested();
        if (cancelled)
          break;
        StartWhatCan();
        if (running_.empty() && beside_.empty()) {
          // Nothing is left to do: no later start can hand over more, and
          // one last look takes what came before that.
          if (!takesOthers_ || closed_)
            break;
          StopTakingHandOvers();
          closed_ = true;
          continue;
        }
        std::vector<Encoder *> encoders;
        for (std::size_t i : running_)
          encoders.push_back(items_[i].work->encoder());
        const WaitOutcome woke = WaitForEncoders(encoders, kProgressTickMs);
        if (woke.kind == WaitOutcome::Ended) {
          FinishOne(woke);
        } else if (woke.kind == WaitOutcome::BesideDone) {
          TakeWhatIsDoneBeside();
        } else if (woke.kind == WaitOutcome::Failed) {
          // Files still starting are waited for, and end with the rest.
          FinishBeside();
          StopRunningWith([&](const Item &item) {
            return RunFailure("wait for the encoder", kEncoderPath, woke.failure.reason,
                              OriginalKept(item.path));
          });
        }
        cancelled = woke.kind == WaitOutcome::Cancelled;
        UpdateProgress();
      }
    } catch (const std::exception &unforeseen) {
      // Outside any one file's steps: nothing more is started, and every
      // file still under way is ended and said.
      StopEverything(unforeseen.what());
      ShowHowItEnded();
      return cancelled;
    }
    if (cancelled)
      StopEverything("The conversion was cancelled.");
    ShowHowItEnded();
    return cancelled;
  }

  DropOutcome Outcome() {
    DropOutcome outcome;
    outcome.items = items_.size();
    outcome.ownConverted = true;
    for (Item &item : items_) {
      const bool own = batches_[item.batch].sender == 0;
      if (item.converted)
        ++outcome.converted;
      else if (item.failure)
        outcome.notConverted.push_back({item.path, *item.failure});
      if (own && !item.converted)
        outcome.ownConverted = false;
    }
    outcome.tookOthers = batches_.size() > 1;
    return outcome;
  }

private:
  // Ends the item's conversion, if it has one, and keeps the failure with what
  // undoing the conversion did.
  void Fail(Item &item, RunFailure failure) {
    item.work.reset();
    failure.kept += item.notes;
    item.notes.clear();
    item.failure = std::move(failure);
    Done(item);
  }

  // A failure that no step foresaw (out of memory, a fault of the program's
  // own): the conversion is undone like any other, and the box says so.
  void FailUnforeseen(Item &item, const std::string &unforeseen) {
    item.work.reset();
    const PathFacts original = LookAtPath(item.path);
    Fail(item,
         RunFailure("convert the file", item.path, unforeseen,
                    original.exists ? OriginalKept(item.path)
                                    : "Your original file is no longer at " + item.path + "."));
  }

  void Done(Item &item) {
    if (item.done)
      return;
    item.done = true;
    if (item.planned)
      space_.Done(item.need);
    item.planned = false;
    Batch &batch = batches_[item.batch];
    --batch.left;
    if (batch.sender != 0)
      TellSender(batch.sender, EntryDoneMessage(item.entry, item.converted), batch.left == 0);
  }

  // The same file waiting or being converted for another drop.
  bool QueuedAlready(const Item &item) const {
    if (!item.facts.exists)
      return false;
    return std::any_of(items_.begin(), items_.end() - 1, [&](const Item &other) {
      return !other.done && other.work && other.facts.exists &&
             other.facts.identity == item.facts.identity;
    });
  }

  // An entry whose converted file would take the place of another entry not
  // yet started: converting either would replace the other's original.
  void LeaveItemsThatReplaceEachOther(std::size_t firstNew) {
    std::vector<std::size_t> candidates(waiting_.begin(), waiting_.end());
    for (std::size_t i = firstNew; i < items_.size(); ++i)
      if (items_[i].work)
        candidates.push_back(i);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i : candidates) {
      if (items_[i].work->targetFile().empty())
        continue;
      const PathFacts target = LookAtPath(items_[i].work->targetFile());
      if (!target.exists)
        continue;
      for (std::size_t j : candidates)
        if (j != i && (i >= firstNew || j >= firstNew) && items_[j].facts.exists &&
            items_[j].facts.identity == target.identity)
          pairs.emplace_back(i, j);
    }
    for (const auto &[i, j] : pairs) {
      const std::string other = items_[j].path;
      waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), i), waiting_.end());
      if (items_[i].done)
        continue;
      if (i < firstNew)
        --total_;
      Fail(items_[i], RunFailure("convert the file", items_[i].path,
                                 "Its converted file would take the place of " + other +
                                     ", which was dropped too.",
                                 "It was left as it was, and so was " + other + "."));
    }
  }

  // What later starts handed over, and what was dropped onto the progress
  // window, up to the moment the run stopped taking.
  void TakeHandOvers() {
    if (!takesOthers_)
      return;
    for (const std::vector<std::string> &items : TakeDroppedOnProgress()) {
      const DropPlan plan = PlanDrop(items, false);
      if (!plan.entries.empty() && UserAgreesTo(plan))
        Add(plan, 0, EncoderWindow::None);
    }
    for (const HandedOver &handed : TakeHandedOver()) {
      const std::optional<DropPlan> plan = DecodePlan(handed.message);
      if (!plan) {
        // Not a drop this run can read: the start converts it itself.
        TellSender(handed.sender, u"", true);
        continue;
      }
      if (!UserAgreesTo(*plan)) {
        TellSender(handed.sender, DeclinedMessage(), true);
        continue;
      }
      Add(*plan, handed.sender, EncoderWindow::None);
    }
  }

  void StartWhatCan() {
    for (auto next = waiting_.begin(); next != waiting_.end() && Busy() < slots_;) {
      Item &item = items_[*next];
      // A file starting or being placed has its work file too.
      const auto sameName = [&](std::size_t i) {
        return SameWorkFile(*items_[i].work, *item.work);
      };
      const bool nameTaken = std::any_of(running_.begin(), running_.end(), sameName) ||
                             std::any_of(beside_.begin(), beside_.end(), sameName);
      if (nameTaken) {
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
      const std::size_t index = *next;
      next = waiting_.erase(next);
      if (space.verdict == SpaceLedger::Verdict::Never) {
        ++finished_;
        Fail(item, RunFailure("convert the file", item.path, space.reason, kLeftAsItWas));
        continue;
      }
      // Started beside, several at once: starting a process is slow.
      try {
        record_.Settle();
        GiveJob(index, Job::Starting, [](OneConversion &work) { work.Start(); });
      } catch (const std::exception &unforeseen) {
        ++finished_;
        FailUnforeseen(item, unforeseen.what());
      }
    }
  }

  // The slots taken: files running, starting, or placed (whose encoders
  // have ended, and whose slots are free).
  std::size_t Busy() const {
    return running_.size() + static_cast<std::size_t>(
                                 std::count_if(beside_.begin(), beside_.end(), [&](std::size_t i) {
                                   return items_[i].job.kind == Job::Starting;
                                 }));
  }

  // Hands `step` of the file's conversion to a thread beside this one.
  template <typename Step> void GiveJob(std::size_t index, Job::Kind kind, Step step) {
    Item &item = items_[index];
    Job *job = &item.job;
    OneConversion *work = item.work.get();
    job->kind = kind;
    job->failure.reset();
    job->unforeseen.reset();
    job->done.store(false);
    DoBeside([job, work, step] {
      try {
        step(*work);
      } catch (const RunFailure &failure) {
        job->failure = failure;
      } catch (const std::exception &unforeseen) {
        job->unforeseen = unforeseen.what();
      } catch (...) {
        job->unforeseen = "An unknown error occurred.";
      }
      job->done.store(true, std::memory_order_release);
    });
    beside_.push_back(index);
  }

  // The files whose jobs beside are done, in the order they were given.
  void TakeWhatIsDoneBeside() {
    for (std::size_t at = 0; at < beside_.size();) {
      Item &item = items_[beside_[at]];
      if (!item.job.done.load(std::memory_order_acquire)) {
        ++at;
        continue;
      }
      const std::size_t index = beside_[at];
      beside_.erase(beside_.begin() + static_cast<std::ptrdiff_t>(at));
      const Job::Kind kind = item.job.kind;
      item.job.kind = Job::None;
      if (kind == Job::Starting)
        Started(index);
      else
        Placed(index);
    }
  }

  void Started(std::size_t index) {
    Item &item = items_[index];
    if (JobFailed(item)) {
      ++finished_;
      FailAsTheJobSays(item);
      return;
    }
    // One started while the run is being stopped is ended with the rest,
    // once every start beside is over.
    running_.push_back(index);
  }

  void Placed(std::size_t index) {
    Item &item = items_[index];
    ++finished_;
    if (JobFailed(item)) {
      FailAsTheJobSays(item);
      return;
    }
    item.converted = true;
    item.work.reset();
    Done(item);
  }

  static bool JobFailed(const Item &item) { return item.job.failure || item.job.unforeseen; }
  void FailAsTheJobSays(Item &item) {
    if (item.job.failure)
      Fail(item, *item.job.failure);
    else
      FailUnforeseen(item, *item.job.unforeseen);
  }

  // Every job beside is seen to its end.
  void FinishBeside() {
    while (!beside_.empty())
      if (WaitForBeside(kProgressTickMs))
        TakeWhatIsDoneBeside();
  }

  // An encoder has ended: its file is placed beside the encoders, and its
  // slot is free for the next at once.
  void FinishOne(const WaitOutcome &woke) {
    const std::size_t index = running_.at(woke.index);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(woke.index));
    Item &item = items_[index];
    try {
      if (!woke.failure.ok)
        throw RunFailure("wait for the encoder", kEncoderPath, woke.failure.reason,
                         OriginalKept(item.path));
      const unsigned long exitCode = woke.exitCode;
      GiveJob(index, Job::Placing, [exitCode](OneConversion &work) { work.Finish(exitCode); });
    } catch (const RunFailure &failure) {
      ++finished_;
      Fail(item, failure);
    } catch (const std::exception &unforeseen) {
      ++finished_;
      FailUnforeseen(item, unforeseen.what());
    }
  }

  // What the running files will still write: their whole forecast unless
  // `look`, else what their work files lack now. A file starting has
  // written nothing yet; one being placed has written its work file, and its
  // copy is still to come.
  std::vector<SpaceLedger::Running> RunningSpace(bool look) const {
    std::vector<SpaceLedger::Running> running;
    for (std::size_t i : running_)
      running.push_back({items_[i].need, look ? items_[i].work->WorkBytes() : 0});
    for (std::size_t i : beside_) {
      const bool placing = items_[i].job.kind == Job::Placing;
      running.push_back({items_[i].need, placing ? items_[i].need.bytes : 0, placing});
    }
    return running;
  }

  // Ends every running encoder, all at once rather than each in turn after
  // the last has gone, and fails their files with what `failureFor` says.
  template <typename FailureFor> void StopRunningWith(const FailureFor &failureFor) {
    for (std::size_t index : running_)
      items_[index].work->encoder()->Terminate();
    const std::vector<std::size_t> running = std::move(running_);
    running_.clear();
    for (std::size_t index : running) {
      ++finished_;
      Fail(items_[index], failureFor(items_[index]));
    }
  }

  // Cancel, or a failure outside any file: no later start can hand more
  // over, and every file not yet done is ended and said; the files being
  // placed finish their steps first.
  void StopEverything(const std::string &reason) {
    if (takesOthers_ && !closed_) {
      StopTakingHandOvers();
      closed_ = true;
    }
    const auto failure = [reason](const Item &item) {
      return RunFailure("convert the file", item.path, reason,
                        "Your original file was left as it was: " + item.path + ".");
    };
    StopRunningWith(failure);
    const std::vector<std::size_t> waiting(waiting_.begin(), waiting_.end());
    waiting_.clear();
    for (std::size_t index : waiting)
      Fail(items_[index], RunFailure("convert the file", items_[index].path, reason, kLeftAsItWas));
    // Those that were still starting, now started, are ended together.
    FinishBeside();
    StopRunningWith(failure);
  }

  // At most once a tick, and only for a drop that is worth it; `last`
  // shows how the drop ended in a window that was shown.
  void UpdateProgress(bool last = false) {
    const unsigned long long now = MillisecondsNow();
    if (total_ == 0 || (last && !progressShown_))
      return;
    if (!last && lookedAtMs_ && now - *lookedAtMs_ < kProgressTickMs)
      return;
    lookedAtMs_ = now;
    // Named in the drop's order, whichever started or ended first.
    double running = 0;
    std::vector<std::size_t> under(running_.begin(), running_.end());
    for (std::size_t index : running_)
      running += items_[index].work->Share();
    for (std::size_t index : beside_) {
      if (items_[index].job.kind != Job::Placing)
        continue;
      running += 1;
      under.push_back(index);
    }
    std::sort(under.begin(), under.end());
    std::vector<std::string> names;
    for (std::size_t index : under)
      names.push_back(FileNameOf(items_[index].path));
    if (!progressShown_ &&
        !ProgressWorthShowing(now - startedAt_, (static_cast<double>(finished_) + running) /
                                                    static_cast<double>(total_)))
      return;
    progressShown_ = true;
    ShowProgress(ProgressViewOf(finished_, total_, running, names));
  }

  // The window stays until the program ends: it shows the end, if it can.
  void ShowHowItEnded() noexcept {
    try {
      UpdateProgress(true);
    } catch (const std::exception &) {
    }
  }

  bool takesOthers_;
  bool closed_ = false; // no later start can hand over more
  RunRecord record_;
  SpaceLedger space_;
  std::vector<Batch> batches_;
  // A deque, so that the items stay where they are: each conversion keeps
  // a pointer to its item's notes.
  std::deque<Item> items_;
  std::deque<std::size_t> waiting_;
  std::vector<std::size_t> running_;
  std::vector<std::size_t> beside_; // files with a job beside, in the order given
  std::size_t total_ = 0, finished_ = 0;
  unsigned slots_ = 1;
  unsigned long long startedAt_ = 0;
  bool progressShown_ = false;
  std::optional<unsigned long long> lookedAtMs_; // when the progress was last looked at
};

} // namespace

std::string SpaceNeededBy(const DropPlan &plan) {
  if (!plan.AsksFirst())
    return "";
  SpaceLedger space;
  std::vector<std::pair<std::string, unsigned long long>> needs;
  std::map<std::size_t, std::size_t> at; // file system to its place in `needs`
  for (const PlannedEntry &entry : plan.entries) {
    if (entry.note)
      continue;
    std::string notes;
    OneConversion work(entry.path, *ConversionFor(SourceKindOf(entry.path)), EncoderWindow::None,
                       nullptr, &notes);
    if (work.targetFile().empty())
      continue;
    const SpaceLedger::Need need = NeedOf(work, space);
    const auto [place, added] = at.emplace(need.target, needs.size());
    if (added)
      needs.push_back({space.VolumeOf(need.target), 0});
    needs[place->second].second += need.bytes;
  }
  return SpaceLedger::NeedsText(needs);
}

bool UserAgreesTo(const DropPlan &plan) {
  return !plan.AsksFirst() || AskYesNo(QuestionText(plan, SpaceNeededBy(plan)), kErrorTitle);
}

DropOutcome ConvertDrop(const DropPlan &own, bool takesOthers) {
  // What an ended run left behind never stands in this one's way.
  CleanUpAfterEndedRuns();
  // A drop of one file shows its encoder minimized, as it always has; for
  // more, the progress window stands for them all.
  const std::size_t convertible = static_cast<std::size_t>(std::count_if(
      own.entries.begin(), own.entries.end(), [](const PlannedEntry &e) { return !e.note; }));
  Run run(takesOthers);
  run.Add(own, 0, convertible > 1 ? EncoderWindow::None : EncoderWindow::Minimized);
  const bool cancelled = run.Go();
  DropOutcome outcome = run.Outcome();
  outcome.cancelled = cancelled;
  return outcome;
}

std::u16string EntryDoneMessage(std::size_t entry, bool converted) {
  std::u16string message;
  PutField(message, "done");
  PutField(message, std::to_string(entry));
  PutField(message, converted ? "1" : "0");
  return message;
}

std::u16string DeclinedMessage() {
  std::u16string message;
  PutField(message, "declined");
  return message;
}

HandedDrop HandOver(const DropPlan &plan) {
  HandedDrop handed;
  const HandOverOutcome outcome = HandOverToTheRunningOne(EncodePlan(plan));
  handed.taken = outcome.taken;
  handed.finished = outcome.finished;
  handed.done.assign(plan.entries.size(), false);
  handed.converted.assign(plan.entries.size(), false);
  for (const std::u16string &reply : outcome.replies) {
    const std::vector<std::string> fields = FieldsOf(reply);
    if (fields.size() == 1 && fields[0] == "declined")
      handed.declined = true;
    if (fields.size() != 3 || fields[0] != "done" || fields[1].empty() || fields[1].size() > 9 ||
        fields[1].find_first_not_of("0123456789") != std::string::npos)
      continue;
    const std::size_t entry = std::stoul(fields[1]);
    if (entry < plan.entries.size()) {
      handed.done[entry] = true;
      handed.converted[entry] = fields[2] == "1";
    }
  }
  return handed;
}

DropPlan Unfinished(const DropPlan &plan, const HandedDrop &handed) {
  DropPlan rest;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    if (handed.done[i] || plan.entries[i].note)
      continue;
    rest.entries.push_back(plan.entries[i]);
    rest.foundInFolders += plan.entries[i].inFolder;
  }
  rest.folders = plan.folders;
  return rest;
}
