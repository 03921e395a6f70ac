// ReadAsfFacts and LengthOfAsf on any bytes: an ASF is found only where its
// Header Object begins them, a length only with a rate, a codec only of its
// format tag, a file complete only where found, and whatever falls short is
// said in valid text; a WMA is taken only of WMA audio, one or two
// channels, a length, and no encryption.
#include "FuzzChecks.h"
#include "audio/AsfHeader.h"
#include "audio/AsfObjects.h"
#include "audio/AudioCheck.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const AsfFacts asf = fuzz::Read(ReadAsfFacts, bytes);
  fuzz::CheckText(asf.problem, "its problem");
  FUZZ_CHECK(!asf.found ||
                 (bytes.size() >= 30 && std::memcmp(bytes.data(), kAsfHeaderObject.bytes, 16) == 0),
             "found, and no Header Object");
  FUZZ_CHECK(asf.found || (!asf.complete && !asf.samples && asf.codec == WmaCodec::None),
             "described, and not found");
  FUZZ_CHECK(asf.found || !asf.problem.empty(), "not found, and no problem");
  FUZZ_CHECK(!asf.complete || asf.found, "complete, and not found");
  FUZZ_CHECK(asf.complete || !asf.problem.empty(), "not complete, and no problem");
  const bool tagged = asf.formatTag >= 0x160 && asf.formatTag <= 0x163;
  FUZZ_CHECK(asf.codec == WmaCodec::None || tagged == (asf.codec != WmaCodec::Other),
             std::to_string(asf.formatTag));
  FUZZ_CHECK(!asf.samples || asf.sampleRate > 0, std::to_string(asf.sampleRate));
  FUZZ_CHECK(asf.seconds.has_value() == asf.samples.has_value(), "seconds without samples");
  if (asf.seconds)
    FUZZ_CHECK(fuzz::Near(*asf.seconds, static_cast<double>(*asf.samples) / asf.sampleRate),
               std::to_string(*asf.seconds));
  FUZZ_CHECK(asf.frameLength == 0 || (asf.frameLength >= 128 && asf.frameLength <= 16384 &&
                                      (asf.frameLength & (asf.frameLength - 1)) == 0),
             std::to_string(asf.frameLength));
  FUZZ_CHECK(asf.sampleRate >= 0 && asf.channels >= 0 && asf.bitsPerSample >= 0,
             std::to_string(asf.channels));

  const OriginalLength length = fuzz::Read(LengthOfAsf, bytes);
  fuzz::CheckText(length.refused, "its refusal");
  fuzz::CheckText(length.problem, "its length's problem");
  if (length.refused.empty()) {
    FUZZ_CHECK(asf.found && asf.complete && !asf.encrypted, "taken, and not whole or protected");
    FUZZ_CHECK(asf.codec != WmaCodec::None && asf.codec != WmaCodec::Other, "taken, of no WMA");
    FUZZ_CHECK(length.samples && *length.samples > 0 && length.seconds, "taken, of no length");
    FUZZ_CHECK(length.channels >= 1 && length.channels <= 2, std::to_string(length.channels));
    FUZZ_CHECK(length.lossy == (asf.codec != WmaCodec::Lossless), "lossy, and Lossless");
    FUZZ_CHECK(length.toleratedSamples > 0, "no tolerance");
  }
  FUZZ_CHECK(!asf.encrypted || !length.refused.empty(), "protected, and taken");
  return 0;
}
