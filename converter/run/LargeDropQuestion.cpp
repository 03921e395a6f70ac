#include "run/LargeDropQuestion.h"

#include "conversion/Conversions.h"
#include "kinds/SourceKinds.h"
#include "text/AsciiCase.h"
#include "text/PathParts.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
// The extensions of the files to convert, and the kinds that become MP3
// files, each named once, in one order whatever the order of the files.
struct KindsFound {
  std::vector<std::string> extensions; // ".mp3", ".flac", ...
  std::vector<std::string> encoded;    // "WAV", "FLAC", "AIFF"
};

// The extension a file is counted by: its own, folded; or, for one taken by
// its last three characters with no such extension ("songmp3",
// "song.xmp3"), its kind's.
std::string CountedExtension(const std::string &path, const std::string &kind) {
  const std::string extension = AsciiLower(ExtensionOf(path));
  return SourceKindByExtension(extension) != nullptr ? extension : "." + kind;
}

KindsFound KindsOf(const DropPlan &plan) {
  std::set<std::string> extensions, kinds;
  for (const PlannedEntry &entry : plan.entries) {
    if (entry.refusal)
      continue;
    const std::string kind = KindOf(entry.path);
    kinds.insert(kind);
    extensions.insert(CountedExtension(entry.path, kind));
  }
  KindsFound found;
  for (const SourceKind &kind : SourceKinds()) {
    for (const std::string &extension : kind.extensions)
      if (extensions.count(extension) != 0)
        found.extensions.push_back(extension);
    if (kinds.count(kind.name) != 0 && std::string(kind.resultExtension) == ".mp3")
      found.encoded.push_back(kind.words);
  }
  return found;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string> &items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}
} // namespace

std::string QuestionText(const DropPlan &plan, const std::string &spaceNeeded) {
  const KindsFound kinds = KindsOf(plan);
  std::string text = "DropConvert found " + std::to_string(plan.foundInFolders) + " " +
                     Listed(kinds.extensions) + " files in " +
                     (plan.folders.size() == 1 ? "the folder" : "the folders") + " dropped:";
  for (const std::string &folder : plan.folders)
    text += "\r\n" + folder;
  if (!plan.resultsFolder.empty())
    text += "\r\n\r\nEach is to be converted into " + plan.resultsFolder +
            ", in folders that mirror those dropped, and its original kept where it is.";
  else if (plan.keep)
    text += "\r\n\r\nEach is to be converted beside its original, and the original kept.";
  else
    text += "\r\n\r\nEach is to be converted, and its original moved to the Recycle Bin.";
  if (!kinds.encoded.empty())
    text += " The " + Listed(kinds.encoded) + " files become MP3 files at " +
            Mp3QualityText(plan.quality) + ".";
  if (!spaceNeeded.empty())
    text += " The converted files will take " + spaceNeeded + ".";
  return text + " Convert them?";
}
