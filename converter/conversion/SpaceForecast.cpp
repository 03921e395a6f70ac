#include "conversion/SpaceForecast.h"

#include "kinds/SourceKinds.h"

#include <algorithm>
#include <cmath>

namespace {
// A WAV over the MP3 it was decoded from, for a 128-kbit/s MP3.
const double kLargerRatio = 1411.2 / 128;

unsigned long long TimesTheLargerRatio(unsigned long long originalBytes) {
  return static_cast<unsigned long long>(std::ceil(originalBytes * kLargerRatio));
}

const double kCdBytesPerSecond = 44100 * 2 * 2;

// Bytes of one sample of every channel, as the work WAV holds them: 32-bit
// floating point of a lossy or a floating-point original, else its bits.
unsigned long long FrameBytes(const OriginalLength &length) {
  const int bits = length.lossy || length.floatingPoint ? 32 : length.bitsPerSample;
  return static_cast<unsigned long long>(length.channels) * ((bits + 7) / 8);
}
} // namespace

namespace {
bool IsDecodedToWav(const std::string &sourceKind) {
  const SourceKind *kind = SourceKindNamed(sourceKind);
  return kind != nullptr && std::string(kind->resultExtension) == ".wav";
}

bool IsDecodedFirst(const std::string &sourceKind) {
  const SourceKind *kind = SourceKindNamed(sourceKind);
  return kind != nullptr && kind->decoding != Decoding::ByTheEncoder;
}
} // namespace

unsigned long long Mp3OverheadBytes(unsigned kbps) {
  return kbps <= 96 ? kMp3OverheadBytes : (kMp3OverheadBytes * kbps + 95) / 96;
}

SpaceForecast::SpaceForecast(const std::string &sourceKind, const Mp3Quality &quality)
    : toWav_(IsDecodedToWav(sourceKind)), decodedFirst_(IsDecodedFirst(sourceKind)),
      quality_(quality) {}

unsigned long long SpaceForecast::DecodedWavBytes(const OriginalLength &length,
                                                  unsigned long long originalBytes) const {
  if (!decodedFirst_ && !length.byTheGeneralDecoder)
    return 0;
  if (!length.samples || FrameBytes(length) == 0)
    return kDecodedWavHeaderBytes + TimesTheLargerRatio(originalBytes);
  // An AAC's may be longer by its priming and padding, an ADPCM WAV's by
  // the rest of its last block.
  return kDecodedWavHeaderBytes + (*length.samples + length.toleratedSamples) * FrameBytes(length);
}

unsigned long long SpaceForecast::FromLength(const OriginalLength &given,
                                             unsigned long long originalBytes) const {
  OriginalLength length = given;
  if (decodedFirst_ && !length.seconds && length.sampleRate > 0 && FrameBytes(length) > 0)
    length.seconds = static_cast<double>(TimesTheLargerRatio(originalBytes)) /
                     (FrameBytes(length) * length.sampleRate);
  if (!length.seconds || length.sampleRate <= 0)
    return TimesTheLargerRatio(originalBytes);
  if (toWav_) {
    // Every frame's samples; the decoder cuts the encoder's delay and padding.
    const double samples = std::ceil(*length.seconds * length.sampleRate - 1e-6);
    return 44 + static_cast<unsigned long long>(samples) * length.channels * 2;
  }
  const unsigned kbps = std::min(quality_.kbps, MostKbpsAt(length.sampleRate));
  const double perSecond = kbps * 1000.0 / 8;
  return static_cast<unsigned long long>(std::ceil(*length.seconds * perSecond)) +
         Mp3OverheadBytes(quality_.kbps);
}

unsigned long long SpaceForecast::FromSize(unsigned long long originalBytes) const {
  if (toWav_)
    return TimesTheLargerRatio(originalBytes);
  const double bytesPerSecond = decodedFirst_ ? kCdBytesPerSecond / 2 : kCdBytesPerSecond;
  return static_cast<unsigned long long>(
             std::ceil(originalBytes / bytesPerSecond * quality_.kbps * 1000 / 8)) +
         Mp3OverheadBytes(quality_.kbps);
}
