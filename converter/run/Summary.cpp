#include "run/Summary.h"

#include <cctype>
#include <map>
#include <vector>

namespace {
const char kEncoderSaid[] = "The encoder said: ";
const char kDecoderSaid[] = "The decoder said: ";

// The words with each path in them made "...": what the encoder says of
// one file it says of others. A path in quotes ends at its quote; one
// without runs to the end of the words, since it may hold blanks.
std::string WithoutPaths(const std::string &words) {
  std::string out;
  for (std::size_t i = 0; i < words.size();) {
    const bool drive = i + 2 < words.size() && std::isalpha(static_cast<unsigned char>(words[i])) &&
                       words[i + 1] == ':' && words[i + 2] == '\\';
    if (!drive) {
      out += words[i++];
      continue;
    }
    const char quote = i > 0 && (words[i - 1] == '\'' || words[i - 1] == '"') ? words[i - 1] : 0;
    const std::size_t end = quote != 0 ? words.find(quote, i) : std::string::npos;
    out += "...";
    i = end == std::string::npos ? words.size() : end;
  }
  return out;
}
} // namespace

std::string ReasonGroup(const std::string &reason) {
  std::string group = reason;
  const std::size_t colon = reason.find(": ");
  const std::size_t stop = reason.find(". ");
  // A program's own words are the point: all of them, but for the paths.
  if (reason.rfind(kEncoderSaid, 0) == 0 || reason.rfind(kDecoderSaid, 0) == 0)
    group = WithoutPaths(reason);
  else if (colon != std::string::npos && (stop == std::string::npos || colon < stop))
    group = reason.substr(0, colon);
  else if (stop != std::string::npos)
    group = reason.substr(0, stop + 1);
  // A whole sentence: a capital first, a stop last.
  if (!group.empty() && group[0] >= 'a' && group[0] <= 'z')
    group[0] = static_cast<char>(group[0] - 'a' + 'A');
  if (!group.empty() && group.back() != '.' && group.back() != '!' && group.back() != '?')
    group += '.';
  return group;
}

SummaryView SummaryOf(const DropOutcome &outcome) {
  SummaryView summary;
  summary.counts = outcome.cancelled ? "The conversion was cancelled. " : "";
  summary.counts += "DropConvert converted " + std::to_string(outcome.converted) + " of " +
                    std::to_string(outcome.items) + (outcome.items == 1 ? " file" : " files");
  if (outcome.alreadyThere > 0)
    summary.counts += ", " + std::to_string(outcome.alreadyThere) + " of which " +
                      (outcome.alreadyThere == 1 ? "was" : "were") + " there already";
  summary.counts += ".";

  // The reasons in the order they first came, each with its count.
  std::vector<std::string> groups;
  std::map<std::string, std::size_t> counts;
  for (const auto &[path, failure] : outcome.notConverted) {
    const std::string group = ReasonGroup(failure.reason);
    if (counts[group]++ == 0)
      groups.push_back(group);
  }
  const std::size_t missing = outcome.notConverted.size();
  summary.details =
      std::to_string(missing) + (missing == 1 ? " file was" : " files were") + " not converted:";
  for (const std::string &group : groups)
    summary.details += "\r\n" + std::to_string(counts[group]) + " \xc3\x97 " + group;
  for (const auto &[path, failure] : outcome.notConverted) {
    summary.details += "\r\n\r\n" + path + ": could not " + failure.step + ".\r\n";
    if (failure.file != path && !failure.file.empty())
      summary.details += "File: " + failure.file + "\r\n";
    summary.details += "Reason: " + failure.reason + "\r\n" + failure.kept;
  }
  return summary;
}
