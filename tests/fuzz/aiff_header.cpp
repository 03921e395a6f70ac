// ReadAiffFacts on any bytes: the sample frames it finds in SSND lie in the
// file, its compression's names are printable, and it gives a length only for
// uncompressed audio at a rate.
#include "FuzzChecks.h"
#include "audio/AiffHeader.h"

#include <algorithm>
#include <cmath>

namespace {
void CheckPrintable(const std::string &text, const std::string &what) {
  for (char c : text)
    FUZZ_CHECK(c >= 0x20 && c < 0x7F, what + " " + fuzz::Shown(text));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const AiffFacts aiff = fuzz::Read(ReadAiffFacts, bytes);
  fuzz::CheckText(aiff.problem, "its problem");
  CheckPrintable(aiff.compression, "its compression");
  CheckPrintable(aiff.compressionName, "its compression's name");
  FUZZ_CHECK(aiff.compressionName.size() <= 255, std::to_string(aiff.compressionName.size()));
  if (!aiff.found) {
    FUZZ_CHECK(!aiff.seconds && !aiff.problem.empty() && aiff.framesInFile == 0, aiff.problem);
    return 0;
  }
  FUZZ_CHECK(aiff.compression.size() == 4, fuzz::Shown(aiff.compression));
  const long long frameBytes =
      static_cast<long long>(aiff.channels) * ((aiff.bitsPerSample + 7) / 8);
  if (frameBytes > 0)
    FUZZ_CHECK(aiff.framesInFile <= bytes.size() / static_cast<std::uint64_t>(frameBytes),
               std::to_string(aiff.framesInFile) + " frames of " + std::to_string(frameBytes));
  else
    FUZZ_CHECK(aiff.framesInFile == 0, std::to_string(aiff.framesInFile));
  FUZZ_CHECK(std::isfinite(aiff.sampleRate) && aiff.sampleRate >= 0 && aiff.sampleRate <= 1e7,
             std::to_string(aiff.sampleRate));
  if (aiff.seconds) {
    const long rate = static_cast<long>(aiff.sampleRate);
    const std::uint64_t frames = std::max<std::uint64_t>(aiff.sampleFrames, aiff.framesInFile);
    FUZZ_CHECK(aiff.pcm && rate > 0, std::to_string(aiff.sampleRate));
    FUZZ_CHECK(fuzz::Near(*aiff.seconds, static_cast<double>(frames) / rate),
               std::to_string(*aiff.seconds));
  } else {
    FUZZ_CHECK(!aiff.problem.empty(), "no length, and no problem said");
  }
  return 0;
}
