#pragma once

#include "conversion/Mp3Quality.h"

#include <optional>
#include <string>
#include <vector>

// The options a drop may begin with, as a shortcut's own arguments come
// before the files dropped onto it, in any order, each at most once:
// `/mp3:QUALITY`, the quality of the MP3 files made of the WAV files
// dropped; `/keep`, the originals stay where they are; `/to:FOLDER`, the
// converted files go under FOLDER, mirroring what was dropped, and the
// originals stay; `/to:?`, as `/to:FOLDER` with the FOLDER the user picks
// for the drop (see run/FolderQuestion.h). From the first item that is not an
// option on, every item is a dropped file.
//
// `/cleanup`, alone, is the uninstaller's: it removes what ended runs left
// behind, as every drop does first, and ends without a word.
struct DropOptions {
  bool cleanUpOnly = false; // /cleanup
  Mp3Quality quality = DefaultMp3Quality();
  bool keep = false;         // the originals stay: /keep, or /to
  std::string resultsFolder; // /to's FOLDER, whole, without a last backslash but a drive's
  bool askForFolder = false; // /to:?: the user is to pick `resultsFolder` for the drop
  std::vector<std::string> files;
  std::optional<std::string> wrong; // the box's text when an option is wrong
};
// Looks at FOLDER's drive and at FOLDER itself: a drive that is not there,
// or a FOLDER that is a file, is refused before anything is changed.
DropOptions ReadDropOptions(const std::vector<std::string> &items);
// The options with the FOLDER the user picked for `/to:?`, looked at as
// `/to:FOLDER` would be: `wrong` says why, when it cannot take the files.
DropOptions WithFolderPicked(DropOptions options, const std::string &folder);
