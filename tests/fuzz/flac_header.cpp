// ReadFlacFacts on any bytes: its STREAMINFO lies in the file, its numbers are
// within what STREAMINFO's bits can hold, and it gives a length exactly when
// it found a stream that counts its samples.
#include "FuzzChecks.h"
#include "audio/FlacHeader.h"

namespace {
// "fLaC", a block's header, STREAMINFO's body.
const std::uint64_t kLeastFlacBytes = 4 + 4 + 34;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const FlacFacts flac = fuzz::Read(ReadFlacFacts, bytes);
  fuzz::CheckText(flac.problem, "its problem");
  FUZZ_CHECK(flac.seconds.has_value() == (flac.found && flac.totalSamples > 0), flac.problem);
  FUZZ_CHECK(flac.seconds.has_value() == flac.problem.empty(), flac.problem);
  if (!flac.found) {
    FUZZ_CHECK(!flac.metadataWhole || flac.sampleRate == 0, "whole, and not found");
    return 0;
  }
  FUZZ_CHECK(flac.streamAt <= bytes.size() && bytes.size() - flac.streamAt >= kLeastFlacBytes,
             std::to_string(flac.streamAt));
  FUZZ_CHECK(bytes.compare(static_cast<std::size_t>(flac.streamAt), 4, "fLaC") == 0, "no fLaC");
  FUZZ_CHECK(flac.sampleRate > 0 && flac.sampleRate < (1 << 20), std::to_string(flac.sampleRate));
  FUZZ_CHECK(flac.channels >= 1 && flac.channels <= 8, std::to_string(flac.channels));
  FUZZ_CHECK(flac.bitsPerSample >= 1 && flac.bitsPerSample <= 32,
             std::to_string(flac.bitsPerSample));
  FUZZ_CHECK(flac.totalSamples < (std::uint64_t{1} << 36), std::to_string(flac.totalSamples));
  if (flac.seconds)
    FUZZ_CHECK(fuzz::Near(*flac.seconds, static_cast<double>(flac.totalSamples) / flac.sampleRate),
               std::to_string(*flac.seconds));
  return 0;
}
