#include "audio/AudioCheck.h"

#include "audio/AiffHeader.h"
#include "audio/FlacHeader.h"
#include "audio/Mp4Header.h"
#include "text/FailureTexts.h"

#include <algorithm>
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

namespace {

// What a FLAC's header and an AIFF's give alike.
template <typename Facts> OriginalLength LosslessLength(const Facts &facts) {
  OriginalLength length;
  length.seconds = facts.seconds;
  length.problem = facts.problem;
  if (facts.found) {
    length.sampleRate = static_cast<long>(facts.sampleRate); // an AIFF's, in whole hertz
    length.channels = facts.channels;
    length.bitsPerSample = facts.bitsPerSample;
  }
  return length;
}
} // namespace

OriginalLength LengthOfMp3(ByteSource &source) {
  OriginalLength length;
  const Mp3Facts mp3 = ReadMp3Facts(source);
  length.seconds = mp3.seconds;
  length.sampleRate = mp3.sampleRate;
  length.channels = mp3.channels;
  if (mp3.seconds)
    length.tolerance = LengthTolerance(mp3);
  length.problem = mp3.problem;
  // Every sample of its frames is its encoder's delay or padding, as its
  // LAME tag says: there is no audio in it.
  const std::uint64_t counted = mp3.taggedFrames.value_or(mp3.frames);
  if (mp3.complete && counted > 0 && mp3.delayAndPadding &&
      counted * static_cast<std::uint64_t>(mp3.samplesPerFrame) <= *mp3.delayAndPadding)
    length.refused = kHoldsNoAudioReason;
  // Its frames go back to back to its end, and there are fewer than it
  // counts: it was cut, and what it holds is its audio.
  if (mp3.complete && mp3.taggedFrames && *mp3.taggedFrames > mp3.frames) {
    const double held = static_cast<double>(mp3.frames) * mp3.samplesPerFrame / mp3.sampleRate;
    length.cut = "It is cut short: its header says it holds " + Seconds(*length.seconds) +
                 " of audio, and it holds " + Seconds(held) + ". All that it holds was converted.";
    length.seconds = held;
  }
  return length;
}

OriginalLength LengthOfWav(ByteSource &source) {
  OriginalLength length;
  const WavFacts wav = ReadWavFacts(source);
  length.seconds = wav.seconds;
  length.samples = wav.samples;
  // A recording whose header was never finished: the encoder reads its
  // audio to the end of the file, and so its result is held to that.
  if (!length.seconds && wav.found && wav.placeholderSize && wav.frameBytes > 0 &&
      wav.sampleRate > 0) {
    length.samples = wav.bytesInFile / static_cast<std::uint64_t>(wav.frameBytes);
    length.seconds = static_cast<double>(*length.samples) / wav.sampleRate;
  }
  length.sampleRate = wav.sampleRate;
  length.channels = wav.channels;
  if (!length.seconds)
    length.problem = wav.problem;
  if (wav.found && !wav.unreadable.empty() && TheGeneralDecoderReads(wav.format)) {
    // FFmpeg's decoder reads it, into a work WAV the encoder reads. ADPCM is
    // counted by its fact chunk; the decoder makes its last block whole.
    length.byTheGeneralDecoder = true;
    length.floatingPoint = wav.format.tag == 3;
    length.bitsPerSample = 16;
    if (!CountedByItsBits(wav.format)) {
      length.samples = wav.factSamples;
      length.toleratedSamples = wav.format.samplesPerBlock;
      length.seconds.reset();
      if (length.samples && wav.sampleRate > 0)
        length.seconds = static_cast<double>(*length.samples) / wav.sampleRate;
      else
        length.refused = "Its audio is " +
                         std::string(wav.format.tag == 0x11 ? "IMA" : "Microsoft") +
                         " ADPCM, and its header does not count its samples (it has no fact "
                         "chunk).";
    }
  } else if (wav.found && !wav.unreadable.empty()) {
    length.refused = wav.unreadable;
  }
  if (length.refused.empty() && length.samples == std::uint64_t{0})
    length.refused = kHoldsNoAudioReason;
  return length;
}

OriginalLength LengthOfFlac(ByteSource &source) {
  const FlacFacts flac = ReadFlacFacts(source);
  OriginalLength length = LosslessLength(flac);
  if (flac.found && flac.totalSamples > 0)
    length.samples = flac.totalSamples;
  length.lengthIsWhatDecodes = flac.found && flac.totalSamples == 0;
  length.wholenessUnknown = length.lengthIsWhatDecodes && !flac.md5Set;
  if (flac.found)
    length.refused = flac.unreadable;
  return length;
}

OriginalLength LengthOfAiff(ByteSource &source) {
  const AiffFacts aiff = ReadAiffFacts(source);
  OriginalLength length = LosslessLength(aiff);
  if (aiff.found) {
    length.samples = std::max<std::uint64_t>(aiff.sampleFrames, aiff.framesInFile);
    if (!aiff.pcm)
      length.refused = aiff.problem;
    else if (length.samples == std::uint64_t{0})
      length.refused = kHoldsNoAudioReason;
  }
  return length;
}

namespace {
// What FFmpeg makes of an AAC track beyond its length as the boxes give it:
// its decoder takes the priming off but leaves the last frame's padding, up
// to a frame (1,024 samples; 2,048 of HE-AAC's output), and a file without
// an edit list keeps the priming too. Two frames allow for both.
std::uint64_t AacToleratedSamples(const Mp4Facts &mp4) {
  const bool he = mp4.audioObjectType == 5 || mp4.audioObjectType == 29;
  return 2 * (he ? 2048 : 1024);
}

std::string WhyNotMp4(const Mp4Facts &mp4) {
  if (!mp4.found)
    return mp4.problem.empty() ? "It is not an MP4 file." : mp4.problem;
  if (!mp4.audioTrack)
    return kHoldsNoAudioReason; // no track of it, as ffmpeg writes an M4A of no samples
  if (mp4.encrypted)
    return "It is protected (DRM): no decoder may read its audio.";
  if (!mp4.aac && !mp4.alac)
    return "Its audio is \"" + mp4.codec + "\", which is neither AAC nor ALAC.";
  if (!mp4.complete)
    return "It is damaged or incomplete. " + mp4.problem;
  if (mp4.channels > 2)
    return "It has " + std::to_string(mp4.channels) +
           " channels: the encoder takes only one or two.";
  return "";
}
} // namespace

OriginalLength LengthOfMp4(ByteSource &source) {
  const Mp4Facts mp4 = ReadMp4Facts(source);
  OriginalLength length;
  length.seconds = mp4.seconds;
  length.samples = mp4.samples;
  length.sampleRate = mp4.sampleRate;
  length.channels = mp4.channels;
  length.bitsPerSample = mp4.alac ? mp4.bitsPerSample : 0;
  length.lossy = mp4.aac;
  length.toleratedSamples = mp4.aac ? AacToleratedSamples(mp4) : 0;
  if (!mp4.seconds)
    length.problem = mp4.problem.empty() ? "Its boxes give no length of its audio." : mp4.problem;
  length.refused = WhyNotMp4(mp4);
  if (length.refused.empty() && length.samples == std::uint64_t{0})
    length.refused = kHoldsNoAudioReason;
  return length;
}

AudioCheck CheckConvertedAudio(const std::string &sourceKind, const OriginalLength &original,
                               ByteSource &result) {
  if (sourceKind == "mp3") {
    const WavFacts wav = ReadWavFacts(result);
    // Not one sample, of an MP3 whose frames are its encoder's delay and
    // padding alone: there is nothing to convert, and nothing is placed.
    const bool noSamples =
        wav.found && wav.pcm &&
        (wav.samples == std::uint64_t{0} || (wav.placeholderSize && wav.bytesInFile == 0));
    if (noSamples && original.seconds && *original.seconds <= original.tolerance)
      return {AudioVerdict::Incomplete, kHoldsNoAudioReason};
    if (!wav.found || !wav.pcm || !wav.sizesAgree || !wav.seconds)
      return Incomplete(wav.problem.empty() ? "It is not a PCM WAV file." : wav.problem);
    if (!original.seconds)
      return Unchecked(original.problem);
    const AudioCheck lengths = CompareLengths(*original.seconds, *wav.seconds, original.tolerance);
    if (lengths.verdict == AudioVerdict::Whole && !original.cut.empty())
      return {AudioVerdict::OriginalCut, original.cut};
    return lengths;
  }
  if (!original.refused.empty())
    return {AudioVerdict::Incomplete, original.refused};
  const Mp3Facts mp3 = ReadMp3Facts(result);
  if (!mp3.complete)
    return Incomplete(mp3.problem);
  if (mp3.taggedFrames && *mp3.taggedFrames != mp3.frames)
    return Incomplete("Its header counts " + std::to_string(*mp3.taggedFrames) +
                      " frames, but it holds " + std::to_string(mp3.frames) + ".");
  if (!original.seconds)
    return Unchecked(original.problem);
  const AudioCheck lengths = CompareLengths(*original.seconds, *mp3.seconds, LengthTolerance(mp3));
  // As long as what it decoded to, which may be only what was left of it.
  if (lengths.verdict == AudioVerdict::Whole && original.wholenessUnknown)
    return {AudioVerdict::Unchecked, kFlacOfUnknownWholenessReason};
  return lengths;
}

DecodedWavCheck CheckDecodedWav(ByteSource &wav, std::optional<std::uint64_t> expectedSamples,
                                int channels, long sampleRate, const DecodedFrom &from) {
  DecodedWavCheck check;
  const WavFacts facts = ReadWavFacts(wav);
  const auto incomplete = [&](const std::string &reason) {
    check.reason = "What the decoder made of it is not complete. " + reason;
    return check;
  };
  // Samples LAME reads: integers, or 32-bit floating point (what a lossy or
  // floating-point original is decoded to).
  if (!facts.found || !facts.unreadable.empty() || facts.frameBytes <= 0 || facts.sampleRate <= 0)
    return incomplete(facts.problem.empty() ? "It is not a PCM WAV file." : facts.problem);
  // A header of no samples, or of a size not set and nothing after it: none.
  const bool none = facts.samples == std::uint64_t{0} ||
                    (facts.placeholderSize && facts.bytesInFile == 0 && !facts.samples);
  const std::uint64_t counted = expectedSamples.value_or(0);
  if (none && facts.channels == channels && facts.sampleRate == sampleRate &&
      counted <= from.toleratedSamples) {
    check.reason = kHoldsNoAudioReason;
    return check;
  }
  if (!facts.sizesAgree || !facts.samples)
    return incomplete(facts.problem);
  if (facts.dataBytes % facts.frameBytes != 0)
    return incomplete("It ends in part of a sample.");
  if (facts.channels != channels || facts.sampleRate != sampleRate)
    return incomplete("It holds " + std::to_string(facts.channels) + " channels at " +
                      std::to_string(facts.sampleRate) + " Hz, the " + from.words + " " +
                      std::to_string(channels) + " at " + std::to_string(sampleRate) + " Hz.");
  check.samples = *facts.samples;
  check.seconds = *facts.seconds;
  const std::uint64_t off =
      expectedSamples ? (check.samples > *expectedSamples ? check.samples - *expectedSamples
                                                          : *expectedSamples - check.samples)
                      : 0;
  if (off > from.toleratedSamples)
    return incomplete("It holds " + std::to_string(check.samples) +
                      " samples of each channel, and the " + from.words + "'s header counts " +
                      std::to_string(*expectedSamples) + ".");
  check.verdict = AudioVerdict::Whole;
  return check;
}
