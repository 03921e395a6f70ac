#include "text/EncoderWords.h"

#include "text/AsciiCase.h"
#include "text/Unicode.h"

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

// Every line of LAME 3.100's program (frontend/get_audio.c and lame_main.c)
// that it writes when it could not read all of its input or write all of
// its output. Its decoder's complaints of a damaged MP3 ("hip: ...") are not
// among them: it decodes on past those, and the result's length is checked.
const char *const kFailureLines[] = {
    // Reading the input's header.
    "Warning: corrupt or unsupported WAVE format",
    "Warning: corrupt or unsupported AIFF format",
    "Warning: unsupported audio format",
    "Unsupported data format:",
    "Unsupported bits per sample:",
    "Unsupported number of channels:",
    "Unsupported sample rate:",
    "ERROR: input sound data is not",
    "ERROR: block size of input sound data is not 0 bytes",
    "Block offset is not 0 bytes in",
    "Error reading headers in mp3 input file",
    "Can't rewind stream to audio data position",
    "fskip problem",
    "Could not find",
    "Could not open sound file",
    "sorry, vorbis support in LAME is deprecated.",
    "Input file and Output file are the same.",
    // Reading its samples: LAME stops there and still writes what it has.
    "Only 8, 16, 24 and 32 bit input files supported",
    "Unsigned input only supported with bitwidth 8",
    "Error: unexpected number of samples to read:",
    "Error reading input file",
    "Error: number of channels has changed in",
    "Error: sample frequency has changed in",
    "Error: internal problem!",
    "Internal error.",
    // Writing the output.
    "WAVE file contains 0 PCM samples",
    "Very huge WAVE file, can't set filesize accordingly",
    "fatal error during initialization",
    "mp3 buffer is not big enough",
    "mp3 internal error:",
    "Error writing mp3 output",
    "Error writing LAME-tag",
    "fatal error: can't update LAME-tag frame!",
    "Error writing ID3v1 tag",
    "Error writing ID3v2 tag",
};

bool IsFailureLine(const std::string &line) {
  for (const char *failure : kFailureLines)
    if (StartsWith(line, failure))
      return true;
  return false;
}

// The longest reason said, in characters: a whole Windows path and the
// words around it.
constexpr std::size_t kMostCharacters = 300;

bool Printable(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c != 0xFFFD &&
         !(c >= 0xFDD0 && c <= 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

// The line's printable characters, a tab as a blank: what the encoder's
// buffers held past a name's end is not text, and never reaches a box.
std::string PrintableOnly(const std::string &line) {
  std::string kept;
  for (std::size_t at = 0, length = 0; at < line.size(); at += length) {
    const std::optional<char32_t> c = Utf8CharacterAt(line, at, length);
    if (c == U'\t')
      kept += ' ';
    else if (c && Printable(*c))
      kept.append(line, at, length);
  }
  return kept;
}

// At most kMostCharacters of the line, cut after its last whole word.
std::string AtMostASentence(const std::string &line) {
  std::size_t characters = 0, at = 0, length = 0;
  for (; at < line.size() && characters < kMostCharacters; at += length, ++characters)
    Utf8CharacterAt(line, at, length);
  if (at == line.size())
    return line;
  const std::size_t blank = line.rfind(' ', at);
  const std::size_t cut = blank != std::string::npos && blank > at / 2 ? blank : at;
  return line.substr(0, cut) + "\xe2\x80\xa6"; // …
}

std::vector<std::string> Lines(const std::string &words) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : words + '\n') {
    if (c == '\n' || c == '\r') {
      line = PrintableOnly(line);
      const std::size_t first = line.find_first_not_of(' ');
      const std::size_t last = line.find_last_not_of(' ');
      if (first != std::string::npos)
        lines.push_back(AtMostASentence(line.substr(first, last - first + 1)));
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}
} // namespace

std::string EncoderFailureReason(unsigned long exitCode, const std::string &words) {
  std::string failure, said, followUp;
  for (const std::string &line : Lines(words)) {
    if (IsChatter(line))
      continue;
    (IsFollowUp(line) ? followUp : said) = line;
    if (failure.empty() && IsFailureLine(line))
      failure = line;
  }
  // What went wrong first, else what it added to that, else its last word.
  if (failure.empty())
    failure = followUp;
  if (!failure.empty())
    said = failure;
  if (said.empty())
    return "The encoder ended with exit code " + std::to_string(exitCode) + ".";
  return "The encoder said: " + said;
}

bool EncoderSaidItFailed(const std::string &words) {
  for (const std::string &line : Lines(words))
    if (IsFailureLine(line) || IsFollowUp(line))
      return true;
  return false;
}

std::string DecoderFailureReason(unsigned long exitCode, const std::string &words) {
  // FLAC's decoder says what went wrong on a line of its own ("song.flac:
  // ERROR while decoding data"), after the decoder's state, where it had one
  // ("*** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC"), and
  // before lines of advice and the decoder's state at its end.
  std::string error, status, last;
  for (const std::string &line : Lines(words)) {
    // After the file's name and ": ", which no Windows name holds.
    const std::size_t named = line.find(": ");
    const std::string said = named == std::string::npos ? line : line.substr(named + 2);
    if (StartsWith(line, "ERROR"))
      error = line;
    else if (StartsWith(said, "ERROR"))
      error = said;
    const std::size_t code = line.find("FLAC__STREAM_DECODER_ERROR_STATUS_");
    if (code != std::string::npos && status.empty())
      status = line.substr(code);
    last = line;
  }
  if (error.empty() && status.empty() && last.empty())
    return "The decoder ended with exit code " + std::to_string(exitCode) + ".";
  const std::string said =
      "The decoder said: " + (error.empty() ? (status.empty() ? last : status)
                                            : error + (status.empty() ? "" : " (" + status + ")"));
  // What it could not write is not the original's fault.
  if (AsciiLower(said).find("output") != std::string::npos)
    return said;
  return std::string(kDamagedOrIncomplete) + " " + said;
}

std::string DecoderComplaint(const std::string &words) {
  for (const std::string &line : Lines(words))
    if (StartsWith(line, "hip: "))
      return std::string(kDamagedOrIncomplete) + " The decoder said: " + line;
  return "";
}
