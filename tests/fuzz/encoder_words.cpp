// What the encoder and the decoder say, of any bytes, as the box gives it:
// valid UTF-8 of printable characters on one line, its own words no longer
// than their limit; words taken for the encoder's failure are given as its
// own words, never as an exit code; LAME's decoder's complaints are its own
// "hip: " words.
#include "FuzzChecks.h"
#include "text/EncoderWords.h"
#include "text/Unicode.h"

namespace {
// The most characters of the encoder's own words, and the ellipsis after them.
const std::size_t kMostSaid = 300 + 1;

std::size_t Characters(const std::string &text) {
  std::size_t count = 0;
  for (std::size_t at = 0, length = 0; at < text.size(); at += length, ++count)
    Utf8CharacterAt(text, at, length);
  return count;
}

void CheckReason(const std::string &reason, const std::string &said, const std::string &ended,
                 std::size_t mostSaid) {
  fuzz::CheckText(reason, "the reason");
  for (std::size_t at = 0, length = 0; at < reason.size(); at += length) {
    const std::optional<char32_t> c = Utf8CharacterAt(reason, at, length);
    FUZZ_CHECK(c && *c >= 0x20 && *c != 0x7F && !(*c >= 0x80 && *c <= 0x9F),
               "a character that is not printable: " + fuzz::Shown(reason));
  }
  if (reason.compare(0, said.size(), said) == 0) {
    FUZZ_CHECK(Characters(reason) - Characters(said) <= mostSaid,
               std::to_string(Characters(reason)) + " characters");
    FUZZ_CHECK(reason.size() > said.size() && reason.back() != ' ' && reason[said.size()] != ' ',
               "words not trimmed: " + fuzz::Shown(reason));
  } else {
    FUZZ_CHECK(reason.compare(0, ended.size(), ended) == 0, fuzz::Shown(reason));
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::Parts parts(fuzz::Bytes(data, size));
  const unsigned long exitCode = parts.Byte() | static_cast<unsigned long>(parts.Byte()) << 8;
  const std::string words = parts.Rest();
  const std::string encoders = EncoderFailureReason(exitCode, words);
  CheckReason(encoders, "The encoder said: ", "The encoder ended with exit code ", kMostSaid);
  if (EncoderSaidItFailed(words))
    FUZZ_CHECK(encoders.rfind("The encoder said: ", 0) == 0, fuzz::Shown(encoders));
  // Its error, and the decoder's state in brackets after it; after the
  // words of a damaged original where it said any but of its output.
  const std::string damaged = std::string(kDamagedOrIncomplete) + " ";
  std::string decoders = DecoderFailureReason(exitCode, words);
  if (decoders.rfind(damaged, 0) == 0) {
    decoders.erase(0, damaged.size());
    FUZZ_CHECK(decoders.rfind("The decoder said: ", 0) == 0, fuzz::Shown(decoders));
  }
  CheckReason(decoders, "The decoder said: ", "The decoder ended with exit code ",
              2 * kMostSaid + 3);
  // LAME's decoder's complaint: its own words, or nothing.
  std::string complaint = DecoderComplaint(words);
  if (!complaint.empty()) {
    FUZZ_CHECK(complaint.rfind(damaged + "The decoder said: hip: ", 0) == 0,
               fuzz::Shown(complaint));
    complaint.erase(0, damaged.size());
    CheckReason(complaint, "The decoder said: ", "", kMostSaid);
  }
  return 0;
}
