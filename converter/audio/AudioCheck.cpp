#include "audio/AudioCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// A WAV over the MP3 it was decoded from, for a 128-kbit/s MP3.
const double kLargerRatio = 1411.2 / 128;

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

AudioCheck Incomplete(const std::string &reason) {
  return {AudioVerdict::Incomplete, "The converted file is not complete. " + reason};
}

AudioCheck Unchecked(const std::string &problem) {
  return {AudioVerdict::Unchecked,
          "The length of the original's audio could not be read from its header, so the "
          "converted file could not be checked against it. " +
              problem};
}

AudioCheck CompareLengths(double original, double converted, double tolerance) {
  const double rounding = 1e-6; // of the lengths' arithmetic, far below a sample
  if (std::fabs(converted - original) <= tolerance + rounding)
    return {AudioVerdict::Whole, ""};
  return Incomplete("It holds " + Seconds(converted) + " of audio, the original " +
                    Seconds(original) + ".");
}

} // namespace

double LengthTolerance(const Mp3Facts &mp3) {
  return static_cast<double>(kToleratedFrames) * mp3.samplesPerFrame / mp3.sampleRate;
}

unsigned long long Mp3OverheadBytes(unsigned kbps) {
  return kbps <= 96 ? kMp3OverheadBytes : (kMp3OverheadBytes * kbps + 95) / 96;
}

OriginalLength ReadOriginalLength(const std::string &sourceKind, ByteSource &source,
                                  const Mp3Quality &quality) {
  OriginalLength length;
  if (sourceKind == "mp3") {
    const Mp3Facts mp3 = ReadMp3Facts(source);
    length.seconds = mp3.seconds;
    length.sampleRate = mp3.sampleRate;
    length.channels = mp3.channels;
    if (mp3.seconds)
      length.tolerance = LengthTolerance(mp3);
    length.problem = mp3.problem;
  } else {
    const WavFacts wav = ReadWavFacts(source);
    length.seconds = wav.seconds;
    // A recording whose header was never finished: the encoder reads its
    // audio to the end of the file, and so its result is held to that.
    if (!length.seconds && wav.found && wav.placeholderSize && wav.byteRate > 0)
      length.seconds = static_cast<double>(wav.bytesInFile) / wav.byteRate;
    length.sampleRate = wav.sampleRate;
    length.channels = wav.channels;
    if (!length.seconds)
      length.problem = wav.problem;
  }
  length.forecastBytes = ForecastBytes(sourceKind, length, source.size(), quality);
  return length;
}

unsigned long long ForecastBytes(const std::string &sourceKind, const OriginalLength &length,
                                 unsigned long long originalBytes, const Mp3Quality &quality) {
  if (!length.seconds || length.sampleRate <= 0)
    return static_cast<unsigned long long>(std::ceil(originalBytes * kLargerRatio));
  if (sourceKind == "mp3") {
    // Every frame's samples; the decoder cuts the encoder's delay and padding.
    const double samples = std::ceil(*length.seconds * length.sampleRate - 1e-6);
    return 44 + static_cast<unsigned long long>(samples) * length.channels * 2;
  }
  const unsigned kbps = std::min(quality.kbps, MostKbpsAt(length.sampleRate));
  const double perSecond = kbps * 1000.0 / 8;
  return static_cast<unsigned long long>(std::ceil(*length.seconds * perSecond)) +
         Mp3OverheadBytes(quality.kbps);
}

unsigned long long ForecastFromSize(const std::string &sourceKind, unsigned long long originalBytes,
                                    const Mp3Quality &quality) {
  if (sourceKind == "mp3")
    return static_cast<unsigned long long>(std::ceil(originalBytes * kLargerRatio));
  const double cdBytesPerSecond = 44100 * 2 * 2;
  return static_cast<unsigned long long>(
             std::ceil(originalBytes / cdBytesPerSecond * quality.kbps * 1000 / 8)) +
         Mp3OverheadBytes(quality.kbps);
}

AudioCheck CheckConvertedAudio(const std::string &sourceKind, const OriginalLength &original,
                               ByteSource &result) {
  if (sourceKind == "mp3") {
    const WavFacts wav = ReadWavFacts(result);
    if (!wav.found || !wav.pcm || !wav.sizesAgree || !wav.seconds)
      return Incomplete(wav.problem.empty() ? "It is not a PCM WAV file." : wav.problem);
    if (!original.seconds)
      return Unchecked(original.problem);
    return CompareLengths(*original.seconds, *wav.seconds, original.tolerance);
  }
  const Mp3Facts mp3 = ReadMp3Facts(result);
  if (!mp3.complete)
    return Incomplete(mp3.problem);
  if (mp3.taggedFrames && *mp3.taggedFrames != mp3.frames)
    return Incomplete("Its header counts " + std::to_string(*mp3.taggedFrames) +
                      " frames, but it holds " + std::to_string(mp3.frames) + ".");
  if (!original.seconds)
    return Unchecked(original.problem);
  return CompareLengths(*original.seconds, *mp3.seconds, LengthTolerance(mp3));
}
