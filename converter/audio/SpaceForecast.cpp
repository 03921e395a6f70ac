#include "audio/SpaceForecast.h"

#include <algorithm>
#include <cmath>

namespace {
// A WAV over the MP3 it was decoded from, for a 128-kbit/s MP3.
const double kLargerRatio = 1411.2 / 128;

unsigned long long TimesTheLargerRatio(unsigned long long originalBytes) {
  return static_cast<unsigned long long>(std::ceil(originalBytes * kLargerRatio));
}
} // namespace

unsigned long long Mp3OverheadBytes(unsigned kbps) {
  return kbps <= 96 ? kMp3OverheadBytes : (kMp3OverheadBytes * kbps + 95) / 96;
}

SpaceForecast::SpaceForecast(const std::string &sourceKind, const Mp3Quality &quality)
    : toWav_(sourceKind == "mp3"), quality_(quality) {}

unsigned long long SpaceForecast::FromLength(const OriginalLength &length,
                                             unsigned long long originalBytes) const {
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
  const double cdBytesPerSecond = 44100 * 2 * 2;
  return static_cast<unsigned long long>(
             std::ceil(originalBytes / cdBytesPerSecond * quality_.kbps * 1000 / 8)) +
         Mp3OverheadBytes(quality_.kbps);
}
