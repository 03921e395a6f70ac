#include "run/DropPlan.h"

#include "text/ArgumentText.h"
#include "text/AsciiCase.h"
#include "conversion/Conversions.h"
#include "run/FolderWalk.h"
#include "run/Messages.h"
#include "System.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace {
const char kLeftAsItWas[] = "It was left as it was.";

// Items that name one and the same file are taken once: by the identity of
// what was dropped, and by the path of what a folder holds, which costs no
// look at each of its files. (A file that two spellings of one path reach
// is one conversion all the same: the run knows it by its identity.)
class Seen {
public:
  bool Again(const PathFacts &facts) {
    return facts.exists() && !identities_.insert(facts.identity).second;
  }
  bool Again(const std::string &path) { return !paths_.insert(AsciiLower(path)).second; }

private:
  std::set<FileIdentity> identities_;
  std::unordered_set<std::string> paths_;
};

PlannedEntry Note(const std::string &path, RunFailure failure) {
  PlannedEntry entry;
  entry.path = path;
  entry.note = std::move(failure);
  return entry;
}

void PlanFolder(const std::string &folder, DropPlan &plan, Seen &seen) {
  plan.folders.push_back(folder);
  const FolderWalk walk = WalkFolder(folder);
  // The files' own paths in the folder's one spelling.
  std::string spelled = FullPathOf(folder);
  if (!spelled.empty() && spelled.back() == '\\')
    spelled.pop_back();
  std::size_t found = 0;
  for (const FolderWalk::File &file : walk.files) {
    std::string inside = file.path.substr(std::min(folder.size(), file.path.size()));
    if (!inside.empty() && inside.front() == '\\')
      inside.erase(0, 1);
    if (seen.Again(spelled + "\\" + inside))
      continue;
    PlannedEntry entry;
    entry.path = file.path;
    entry.inFolder = true;
    entry.bytes = file.bytes;
    plan.entries.push_back(entry);
    ++found;
  }
  plan.foundInFolders += found;
  for (const FolderWalk::Unreadable &unreadable : walk.unreadable)
    plan.entries.push_back(
        Note(unreadable.folder, RunFailure("read the folder", unreadable.folder, unreadable.reason,
                                           "Nothing in it was changed.")));
  if (walk.files.empty() && walk.unreadable.empty())
    plan.entries.push_back(
        Note(folder, RunFailure("find files to convert in this folder", folder,
                                "It holds no .mp3 or .wav files.", kLeftAsItWas)));
}

// Names the format of the message, and changes with it: a drop handed over
// in another format (a start of another version) is not taken, and its start
// converts it itself.
const char kPlanTag[] = "DropConvert drop 4";
} // namespace

bool DropPlan::AnyToConvert() const {
  return std::any_of(entries.begin(), entries.end(),
                     [](const PlannedEntry &entry) { return !entry.note; });
}

std::vector<std::string> DroppedItems(const std::string &argumentText) {
  const bool typedByHand = argumentText.find('"') == std::string::npos &&
                           argumentText.find_first_of(" \t") != std::string::npos;
  if (typedByHand) {
    const PathFacts whole = LookAtPath(argumentText);
    if (whole.kind == PathKind::File)
      return {argumentText};
  }
  return SplitArguments(argumentText);
}

DropPlan PlanDrop(const std::vector<std::string> &items, bool lastItemCut) {
  DropPlan plan;
  Seen seen;
  // What each item is, first: a file's one spelling, a look at every folder
  // on its way, is needed only where a folder of the drop reaches the file
  // again by its spelling, or where the file has no identity to be known by.
  // (A last item that Windows may have cut short is not looked at.)
  const std::size_t whole = lastItemCut && !items.empty() ? items.size() - 1 : items.size();
  std::vector<PathFacts> looked;
  for (std::size_t i = 0; i < whole; ++i)
    looked.push_back(LookAtPath(items[i]));
  const bool anyFolder = std::any_of(looked.begin(), looked.end(), [](const PathFacts &facts) {
    return facts.kind == PathKind::Folder;
  });
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string &path = items[i];
    if (i == whole) {
      plan.entries.push_back(
          Note(path, RunFailure("read the whole drop", path,
                                "The drop was too long: Windows passed on only its first " +
                                    std::to_string(kLongestWholeCommandLine) +
                                    " characters, so this last name may have been cut short.",
                                kLeftAsItWas)));
      continue;
    }
    const PathFacts &facts = looked[i];
    if (facts.kind == PathKind::Folder) {
      if (!seen.Again(facts))
        PlanFolder(path, plan, seen);
      continue;
    }
    if (seen.Again(facts) || ((anyFolder || !facts.exists()) && seen.Again(FullPathOf(path))))
      continue;
    if (ConversionFor(SourceKindOf(path))) {
      PlannedEntry entry;
      entry.path = path;
      entry.bytes = facts.bytes;
      plan.entries.push_back(entry);
    } else {
      plan.entries.push_back(
          Note(path, RunFailure("convert this kind of file", path,
                                "Only .mp3 and .wav files are converted.", kLeftAsItWas)));
    }
  }
  // A drop too long for Windows concerns the whole of it: said first.
  if (lastItemCut && !plan.entries.empty() && plan.entries.back().note &&
      plan.entries.back().path == items.back())
    std::rotate(plan.entries.begin(), plan.entries.end() - 1, plan.entries.end());
  return plan;
}

std::string QuestionText(const DropPlan &plan, const std::string &spaceNeeded) {
  std::string text = "DropConvert found " + std::to_string(plan.foundInFolders) +
                     " .mp3 and .wav files in " +
                     (plan.folders.size() == 1 ? "the folder" : "the folders") + " dropped:";
  for (const std::string &folder : plan.folders)
    text += "\r\n" + folder;
  text += "\r\n\r\nEach is to be converted, and its original moved to the Recycle Bin.";
  if (std::any_of(plan.entries.begin(), plan.entries.end(), [](const PlannedEntry &entry) {
        return !entry.note && SourceKindOf(entry.path) == "wav";
      }))
    text += " The WAV files become MP3 files at " + Mp3QualityText(plan.quality) + ".";
  if (!spaceNeeded.empty())
    text += " The converted files will take " + spaceNeeded + ".";
  return text + " Convert them?";
}

std::string EncodePlan(const DropPlan &plan) {
  MessageWriter out;
  out.Put(kPlanTag);
  out.Put(plan.quality.name);
  out.Put(plan.folders.size());
  for (const std::string &folder : plan.folders)
    out.Put(folder);
  out.Put(plan.foundInFolders);
  out.Put(plan.entries.size());
  for (const PlannedEntry &entry : plan.entries) {
    out.Put(entry.path);
    out.Put(std::to_string(entry.bytes));
    out.Put(entry.inFolder ? "1" : "0");
    out.Put(entry.note ? "1" : "0");
    if (entry.note) {
      out.Put(entry.note->step);
      out.Put(entry.note->file);
      out.Put(entry.note->reason);
      out.Put(entry.note->kept);
    }
  }
  return out.message();
}

std::optional<DropPlan> DecodePlan(const std::string &message) {
  MessageReader fields(message);
  DropPlan plan;
  std::string tag, quality;
  std::size_t folders = 0, entries = 0;
  if (!fields.Next(tag) || tag != kPlanTag || !fields.Next(quality))
    return std::nullopt;
  const std::optional<Mp3Quality> named = Mp3QualityNamed(quality);
  if (!named || !fields.Number(folders))
    return std::nullopt;
  plan.quality = *named;
  for (std::size_t i = 0; i < folders; ++i)
    if (!fields.Next(plan.folders.emplace_back()))
      return std::nullopt;
  if (!fields.Number(plan.foundInFolders) || !fields.Number(entries))
    return std::nullopt;
  for (std::size_t i = 0; i < entries; ++i) {
    PlannedEntry &entry = plan.entries.emplace_back();
    std::string bytes, inFolder, noted;
    if (!fields.Next(entry.path) || !fields.Next(bytes) || !fields.Next(inFolder) ||
        !fields.Next(noted) || bytes.empty() || bytes.size() > 19 ||
        bytes.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    entry.bytes = std::stoull(bytes);
    entry.inFolder = inFolder == "1";
    if (noted == "1") {
      std::string step, file, reason, kept;
      if (!fields.Next(step) || !fields.Next(file) || !fields.Next(reason) || !fields.Next(kept))
        return std::nullopt;
      entry.note = RunFailure(step, file, reason, kept);
    }
  }
  if (!fields.AtEnd())
    return std::nullopt;
  return plan;
}
