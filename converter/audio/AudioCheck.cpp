#include "audio/AudioCheck.h"

#include "audio/AdtsHeader.h"
#include "audio/AiffHeader.h"
#include "audio/ApeHeader.h"
#include "audio/AsfHeader.h"
#include "audio/FlacHeader.h"
#include "audio/Mp4Header.h"
#include "audio/OggHeader.h"
#include "audio/WavPackHeader.h"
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
std::string MoreThanTwoChannels(int channels) {
  return "It has " + std::to_string(channels) + " channels: the encoder takes only one or two.";
}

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
// What a header reader gives alike of a kind that the general decoder
// decodes: its length, rate and channels, why it has no length (`noLength`
// where the reader does not say), and why it is refused: `refused`, else
// more than two channels, else that it holds no audio.
template <typename Facts>
OriginalLength DecodedKindsLength(const Facts &facts, std::optional<std::uint64_t> samples,
                                  const char *noLength, const std::string &refused) {
  OriginalLength length;
  length.seconds = facts.seconds;
  length.samples = samples;
  length.sampleRate = facts.sampleRate;
  length.channels = facts.channels;
  if (!facts.seconds)
    length.problem = facts.problem.empty() ? noLength : facts.problem;
  length.refused = refused;
  if (length.refused.empty() && facts.channels > 2)
    length.refused = MoreThanTwoChannels(facts.channels);
  if (length.refused.empty() && length.samples == std::uint64_t{0})
    length.refused = kHoldsNoAudioReason;
  return length;
}

// What FFmpeg makes of an AAC track beyond its length as the boxes give it:
// its decoder takes the priming off but leaves the last frame's padding, up
// to a frame (1,024 samples; 2,048 of HE-AAC's output), and a file without
// an edit list keeps the priming too. Two frames allow for both.
std::uint64_t AacToleratedSamples(const Mp4Facts &mp4) {
  const bool he = mp4.audioObjectType == 5 || mp4.audioObjectType == 29;
  return 2 * (he ? 2048 : 1024);
}

const char kProtected[] = "It is protected (DRM): no decoder may read its audio.";

std::string WhyNotMp4(const Mp4Facts &mp4) {
  if (!mp4.found)
    return mp4.problem.empty() ? "It is not an MP4 file." : mp4.problem;
  if (!mp4.audioTrack)
    return kHoldsNoAudioReason; // no track of it, as ffmpeg writes an M4A of no samples
  if (mp4.encrypted)
    return kProtected;
  if (!mp4.aac && !mp4.alac)
    return "Its audio is \"" + mp4.codec + "\", which is neither AAC nor ALAC.";
  if (!mp4.complete)
    return "It is damaged or incomplete. " + mp4.problem;
  return "";
}

} // namespace

OriginalLength LengthOfMp4(ByteSource &source) {
  const Mp4Facts mp4 = ReadMp4Facts(source);
  OriginalLength length = DecodedKindsLength(
      mp4, mp4.samples, "Its boxes give no length of its audio.", WhyNotMp4(mp4));
  length.bitsPerSample = mp4.alac ? mp4.bitsPerSample : 0;
  length.lossy = mp4.aac;
  length.toleratedSamples = mp4.aac ? AacToleratedSamples(mp4) : 0;
  // A config of AAC LC may stand for HE-AAC all the same.
  length.rateMayDouble = mp4.aac && mp4.audioObjectType == 2;
  return length;
}

namespace {
// What FFmpeg makes of ADTS frames made by its own encoder, measured: every
// raw data block's 1,024 samples, the encoder's priming and padding among
// them, which ADTS has no place to note. None is allowed beyond the count.
const std::uint64_t kAdtsToleratedSamples = 0;

std::string WhyNotAdts(const AdtsFacts &adts) {
  if (!adts.found)
    return "It is not an AAC file. " + adts.problem;
  if (!adts.complete)
    return "It is damaged or incomplete. " + adts.problem;
  if (adts.channelConfiguration == 0)
    return "Its frames' headers do not say how many channels it has: it may have more than "
           "two, and the encoder takes only one or two.";
  if (adts.channels > 2)
    return MoreThanTwoChannels(adts.channels);
  if (adts.severalBlocks)
    return "Its ADTS frames hold several blocks of audio each, and the decoder reads only the "
           "first of each.";
  return "";
}

// What FFmpeg's decoders make of a WMA beyond the length its header gives,
// measured on the files Debian's ffmpeg writes and on Windows Media's own:
// WMA v1 and v2 decode to a frame less, and to within a millisecond (the
// header's play duration is counted in whole ones); Pro and Lossless to
// under a millisecond and a half more. A lossy one is held to two of its
// frames, as an AAC is; Lossless, of no frames in its header, to two
// milliseconds.
std::string Hex4(unsigned n) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", n & 0xFFFF);
  return text;
}

std::uint64_t WmaToleratedSamples(const AsfFacts &asf) {
  if (asf.codec == WmaCodec::Lossless)
    return (static_cast<std::uint64_t>(asf.sampleRate) * 2 + 999) / 1000;
  return 2 * static_cast<std::uint64_t>(asf.frameLength);
}

std::string WhyNotWma(const AsfFacts &asf) {
  if (!asf.found)
    return asf.problem.empty() ? "It is not a WMA file." : asf.problem;
  if (asf.encrypted)
    return kProtected;
  if (!asf.complete)
    return "It is damaged or incomplete. " + asf.problem;
  if (asf.codec == WmaCodec::None)
    return "It holds no audio stream.";
  if (asf.codec == WmaCodec::Other)
    return "Its audio is of a kind that is not converted (format " + Hex4(asf.formatTag) +
           "): only WMA, WMA Pro and WMA Lossless are.";
  if (!asf.samples)
    return asf.problem + " A cut file could not be told from a whole one.";
  if (asf.channels < 1)
    return "It is damaged or incomplete. Its audio stream has no channels.";
  return "";
}

std::string WhyNotApe(const ApeFacts &ape) {
  if (!ape.found)
    return ape.problem;
  // FFmpeg's decoder reads the files of Monkey's Audio 3.80 to 3.99 (which
  // later versions still write).
  if (ape.version < 3800 || ape.version > 3990)
    return "It was made by a version of Monkey's Audio (" + std::to_string(ape.version) +
           ") that its decoder does not read.";
  if (!ape.complete || !ape.samples)
    return "It is damaged or incomplete. " + ape.problem;
  if (ape.bitsPerSample != 8 && ape.bitsPerSample != 16 && ape.bitsPerSample != 24)
    return "Its audio is of " + std::to_string(ape.bitsPerSample) +
           " bits, which its decoder does not read.";
  if (ape.channels < 1)
    return "Its header gives no channels.";
  return "";
}

std::string WhyNotWavPack(const WavPackFacts &wv) {
  if (!wv.found)
    return wv.problem;
  if (wv.version < 0x402 || wv.version > 0x410)
    return "It was made by a version of WavPack that its decoder does not read.";
  if (!wv.complete)
    return "It is damaged or incomplete. " + wv.problem;
  if (wv.dsd)
    return "Its audio is DSD (one bit at a time), which the encoder does not take.";
  if (wv.hybrid)
    return "It is a hybrid WavPack: the part that makes it lossless is in a correction file "
           "(.wvc) beside it, which its decoder does not read. Converted from the .wv alone, "
           "the MP3 would not be made of the whole original.";
  return "";
}
} // namespace

OriginalLength LengthOfAdts(ByteSource &source) {
  const AdtsFacts adts = ReadAdtsFacts(source);
  OriginalLength length = DecodedKindsLength(adts, adts.samples, "", WhyNotAdts(adts));
  length.lossy = true;
  length.toleratedSamples = kAdtsToleratedSamples;
  length.rateMayDouble = true;
  return length;
}

namespace {
// What FFmpeg's decoder makes of a Vorbis stream beyond the length its last
// granule gives: measured on files of oggenc and ffmpeg's libvorbis (44.1,
// 48 and 22.05 kHz, mono and stereo, 257 to 44,100 samples), up to 138
// samples more and 128 fewer, its last block's overlap not all taken off.
// Half a long block (1,024 samples of oggenc's 2,048) allows for it, and for
// what a start read from the first page's granule may be off.
std::uint64_t VorbisToleratedSamples(const OggFacts &ogg) {
  return ogg.longBlock / 2 + ogg.startUncertainty;
}
// Of Opus, measured on files of opusenc and ffmpeg's libopus alike, FFmpeg
// decodes to the granule less the pre-skip exactly; one 20 ms frame at
// 48 kHz is tolerated.
const std::uint64_t kOpusToleratedSamples = 960;

std::string WhyNotOgg(const OggFacts &ogg) {
  if (!ogg.found)
    return ogg.problem.empty() ? "It is not an Ogg file." : ogg.problem;
  if (ogg.codec == OggCodec::None)
    return ogg.otherCodec.empty()
               ? "It holds no Vorbis, Opus or FLAC audio."
               : "Its audio is \"" + ogg.otherCodec + "\", which is not Vorbis, Opus or FLAC.";
  if (ogg.chained)
    return "It is a chained Ogg: several streams one after another, which are not "
           "converted as one.";
  if (!ogg.complete)
    return "It is damaged or incomplete. " + ogg.problem;
  return "";
}
} // namespace

OriginalLength LengthOfOgg(ByteSource &source) {
  const OggFacts ogg = ReadOggFacts(source);
  OriginalLength length = DecodedKindsLength(
      ogg, ogg.samples, "Its pages give no length of its audio.", WhyNotOgg(ogg));
  length.bitsPerSample = ogg.codec == OggCodec::Flac ? ogg.bitsPerSample : 0;
  length.lossy = ogg.codec == OggCodec::Vorbis || ogg.codec == OggCodec::Opus;
  length.toleratedSamples = ogg.codec == OggCodec::Vorbis ? VorbisToleratedSamples(ogg)
                            : ogg.codec == OggCodec::Opus ? kOpusToleratedSamples
                                                          : 0;
  return length;
}

OriginalLength LengthOfAsf(ByteSource &source) {
  const AsfFacts asf = ReadAsfFacts(source);
  OriginalLength length = DecodedKindsLength(
      asf, asf.samples, "Its header gives no length of its audio.", WhyNotWma(asf));
  const bool lossless = asf.codec == WmaCodec::Lossless;
  length.bitsPerSample = lossless ? asf.bitsPerSample : 0;
  length.lossy = !lossless;
  length.toleratedSamples = WmaToleratedSamples(asf);
  return length;
}

OriginalLength LengthOfApe(ByteSource &source) {
  const ApeFacts ape = ReadApeFacts(source);
  OriginalLength length = DecodedKindsLength(
      ape, ape.samples, "Its header gives no length of its audio.", WhyNotApe(ape));
  length.bitsPerSample = ape.bitsPerSample;
  return length;
}

OriginalLength LengthOfWavPack(ByteSource &source) {
  const WavPackFacts wv = ReadWavPackFacts(source);
  OriginalLength length = DecodedKindsLength(
      wv, wv.totalSamples, "Its header does not count its samples.", WhyNotWavPack(wv));
  length.bitsPerSample = wv.bitsPerSample;
  length.floatingPoint = wv.floatingPoint;
  // One written to a pipe does not count its samples: as a FLAC that does
  // not, it is as long as what decodes of it, and nothing shows it whole.
  length.lengthIsWhatDecodes = wv.found && wv.complete && !wv.totalSamples;
  length.wholenessUnknown = length.lengthIsWhatDecodes;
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
    return {AudioVerdict::Unchecked,
            sourceKind == "wv" ? kWavPackOfUnknownWholenessReason : kFlacOfUnknownWholenessReason};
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
  // HE-AAC, of twice the rate and samples, and HE-AACv2 of two channels from one.
  const bool doubled = from.rateMayDouble && facts.sampleRate == 2 * sampleRate &&
                       (facts.channels == channels || (channels == 1 && facts.channels == 2));
  if (doubled && expectedSamples)
    expectedSamples = 2 * *expectedSamples;
  const std::uint64_t tolerated = doubled ? 2 * from.toleratedSamples : from.toleratedSamples;
  if (!doubled && (facts.channels != channels || facts.sampleRate != sampleRate))
    return incomplete("It holds " + std::to_string(facts.channels) + " channels at " +
                      std::to_string(facts.sampleRate) + " Hz, the " + from.words + " " +
                      std::to_string(channels) + " at " + std::to_string(sampleRate) + " Hz.");
  check.samples = *facts.samples;
  check.seconds = *facts.seconds;
  const std::uint64_t off =
      expectedSamples ? (check.samples > *expectedSamples ? check.samples - *expectedSamples
                                                          : *expectedSamples - check.samples)
                      : 0;
  if (off > tolerated)
    return incomplete("It holds " + std::to_string(check.samples) +
                      " samples of each channel, and the " + from.words + "'s header counts " +
                      std::to_string(*expectedSamples) + ".");
  check.verdict = AudioVerdict::Whole;
  return check;
}
