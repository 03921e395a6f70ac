#include "EncoderWords.h"

#include <vector>

namespace {
bool StartsWith(const std::string &text, const char *prefix) {
  return text.rfind(prefix, 0) == 0;
}

// What LAME says on every run, failing or not: its name, what it is doing,
// its progress. None of it says why it failed.
bool IsChatter(const std::string &line) {
  for (const char *prefix :
       {"LAME ", "Resampling:", "Using polyphase", "Encoding ", "Decoding ",
        "input:", "output:", "skipping ", "Frame#", "Autoconverting", "Assuming ", "polyphase"})
    if (StartsWith(line, prefix))
      return true;
  return false;
}

// What LAME adds after the line that says what went wrong with a file.
bool IsFollowUp(const std::string &line) {
  return StartsWith(line, "Can't init infile") || StartsWith(line, "Can't init outfile");
}

std::vector<std::string> Lines(const std::string &words) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : words + '\n') {
    if (c == '\n' || c == '\r') {
      const std::size_t first = line.find_first_not_of(" \t");
      const std::size_t last = line.find_last_not_of(" \t");
      if (first != std::string::npos)
        lines.push_back(line.substr(first, last - first + 1));
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}
} // namespace

std::string EncoderFailureReason(unsigned long exitCode, const std::string &words) {
  std::string said, followUp;
  for (const std::string &line : Lines(words)) {
    if (IsChatter(line))
      continue;
    (IsFollowUp(line) ? followUp : said) = line;
  }
  if (said.empty())
    said = followUp;
  if (said.empty())
    return "The encoder ended with exit code " + std::to_string(exitCode) + ".";
  return "The encoder said: " + said;
}
