// ReadWavFacts on any bytes: what it says lies within the file, a length it
// gives is its data's whole samples (channels times the whole bytes of a
// sample, as the encoder counts them) over its rate, a format the encoder
// reads is PCM of 8, 16, 24 or 32 bits or 32-bit floating point, and a WAV
// whose sizes it calls agreeing no longer has them without its last byte.
#include "FuzzChecks.h"
#include "audio/AudioHeaders.h"
#include "audio/ByteOrder.h"

namespace {
// "RIFF", its size, "WAVE", and a data chunk's header.
const std::uint64_t kLeastHeaderBytes = 12 + 8;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  const WavFacts wav = fuzz::Read(ReadWavFacts, bytes);
  fuzz::CheckText(wav.problem, "its problem");
  FUZZ_CHECK(wav.bytesInFile <= bytes.size(), std::to_string(wav.bytesInFile));
  if (!wav.found) {
    FUZZ_CHECK(!wav.seconds && !wav.sizesAgree && !wav.problem.empty(), wav.problem);
    return 0;
  }
  FUZZ_CHECK(bytes.size() >= kLeastHeaderBytes, std::to_string(bytes.size()));
  fuzz::CheckText(wav.unreadable, "its refusal");
  FUZZ_CHECK(wav.frameBytes == wav.channels * ((wav.bitsPerSample + 7) / 8),
             std::to_string(wav.frameBytes));
  if (wav.frameBytes > 0)
    FUZZ_CHECK(wav.bytesInFile % static_cast<std::uint64_t>(wav.frameBytes) == 0,
               std::to_string(wav.bytesInFile) + " of " + std::to_string(wav.frameBytes));
  if (wav.unreadable.empty()) {
    const int bits = wav.bitsPerSample;
    const bool pcmBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    FUZZ_CHECK((wav.format.tag == 1 && pcmBits) || (wav.format.tag == 3 && bits == 32),
               std::to_string(wav.format.tag) + " of " + std::to_string(bits) + " bits");
  }
  if (wav.placeholderSize)
    FUZZ_CHECK(!wav.seconds, wav.problem);
  FUZZ_CHECK(wav.seconds.has_value() == wav.samples.has_value(), wav.problem);
  if (wav.seconds) {
    FUZZ_CHECK(wav.frameBytes > 0 && wav.sampleRate > 0 &&
                   wav.dataBytes <= bytes.size() - kLeastHeaderBytes,
               std::to_string(wav.dataBytes) + " bytes of " + std::to_string(wav.frameBytes));
    FUZZ_CHECK(*wav.samples == wav.dataBytes / static_cast<std::uint64_t>(wav.frameBytes),
               std::to_string(*wav.samples));
    FUZZ_CHECK(fuzz::Near(*wav.seconds, static_cast<double>(*wav.samples) / wav.sampleRate),
               std::to_string(*wav.seconds));
  }
  if (wav.problem.empty())
    FUZZ_CHECK(wav.seconds && wav.sizesAgree, "no problem said");
  if (wav.sizesAgree) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    FUZZ_CHECK(Le32(p + 4) + std::uint64_t{8} == bytes.size(),
               "RIFF size " + std::to_string(Le32(p + 4)));
    FUZZ_CHECK(wav.dataBytes <= bytes.size() - kLeastHeaderBytes, std::to_string(wav.dataBytes));
    FUZZ_CHECK(!fuzz::Read(ReadWavFacts, bytes.substr(0, bytes.size() - 1)).sizesAgree,
               "agrees when cut");
  }
  return 0;
}
