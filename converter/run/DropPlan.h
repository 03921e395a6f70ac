#pragma once

#include "conversion/Mp3Quality.h"
#include "conversion/RunFailure.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A drop, read: what each of its items stands for. A dropped folder stands
// for the .mp3 and .wav files in it, at any depth.

// Windows refuses a longer command line; Wine hands over only this much of
// one, silently, so a drop that reaches it may have lost the end of its last
// item's name.
inline constexpr std::size_t kLongestWholeCommandLine = 32766;
// Before converting more files than this found in folders, the user is asked.
inline constexpr std::size_t kMostFilesUnasked = 100;

struct PlannedEntry {
  std::string path;                  // a file to convert, or the item a refusal is about
  bool inFolder = false;             // found in a dropped folder, not dropped itself
  std::optional<RunFailure> refusal; // set when it is not to be converted: why
  unsigned long long bytes = 0;      // its size, as the drop was read
  // Where its converted file goes, with a last backslash: under the drop's
  // results folder, as the file lies under what was dropped. Empty: beside
  // the original.
  std::string resultFolder{};
};

struct DropPlan {
  std::vector<PlannedEntry> entries;        // in the drop's order, each file once
  std::vector<std::string> folders;         // the folders dropped
  std::size_t foundInFolders = 0;           // files to convert found in them
  Mp3Quality quality = DefaultMp3Quality(); // of the MP3 files made of its WAV files
  bool keep = false;                        // the originals stay where they are
  std::string resultsFolder{};              // where its converted files go; empty: beside each

  bool AnyToConvert() const;
  // Whether the user is to be asked before it is converted.
  bool AsksFirst() const { return foundInFolders > kMostFilesUnasked; }
};

// The items of the argument text. An unquoted text with blanks that names one
// existing file as a whole (typed by hand) is that one file.
std::vector<std::string> DroppedItems(const std::string &argumentText);

// Reads the drop. `lastItemCut`: the command line was long enough that the
// last item's name may be cut short, so that item is left alone. With a
// `resultsFolder`, each file's converted file goes under it: a file dropped
// straight into it, a file in a dropped folder into that folder's mirror
// (D:\Lib\A\song.flac of the dropped D:\Lib into FOLDER\Lib\A); the
// walk does not go into the results folder itself.
DropPlan PlanDrop(const std::vector<std::string> &items, bool lastItemCut,
                  const std::string &resultsFolder = "");
