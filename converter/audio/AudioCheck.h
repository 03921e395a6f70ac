#pragma once

#include "audio/AudioHeaders.h"

#include <optional>
#include <string>

// Whether the encoder's result holds the whole of the original's audio, read
// from both files' own headers: an exit code of 0 alone does not say so.

enum class AudioVerdict {
  Whole,      // a well-formed result as long as the original
  Incomplete, // malformed, cut short, or of another length than the original
  Unchecked,  // a well-formed result, but the original's length could not be read
};

struct AudioCheck {
  AudioVerdict verdict = AudioVerdict::Incomplete;
  std::string reason; // for Incomplete and Unchecked, in words for the error box
};

// The original's length, read before the encoder starts.
struct OriginalLength {
  std::optional<double> seconds; // empty when its header does not give it
  double tolerance = 0;          // for an MP3: what its frames allow
  std::string problem;           // why `seconds` is empty
  long sampleRate = 0;           // of the original's audio, when its header gives it
  int channels = 0;
};
// `sourceKind` is "mp3" (the result is a WAV) or "wav" (the result is an
// MP3).
OriginalLength ReadOriginalLength(const std::string &sourceKind, ByteSource &source);

AudioCheck CheckConvertedAudio(const std::string &sourceKind, const OriginalLength &original,
                               ByteSource &result);

// How far the two lengths may differ: the encoder's delay and padding. LAME
// 3.100 makes an MP3 from one to three of its frames longer than the WAV it
// was given, and its decoding cuts them off again; four frames of the MP3
// stream allow for that and for a decoder that keeps them.
inline constexpr int kToleratedFrames = 4;
double LengthTolerance(const Mp3Facts &mp3);
