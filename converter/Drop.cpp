#include "Drop.h"

#include "DropText.h"
#include "OneConversion.h"
#include "ProgressText.h"
#include "RunPlan.h"
#include "RunRecord.h"
#include "System.h"

#include <algorithm>
#include <deque>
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

// One item of the drop, and what became of it.
struct Item {
  std::string path;
  std::optional<Conversion> conversion;
  PathFacts facts; // of the dropped path, as the drop was read
  std::optional<RunFailure> failure;
  bool converted = false;
  // What undoing the conversion's leftovers did; declared before the
  // conversion, which writes to it as it is destroyed.
  std::string notes;
  std::unique_ptr<OneConversion> work; // for an item that is to be converted
};

// Ends the item's conversion, if it has one, and keeps the failure with what
// undoing the conversion did.
void Fail(Item &item, RunFailure failure) {
  item.work.reset();
  failure.kept += item.notes;
  item.notes.clear();
  item.failure = std::move(failure);
}

// A failure that no step foresaw (out of memory, a fault of the program's
// own): the conversion is undone like any other, and the box says so.
void FailUnforeseen(Item &item, const std::exception &unforeseen) {
  item.work.reset();
  const PathFacts original = LookAtPath(item.path);
  Fail(item, RunFailure("convert the file", item.path, unforeseen.what(),
                        original.exists ? OriginalKept(item.path)
                                        : "Your original file is no longer at " + item.path + "."));
}

// Items that name one and the same file are converted once.
std::deque<Item> DistinctItems(const std::vector<std::string> &paths, bool lastItemCut,
                               EncoderWindow window, RunRecord &record) {
  // A deque, so that the items stay where they are: each conversion keeps a
  // pointer to its item's notes.
  std::deque<Item> items;
  std::vector<FileIdentity> seen;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const bool cut = lastItemCut && i + 1 == paths.size();
    const PathFacts facts = cut ? PathFacts{} : LookAtPath(paths[i]);
    if (facts.exists && std::find(seen.begin(), seen.end(), facts.identity) != seen.end())
      continue;
    if (facts.exists)
      seen.push_back(facts.identity);
    Item &item = items.emplace_back();
    item.path = paths[i];
    item.facts = facts;
    if (cut) {
      Fail(item, RunFailure("read the whole drop", item.path,
                            "The drop was too long: Windows passed on only its first " +
                                std::to_string(kLongestWholeCommandLine) +
                                " characters, so this last name may have been cut short.",
                            kLeftAsItWas));
    } else {
      item.conversion = ConversionFor(SourceKindOf(item.path));
      if (item.conversion)
        item.work = std::make_unique<OneConversion>(item.path, *item.conversion, window, &record,
                                                    &item.notes);
      else
        Fail(item, RunFailure("convert this kind of file", item.path,
                              "Only .mp3 and .wav files are converted.", kLeftAsItWas));
    }
  }
  return items;
}

// An item whose converted file would take the place of another item of the
// drop: converting either would replace the other's original.
void LeaveItemsThatReplaceEachOther(std::deque<Item> &items) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].work || items[i].work->targetFile().empty())
      continue;
    const PathFacts target = LookAtPath(items[i].work->targetFile());
    if (!target.exists)
      continue;
    for (std::size_t j = 0; j < items.size(); ++j)
      if (j != i && items[j].work && items[j].facts.exists &&
          items[j].facts.identity == target.identity)
        pairs.emplace_back(i, j);
  }
  for (const auto &[i, j] : pairs) {
    const std::string other = items[j].path;
    Fail(items[i], RunFailure("convert the file", items[i].path,
                              "Its converted file would take the place of " + other +
                                  ", which was dropped too.",
                              "It was left as it was, and so was " + other + "."));
  }
}

bool SameWorkFile(const OneConversion &a, const OneConversion &b) {
  return !a.workFile().empty() && Lower(a.workFile()) == Lower(b.workFile());
}

// Closes the progress window however the drop ends.
struct ProgressCloser {
  ~ProgressCloser() { CloseProgress(); }
};

class Scheduler {
public:
  explicit Scheduler(std::deque<Item> &items) : items_(items) {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].work)
        waiting_.push_back(i);
    total_ = waiting_.size();
    slots_ = std::max(1u, std::min({ProcessorCount(), kMostEncodersAtOnce,
                                    static_cast<unsigned>(std::max<std::size_t>(1, total_))}));
    startedAt_ = MillisecondsNow();
  }

  // Returns whether the drop was cancelled.
  bool Run() {
    const ProgressCloser closer;
    bool cancelled = false;
    try {
      while (!cancelled) {
        StartWhatCan();
        if (running_.empty())
          break;
        std::vector<Encoder *> encoders;
        for (std::size_t i : running_)
          encoders.push_back(items_[i].work->encoder());
        const WaitOutcome woke = WaitForEncoders(encoders, kProgressTickMs);
        if (woke.kind == WaitOutcome::Ended)
          FinishOne(woke);
        else if (woke.kind == WaitOutcome::Failed)
          StopRunningWith([&](const Item &item) {
            return RunFailure("wait for the encoder", kEncoderPath, woke.failure.reason,
                              OriginalKept(item.path));
          });
        // Cancel may also have been pressed while the shell was copying.
        cancelled = woke.kind == WaitOutcome::Cancelled || CancelRequested();
        UpdateProgress();
      }
    } catch (const std::exception &unforeseen) {
      // Outside any one file's steps: nothing more is started, and every
      // file still under way is ended and said.
      StopRunning(unforeseen.what());
      StopWaiting(unforeseen.what());
      return cancelled;
    }
    if (cancelled) {
      StopRunning("The conversion was cancelled.");
      StopWaiting("The conversion was cancelled.");
    }
    return cancelled;
  }

private:
  void StartWhatCan() {
    for (auto next = waiting_.begin(); next != waiting_.end() && running_.size() < slots_;) {
      Item &item = items_[*next];
      const bool nameTaken = std::any_of(running_.begin(), running_.end(), [&](std::size_t i) {
        return SameWorkFile(*items_[i].work, *item.work);
      });
      if (nameTaken) {
        ++next;
        continue;
      }
      const std::size_t index = *next;
      next = waiting_.erase(next);
      try {
        item.work->Start();
        running_.push_back(index);
      } catch (const RunFailure &failure) {
        Fail(item, failure);
        ++finished_;
      } catch (const std::exception &unforeseen) {
        FailUnforeseen(item, unforeseen);
        ++finished_;
      }
    }
  }

  void FinishOne(const WaitOutcome &woke) {
    const std::size_t index = running_.at(woke.index);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(woke.index));
    Item &item = items_[index];
    ++finished_;
    try {
      if (!woke.failure.ok)
        throw RunFailure("wait for the encoder", kEncoderPath, woke.failure.reason,
                         OriginalKept(item.path));
      item.work->Finish(woke.exitCode);
      item.converted = true;
      item.work.reset();
    } catch (const RunFailure &failure) {
      Fail(item, failure);
    } catch (const std::exception &unforeseen) {
      FailUnforeseen(item, unforeseen);
    }
  }

  // Ends every running encoder, all at once rather than each in turn after
  // the last has gone, and fails their files with what `failureFor` says.
  template <typename FailureFor> void StopRunningWith(FailureFor failureFor) {
    for (std::size_t index : running_)
      items_[index].work->encoder()->Terminate();
    for (std::size_t index : running_) {
      Fail(items_[index], failureFor(items_[index]));
      ++finished_;
    }
    running_.clear();
  }

  void StopRunning(const std::string &reason) {
    StopRunningWith([&](const Item &item) {
      return RunFailure("convert the file", item.path, reason,
                        "Your original file was left as it was: " + item.path + ".");
    });
  }

  void StopWaiting(const std::string &reason) {
    for (std::size_t index : waiting_)
      Fail(items_[index], RunFailure("convert the file", items_[index].path, reason, kLeftAsItWas));
    waiting_.clear();
  }

  void UpdateProgress() {
    if (MillisecondsNow() - startedAt_ < kProgressDelayMs || total_ == 0)
      return;
    double running = 0;
    std::vector<std::string> names;
    for (std::size_t index : running_) {
      running += items_[index].work->Share();
      names.push_back(FileNameOf(items_[index].path));
    }
    ShowProgress(ProgressViewOf(finished_, total_, running, names));
  }

  std::deque<Item> &items_;
  std::vector<std::size_t> waiting_, running_;
  std::size_t total_ = 0, finished_ = 0;
  unsigned slots_ = 1;
  unsigned long long startedAt_ = 0;
};

} // namespace

std::vector<std::string> DroppedItems(const std::string &argumentText) {
  const bool typedByHand = argumentText.find('"') == std::string::npos &&
                           argumentText.find_first_of(" \t") != std::string::npos;
  if (typedByHand) {
    const PathFacts whole = LookAtPath(argumentText);
    if (whole.exists && whole.plainFile)
      return {argumentText};
  }
  return SplitArguments(argumentText);
}

bool AnyConvertible(const std::vector<std::string> &items) {
  return std::any_of(items.begin(), items.end(), [](const std::string &path) {
    return ConversionFor(SourceKindOf(path)).has_value();
  });
}

DropOutcome ConvertDrop(const std::vector<std::string> &paths, bool lastItemCut) {
  // What an ended run left behind never stands in this one's way.
  CleanUpAfterEndedRuns();
  RunRecord record;
  // A drop of one file shows its encoder minimized, as it always has; for
  // more, the progress window stands for them all.
  const std::size_t convertible =
      static_cast<std::size_t>(std::count_if(paths.begin(), paths.end(), [](const auto &path) {
        return ConversionFor(SourceKindOf(path)).has_value();
      }));
  std::deque<Item> items = DistinctItems(
      paths, lastItemCut, convertible > 1 ? EncoderWindow::None : EncoderWindow::Minimized, record);
  LeaveItemsThatReplaceEachOther(items);
  DropOutcome outcome;
  outcome.cancelled = Scheduler(items).Run();
  outcome.items = items.size();
  for (Item &item : items) {
    if (item.converted)
      ++outcome.converted;
    else if (item.failure)
      outcome.notConverted.push_back({item.path, std::move(*item.failure)});
  }
  // A drop too long for Windows concerns the whole of it: said first.
  if (lastItemCut && !outcome.notConverted.empty() &&
      outcome.notConverted.back().path == paths.back())
    std::rotate(outcome.notConverted.begin(), outcome.notConverted.end() - 1,
                outcome.notConverted.end());
  return outcome;
}

std::string SummaryText(const DropOutcome &outcome) {
  std::string text = outcome.cancelled ? "The conversion was cancelled. " : "";
  text += "DropConvert converted " + std::to_string(outcome.converted) + " of " +
          std::to_string(outcome.items) + (outcome.items == 1 ? " file." : " files.");
  const std::size_t named = std::min(kMostFilesNamed, outcome.notConverted.size());
  for (std::size_t i = 0; i < named; ++i) {
    const auto &[path, failure] = outcome.notConverted[i];
    text += "\r\n\r\n" + path + ": could not " + failure.step + ".\r\n";
    if (failure.file != path && !failure.file.empty())
      text += "File: " + failure.file + "\r\n";
    text += "Reason: " + failure.reason + "\r\n" + failure.kept;
  }
  const std::size_t rest = outcome.notConverted.size() - named;
  if (rest > 0)
    text += "\r\n\r\nand " + std::to_string(rest) + " more " +
            (rest == 1 ? "file was" : "files were") + " kept as they were.";
  return text;
}
