#pragma once

#include "audio/AudioHeaders.h"

#include <cstdint>
#include <optional>
#include <string>

// Whether the encoder's result holds the whole of the original's audio, read
// from both files' own headers: an exit code of 0 alone does not say so.

enum class AudioVerdict {
  Whole,       // a well-formed result as long as the original
  Incomplete,  // malformed, cut short, or of another length than the original
  Unchecked,   // a well-formed result, but the original's length could not be read, or
               // nothing shows that the original itself is whole
  OriginalCut, // a well-formed result of all that the original holds, which is less than
               // the original's own header counts: the original was cut
};

struct AudioCheck {
  AudioVerdict verdict = AudioVerdict::Incomplete;
  std::string reason; // for all but Whole, in words for the error box
};

// The original's length, read before the encoder starts.
struct OriginalLength {
  std::optional<double> seconds; // empty when its header does not give it
  double tolerance = 0;          // for an MP3: what its frames allow
  std::string problem;           // why `seconds` is empty
  long sampleRate = 0;           // of the original's audio, when its header gives it
  int channels = 0;
  int bitsPerSample = 0; // of a FLAC, an AIFF or an ALAC
  // Its audio was compressed with loss (AAC): what decodes of it is as long
  // as `samples` only to within `toleratedSamples`, its encoder's priming and
  // padding as the decoder takes them off or leaves them.
  bool lossy = false;
  std::uint64_t toleratedSamples = 0;
  // AAC whose header gives only its core: where its frames hold SBR data
  // (HE-AAC), which no header here says, the decoder's output is at twice
  // `sampleRate`, of twice the samples, and of two channels from one where
  // they hold parametric stereo too (HE-AACv2).
  bool rateMayDouble = false;
  // A kind the encoder reads itself, but a form of it that only FFmpeg's
  // decoder does (a WAV of 64-bit floating point, G.711, ADPCM): it is
  // decoded first, as an M4A is.
  bool byTheGeneralDecoder = false;
  // Its samples are floating point: decoded to 32-bit floating point, which
  // LAME reads, unclipped.
  bool floatingPoint = false;
  // Of each channel, where a FLAC's or an AIFF's header counts them.
  std::optional<std::uint64_t> samples;
  // A FLAC whose header does not count its samples (one written to a pipe):
  // it is as long as what its decoder makes of it, so that `seconds` is to
  // be taken from the decoded WAV (DecodedWavCheck::seconds) before the MP3
  // is checked against it.
  bool lengthIsWhatDecodes = false;
  // Such a FLAC without an MD5 signature either: nothing shows that it was
  // not cut within a frame, which FLAC's decoder for Windows decodes up to
  // its last whole frame and ends with exit code 0.
  bool wholenessUnknown = false;
  // An MP3 whose Xing, Info or VBRI frame counts more frames than it holds,
  // back to back to its end: it was cut, and `seconds` is what it holds.
  // Why, in words for the box; empty for any other.
  std::string cut;
  // Why the original is not to be given to the encoder at all, in words for
  // the error box: a format it does not read (an AIFF-C compression, a WAV
  // of 64-bit floating point or G.711, a FLAC that FLAC's decoder cannot
  // open), or no audio to convert. Empty when it is to be.
  std::string refused;
};
// Each kind's, by its own header: an MP3's frames; a WAV's samples as the
// encoder counts them; a FLAC's STREAMINFO samples over its rate; an AIFF's
// sample frames of its COMM chunk (or of its SSND chunk, where it holds
// more) over its rate. (ReadOriginalLength, with the kinds, picks one.)
OriginalLength LengthOfMp3(ByteSource &source);
OriginalLength LengthOfWav(ByteSource &source);
OriginalLength LengthOfFlac(ByteSource &source);
OriginalLength LengthOfAiff(ByteSource &source);
// An M4A's, by its MP4 boxes (the first audio track's edit list, gapless
// note or media header): refused before any program runs when it is not
// MP4, holds no audio track (said as holding no audio), is protected (DRM), is neither AAC nor ALAC,
// is cut, or has more than two channels.
OriginalLength LengthOfMp4(ByteSource &source);
// An AAC's of ADTS frames (.aac), by its frames counted as an MP3's are:
// refused before any program runs when it holds no ADTS frames, is cut or
// its frames stop, does not say its channels in its headers or has more
// than two, or holds frames of several raw data blocks.
OriginalLength LengthOfAdts(ByteSource &source);
// An Ogg's (.ogg, .oga, .opus), by its pages (audio/OggHeader): its first
// Vorbis, Opus or FLAC stream's last granule; refused before any program
// runs when it is not Ogg, holds none of them, is chained, is cut (its last
// page does not end the stream), or has more than two channels. FLAC's is
// exact; Vorbis's and Opus's decoded samples are held to it within what
// FFmpeg's decoder was measured to leave.
OriginalLength LengthOfOgg(ByteSource &source);
// A WMA's, by its ASF header (the File Properties object's play duration
// less its preroll, the first audio stream's format): refused before any
// program runs when it is not ASF, is protected (DRM), holds no WMA audio,
// is cut, gives no length, or has more than two channels.
OriginalLength LengthOfAsf(ByteSource &source);

// A Monkey's Audio file's, by its header's frames, to the sample; a
// WavPack file's, by its first block's total samples, to the sample. Each
// is refused before any program runs when it is not of its kind, is cut,
// has more than two channels, or is of a form FFmpeg's decoder does not
// read; a hybrid WavPack, whose lossless part is in its correction file
// (.wvc), is refused, and one that does not count its samples is as long
// as what decodes of it, with nothing to show that it is whole.
OriginalLength LengthOfApe(ByteSource &source);
OriginalLength LengthOfWavPack(ByteSource &source);

// An MP3 result is checked the same way whatever the original was.
AudioCheck CheckConvertedAudio(const std::string &sourceKind, const OriginalLength &original,
                               ByteSource &result);

// Whether the WAV a decoder wrote is whole (a WAV of samples LAME reads, whose RIFF and data
// sizes agree with the file, and which ends in a whole sample frame as the
// encoder reads it), of the
// FLAC's channels and rate, and holds exactly `expectedSamples` samples of
// each channel; any number where the FLAC's header does not count them. One
// of none, where none is as many as it may hold, is Incomplete: its reason
// says that the original holds no audio.
struct DecodedWavCheck {
  AudioVerdict verdict = AudioVerdict::Incomplete; // Whole or Incomplete
  std::string reason;                              // for Incomplete, in words for the error box
  std::uint64_t samples = 0;                       // of each channel, that it holds
  double seconds = 0;                              // that they last
};
// Of what kind of original it was decoded from: its words for the box
// ("FLAC", "M4A"), and how far its samples may be off (a lossy one's
// priming and padding, an ADPCM one's last block).
struct DecodedFrom {
  std::string words = "FLAC";
  std::uint64_t toleratedSamples = 0;
  bool rateMayDouble = false; // as OriginalLength::rateMayDouble
};
DecodedWavCheck CheckDecodedWav(ByteSource &wav, std::optional<std::uint64_t> expectedSamples,
                                int channels, long sampleRate, const DecodedFrom &from = {});

// How far the two lengths may differ: the encoder's delay and padding. LAME
// 3.100 makes an MP3 from one to three of its frames longer than the WAV it
// was given, and its decoding cuts them off again; four frames of the MP3
// stream allow for that and for a decoder that keeps them.
inline constexpr int kToleratedFrames = 4;
double LengthTolerance(const Mp3Facts &mp3);
