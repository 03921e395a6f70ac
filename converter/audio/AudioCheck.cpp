#include "audio/AudioCheck.h"

#include <cmath>
#include <cstdio>

namespace {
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

OriginalLength ReadOriginalLength(const std::string &sourceKind, ByteSource &source) {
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
  return length;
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
