// ReadWavPackFacts on any bytes: it finds a WavPack file only where a block
// begins it, gives a length only with a rate, calls it complete only when
// its blocks reach its total, and says why in valid text whenever it falls
// short of that.
#include "FuzzChecks.h"
#include "audio/WavPackHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const WavPackFacts wv = fuzz::Read(ReadWavPackFacts, bytes);
  fuzz::CheckText(wv.problem, "its problem");
  FUZZ_CHECK(!wv.found || bytes.compare(0, 4, "wvpk") == 0, "found, and no block first");
  FUZZ_CHECK(wv.found || (!wv.totalSamples && !wv.complete), "described, and not found");
  FUZZ_CHECK(!wv.seconds || wv.sampleRate > 0, std::to_string(wv.sampleRate));
  FUZZ_CHECK(!wv.seconds || wv.totalSamples, "seconds without samples");
  if (wv.seconds)
    FUZZ_CHECK(fuzz::Near(*wv.seconds, static_cast<double>(*wv.totalSamples) / wv.sampleRate),
               std::to_string(*wv.seconds));
  FUZZ_CHECK(!wv.complete || wv.sampleRate > 0, "complete, and no rate");
  FUZZ_CHECK(!wv.complete || !wv.totalSamples || *wv.totalSamples == wv.samplesInBlocks,
             std::to_string(wv.samplesInBlocks));
  FUZZ_CHECK(!wv.complete || (wv.channels >= 1 && wv.bytesPerSample >= 1 && wv.bytesPerSample <= 4),
             std::to_string(wv.channels));
  FUZZ_CHECK(wv.complete || !wv.problem.empty(), "not complete, and no problem");
  return 0;
}
