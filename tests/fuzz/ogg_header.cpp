// ReadOggFacts on any bytes (the input as a file, and as the first packet of
// a stream of two pages, where the codec's header is looked for): it finds
// an Ogg only where the input begins with a page, a length only with a rate,
// calls the stream complete only with a length and no later stream, and says
// why in valid text whenever it falls short of that.
#include "FuzzChecks.h"
#include "OggBytes.h"
#include "audio/AudioCheck.h"
#include "audio/OggHeader.h"

namespace {
void Check(const std::string &bytes, const std::string &what) {
  const OggFacts ogg = fuzz::Read(ReadOggFacts, bytes);
  fuzz::CheckText(ogg.problem, what + "'s problem");
  fuzz::CheckText(ogg.otherCodec, what + "'s codec");
  FUZZ_CHECK(!ogg.found || bytes.compare(0, 4, "OggS") == 0, "found, and no OggS: " + what);
  FUZZ_CHECK(ogg.found || ogg.codec == OggCodec::None, "a codec, and not found: " + what);
  FUZZ_CHECK(ogg.codec != OggCodec::Opus || ogg.sampleRate == 48000,
             std::to_string(ogg.sampleRate));
  FUZZ_CHECK(!ogg.samples || ogg.sampleRate > 0, std::to_string(ogg.sampleRate));
  FUZZ_CHECK(ogg.seconds.has_value() == ogg.samples.has_value(), "seconds without samples");
  if (ogg.seconds)
    FUZZ_CHECK(fuzz::Near(*ogg.seconds, static_cast<double>(*ogg.samples) / ogg.sampleRate),
               std::to_string(*ogg.seconds));
  if (ogg.samples)
    FUZZ_CHECK(*ogg.samples <= ogg.lastGranule, "longer than its granule: " + what);
  FUZZ_CHECK(ogg.channels >= 0 && ogg.sampleRate >= 0 && ogg.bitsPerSample >= 0,
             std::to_string(ogg.channels));
  FUZZ_CHECK(!ogg.complete || (ogg.samples && !ogg.chained && ogg.codec != OggCodec::None),
             "complete, and no length: " + what);
  FUZZ_CHECK(ogg.complete || !ogg.problem.empty(), "not complete, and no problem: " + what);
  FUZZ_CHECK(!ogg.complete || ogg.problem.empty(), "complete, and a problem: " + ogg.problem);
  const OriginalLength length = fuzz::Read(LengthOfOgg, bytes);
  fuzz::CheckText(length.refused, what + "'s refusal");
  FUZZ_CHECK(ogg.complete || !length.refused.empty(), "not whole, and taken: " + what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  Check(bytes, "the file");
  const std::string packet = bytes.substr(0, 255 * 4);
  Check(oggbytes::Page(oggbytes::kBegins, 0, 1, 0, {packet}) +
            oggbytes::Page(oggbytes::kEnds, 4800, 1, 1, {"audio"}),
        "the first packet");
  return 0;
}
