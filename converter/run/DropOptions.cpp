#include "run/DropOptions.h"

#include "System.h"
#include "text/AsciiCase.h"
#include "text/FailureTexts.h"

#include <utility>

namespace {
const char kMp3Option[] = "/mp3:";
const char kKeepOption[] = "/keep";
const char kToOption[] = "/to:";
const char kCleanUpOption[] = "/cleanup";
// `/to:?`'s FOLDER: the one the user picks.
const char kFolderAsked[] = "?";

std::string WrongOption(const std::string &option, const std::string &why) {
  std::string known;
  for (const std::string &name : Mp3QualityNames())
    known += (known.empty() ? "" : ", ") + name;
  return "DropConvert " + why + ": " + option +
         "\r\n\r\nIt knows three options, before the files, in any order, each at most once. "
         "/mp3:QUALITY, the quality of the MP3 files made of WAV files, with QUALITY one of " +
         known +
         ". A number is a constant bit rate in kbit/s (96 when no option is given); V0 to V9 "
         "are LAME's variable bit rates, V0 the highest. /keep, the original files stay where "
         "they are. /to:FOLDER, the converted files go under FOLDER, a whole path such as "
         "\"/to:D:\\MP3 for the car\", in folders that mirror those dropped, and the original "
         "files stay; /to:? asks for the folder with each drop.\r\n\r\n" +
         kNothingChanged;
}

bool StartsWith(const std::string &text, const char *prefix) {
  return AsciiLower(text.substr(0, std::char_traits<char>::length(prefix))) == prefix;
}

// The root of a whole path: "D:\" of D:\MP3, "\\server\share\" of a share's
// path; empty for a path that is not whole (MP3, D:MP3, \MP3).
std::string RootOf(const std::string &folder) {
  const bool letter = folder.size() >= 3 && ((folder[0] >= 'A' && folder[0] <= 'Z') ||
                                             (folder[0] >= 'a' && folder[0] <= 'z'));
  if (letter && folder[1] == ':' && folder[2] == '\\')
    return folder.substr(0, 3);
  if (folder.rfind("\\\\", 0) != 0)
    return "";
  const std::size_t server = folder.find('\\', 2);
  if (server == std::string::npos || server == 2 || server + 1 == folder.size())
    return "";
  const std::size_t share = folder.find('\\', server + 1);
  return share == std::string::npos ? folder + "\\" : folder.substr(0, share + 1);
}

// Why FOLDER cannot take the converted files; empty when it can. A FOLDER
// that is not there yet is made when the first file is placed.
std::string WhyNotAResultsFolder(const std::string &folder) {
  if (folder.empty())
    return "was given no folder for the converted files";
  // Windows takes a backslash before a closing quote for a quote: the name
  // ran on into what followed it.
  if (folder.find('"') != std::string::npos)
    return "was given a folder whose name holds a quote (a last backslash before the closing "
           "quote makes one)";
  const std::string root = RootOf(folder);
  if (root.empty())
    return "was given a folder that is not a whole path, such as D:\\MP3";
  const PathFacts drive = LookAtPath(root);
  if (!drive.result.ok || drive.kind != PathKind::Folder)
    return "was given a folder on a drive that is not there";
  const PathFacts there = LookAtPath(folder);
  if (!there.result.ok)
    return "could not look at the folder for the converted files (" + there.result.reason + ")";
  if (there.exists() && there.kind != PathKind::Folder)
    return "was given a folder for the converted files that is a file";
  return "";
}

// FOLDER without its last backslashes, but a root's own.
std::string WithoutLastBackslash(std::string folder) {
  const std::size_t root = RootOf(folder).size();
  while (folder.size() > std::max<std::size_t>(root, 1) && folder.back() == '\\')
    folder.pop_back();
  return folder;
}
// The options with `given` for the folder of the converted files, as
// `option` named it; or `wrong`, with the box's text.
DropOptions WithFolder(DropOptions options, const std::string &option, const std::string &given) {
  const std::string folder = WithoutLastBackslash(given);
  const std::string why = WhyNotAResultsFolder(folder);
  if (!why.empty())
    options.wrong = WrongOption(option, why);
  else
    options.resultsFolder = folder;
  return options;
}
} // namespace

DropOptions WithFolderPicked(DropOptions options, const std::string &folder) {
  options.askForFolder = false;
  return WithFolder(std::move(options), kToOption + folder, folder);
}

DropOptions ReadDropOptions(const std::vector<std::string> &items) {
  DropOptions options;
  if (items.size() == 1 && AsciiLower(items[0]) == kCleanUpOption) {
    options.cleanUpOnly = true;
    return options;
  }
  bool qualityGiven = false, keepGiven = false, folderGiven = false;
  std::size_t i = 0;
  for (; i < items.size() && !items[i].empty() && items[i][0] == '/'; ++i) {
    const std::string &option = items[i];
    if (StartsWith(option, kMp3Option)) {
      const std::optional<Mp3Quality> quality =
          Mp3QualityNamed(option.substr(sizeof kMp3Option - 1));
      if (!quality) {
        options.wrong = WrongOption(option, "does not know the MP3 quality");
        return options;
      }
      if (qualityGiven) {
        options.wrong = WrongOption(option, "was given the MP3 quality twice");
        return options;
      }
      options.quality = *quality;
      qualityGiven = true;
    } else if (AsciiLower(option) == kKeepOption) {
      if (keepGiven) {
        options.wrong = WrongOption(option, "was given /keep twice");
        return options;
      }
      keepGiven = true;
    } else if (StartsWith(option, kToOption)) {
      if (folderGiven) {
        options.wrong = WrongOption(option, "was given the folder for the converted files twice");
        return options;
      }
      folderGiven = true;
      const std::string given = option.substr(sizeof kToOption - 1);
      if (given == kFolderAsked) {
        options.askForFolder = true;
        continue;
      }
      options = WithFolder(std::move(options), option, given);
      if (options.wrong)
        return options;
    } else {
      options.wrong = WrongOption(option, "does not know the option");
      return options;
    }
  }
  options.keep = keepGiven || folderGiven;
  options.files.assign(items.begin() + static_cast<std::ptrdiff_t>(i), items.end());
  return options;
}
