#include "run/DropPlan.h"

#include "System.h"
#include "conversion/Conversions.h"
#include "run/FolderWalk.h"
#include "text/ArgumentText.h"
#include "text/AsciiCase.h"
#include "text/FailureTexts.h"
#include "text/PathParts.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace {
// Items that name one and the same file are taken once: by the identity of
// what was dropped, and by the path of what a folder holds, which costs no
// look at each of its files. (A file that two spellings of one path reach
// is one conversion all the same: the run knows it by its identity.)
class Seen {
public:
  // Each adds the file, and says whether it was new: a file with no identity
  // (not there) always is.
  bool AddIfNew(const PathFacts &facts) {
    return !facts.exists() || identities_.insert(facts.identity).second;
  }
  bool AddIfNew(const std::string &spelling) { return paths_.insert(AsciiLower(spelling)).second; }

private:
  std::set<FileIdentity> identities_;
  std::unordered_set<std::string> paths_;
};

PlannedEntry Refused(const std::string &path, RunFailure failure) {
  PlannedEntry entry;
  entry.path = path;
  entry.refusal = std::move(failure);
  return entry;
}

// The folder that mirrors a dropped folder under the results folder: its
// own name there (a dropped drive has none of its own: its files go into
// the results folder itself).
std::string MirrorOf(const std::string &folder, const std::string &resultsFolder) {
  std::string name = folder;
  while (!name.empty() && name.back() == '\\')
    name.pop_back();
  name = FileNameOf(name);
  if (name.find(':') != std::string::npos)
    name.clear();
  return WithBackslash(resultsFolder) + (name.empty() ? "" : name + "\\");
}

void PlanFolder(const std::string &folder, DropPlan &plan, Seen &seen) {
  plan.folders.push_back(folder);
  const FolderWalk walk = WalkFolder(folder, plan.resultsFolder);
  const std::string mirror = plan.resultsFolder.empty() ? "" : MirrorOf(folder, plan.resultsFolder);
  // The files' own paths in the folder's one spelling.
  std::string spelled = FullPathOf(folder);
  if (!spelled.empty() && spelled.back() == '\\')
    spelled.pop_back();
  std::size_t found = 0;
  for (const FolderWalk::File &file : walk.files) {
    std::string inside = file.path.substr(std::min(folder.size(), file.path.size()));
    if (!inside.empty() && inside.front() == '\\')
      inside.erase(0, 1);
    if (!seen.AddIfNew(spelled + "\\" + inside))
      continue;
    PlannedEntry entry;
    entry.path = file.path;
    entry.inFolder = true;
    entry.bytes = file.bytes;
    if (!mirror.empty())
      entry.resultFolder = mirror + GetFolder(inside);
    plan.entries.push_back(entry);
    ++found;
  }
  plan.foundInFolders += found;
  for (const FolderWalk::Unreadable &unreadable : walk.unreadable)
    plan.entries.push_back(
        Refused(unreadable.folder, RunFailure("read the folder", unreadable.folder,
                                              unreadable.reason, "Nothing in it was changed.")));
  if (walk.files.empty() && walk.unreadable.empty())
    plan.entries.push_back(
        Refused(folder, RunFailure("find files to convert in this folder", folder,
                                   "It holds no " + KindsConvertedOr() + " files.",
                                   kLeftAsItWas)));
}
} // namespace

bool DropPlan::AnyToConvert() const {
  return std::any_of(entries.begin(), entries.end(),
                     [](const PlannedEntry &entry) { return !entry.refusal; });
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

DropPlan PlanDrop(const std::vector<std::string> &items, bool lastItemCut,
                  const std::string &resultsFolder) {
  DropPlan plan;
  plan.resultsFolder = resultsFolder;
  plan.keep = !resultsFolder.empty();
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
          Refused(path, RunFailure("read the whole drop", path,
                                   "The drop was too long: Windows passed on only its first " +
                                       std::to_string(kLongestWholeCommandLine) +
                                       " characters, so this last name may have been cut short.",
                                   kLeftAsItWas)));
      continue;
    }
    const PathFacts &facts = looked[i];
    if (facts.kind == PathKind::Folder) {
      if (seen.AddIfNew(facts))
        PlanFolder(path, plan, seen);
      continue;
    }
    if (!seen.AddIfNew(facts) ||
        ((anyFolder || !facts.exists()) && !seen.AddIfNew(FullPathOf(path))))
      continue;
    if (ConversionFor(KindOf(path))) {
      PlannedEntry entry;
      entry.path = path;
      entry.bytes = facts.bytes;
      if (!resultsFolder.empty())
        entry.resultFolder = WithBackslash(resultsFolder);
      plan.entries.push_back(entry);
    } else {
      plan.entries.push_back(
          Refused(path, RunFailure("convert this kind of file", path,
                                   "Only " + KindsConverted() + " files are converted.",
                                   kLeftAsItWas)));
    }
  }
  // A drop too long for Windows concerns the whole of it: said first.
  if (lastItemCut && !plan.entries.empty() && plan.entries.back().refusal &&
      plan.entries.back().path == items.back())
    std::rotate(plan.entries.begin(), plan.entries.end() - 1, plan.entries.end());
  return plan;
}
