#include "run/FixedBoxes.h"

#include "kinds/SourceKinds.h"
#include "text/BoxesAndExitCodes.h"
#include "text/PathParts.h"
#include "text/Unicode.h"

#include <vector>

namespace {
// How many of a drop's refused items the "Sorry," box names.
const std::size_t kMostItemsNamed = 3;

// "DropConvert converts MP3, WAV, FLAC, AIFF and M4A files (.mp3, .wav,
// ...)." from the kinds' table.
std::string KindsTaken() {
  std::string words;
  const std::vector<SourceKind> &kinds = SourceKinds();
  for (std::size_t i = 0; i < kinds.size(); ++i)
    words += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + std::string(kinds[i].words);
  return "DropConvert converts " + words + " files (" + ExtensionsListed("and") + ").";
}

// The characters of UTF-8 text, each as its bytes; a byte that starts no
// character is one of them.
std::vector<std::string> Characters(const std::string &text) {
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    Utf8CharacterAt(text, at, length);
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

// The last part of a path, without the backslashes at its end: the name of
// a dropped folder, or all of a drive's path.
std::string ItemName(const std::string &path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '\\')
    trimmed.pop_back();
  const std::string name = FileNameOf(trimmed);
  return name.empty() ? trimmed : name;
}

std::string WhatBecameOf(const PlannedEntry &entry) {
  const std::string name = NameAsShown(ItemName(entry.path));
  if (entry.path.empty())
    return "An item of no name was dropped.";
  if (entry.refusal->step == "convert this kind of file")
    return name + " is not of a kind that DropConvert converts.";
  if (entry.refusal->step == "find files to convert in this folder")
    return "The folder " + name + " holds nothing to convert.";
  return name + ": " + entry.refusal->reason;
}
} // namespace

std::string NameAsShown(const std::string &name) {
  const std::vector<std::string> characters = Characters(name);
  if (characters.size() <= kLongestNameShown)
    return name;
  const std::size_t tail = 20; // enough for an extension and the name's end
  const std::size_t head = kLongestNameShown - tail - 3;
  std::string shown;
  for (std::size_t i = 0; i < head; ++i)
    shown += characters[i];
  shown += "...";
  for (std::size_t i = characters.size() - tail; i < characters.size(); ++i)
    shown += characters[i];
  return shown;
}

std::string BeginText() {
  return std::string(kBeginText) + "\r\n\r\n" + KindsTaken() +
         " Drop files or folders on its icon, or right-click them and choose Send To, "
         "DropConvert.";
}

std::string SorryText(const DropPlan &plan) {
  std::string text = std::string(kSorryText) + "\r\n\r\n";
  std::size_t named = 0;
  for (const PlannedEntry &entry : plan.entries) {
    if (!entry.refusal)
      continue;
    if (named++ < kMostItemsNamed)
      text += WhatBecameOf(entry) + "\r\n";
  }
  if (named > kMostItemsNamed)
    text += "And " + std::to_string(named - kMostItemsNamed) +
            (named - kMostItemsNamed == 1 ? " more item" : " more items") + ".\r\n";
  if (named == 0)
    text += "Nothing was dropped that it could convert.\r\n";
  return text + "\r\n" + KindsTaken();
}
