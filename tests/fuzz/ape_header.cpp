// ReadApeFacts on any bytes: it finds a Monkey's Audio file only where "MAC "
// stands (after any ID3v2 tags), gives a length only with a rate and as the
// frames' blocks count it, calls it complete only when found and with a
// length, and says why in valid text whenever it falls short of that.
#include "FuzzChecks.h"
#include "audio/ApeHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const ApeFacts ape = fuzz::Read(ReadApeFacts, bytes);
  fuzz::CheckText(ape.problem, "its problem");
  FUZZ_CHECK(!ape.found || bytes.find("MAC ") != std::string::npos, "found, and no \"MAC \"");
  FUZZ_CHECK(ape.found || (!ape.samples && !ape.complete), "described, and not found");
  FUZZ_CHECK(!ape.samples || ape.sampleRate > 0, std::to_string(ape.sampleRate));
  FUZZ_CHECK(ape.seconds.has_value() == ape.samples.has_value(), "seconds without samples");
  if (ape.samples && ape.totalFrames > 0)
    FUZZ_CHECK(*ape.samples ==
                   std::uint64_t{ape.totalFrames - 1} * ape.blocksPerFrame + ape.finalFrameBlocks,
               std::to_string(*ape.samples));
  if (ape.seconds)
    FUZZ_CHECK(fuzz::Near(*ape.seconds, static_cast<double>(*ape.samples) / ape.sampleRate),
               std::to_string(*ape.seconds));
  FUZZ_CHECK(!ape.complete || (ape.found && ape.samples), "complete, and no length");
  FUZZ_CHECK(ape.complete || !ape.problem.empty(), "not complete, and no problem");
  // Every frame's bytes lie in the file: a complete file holds its seek table.
  if (ape.complete)
    FUZZ_CHECK(bytes.size() >= std::uint64_t{ape.totalFrames} * 4, std::to_string(bytes.size()));
  return 0;
}
