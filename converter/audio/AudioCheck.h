#pragma once

#include "audio/AudioHeaders.h"
#include "conversion/Mp3Quality.h"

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
  unsigned long long forecastBytes = 0; // what the encoder's result will take at most
};
// `sourceKind` is "mp3" (the result is a WAV) or "wav" (the result is an
// MP3, at `quality`).
OriginalLength ReadOriginalLength(const std::string &sourceKind, ByteSource &source,
                                  const Mp3Quality &quality = DefaultMp3Quality());

// At most how many bytes the encoder's result will take, as LAME 3.100 makes
// it: for an MP3, its samples as 16-bit PCM at its rate and channels, and a
// WAV header; for a WAV, the quality's rate (a variable one at the most a
// frame can take), no more than LAME writes at the WAV's rate (64 kbit/s at
// 11,025 Hz and below, 160 up to 24,000 Hz), and a few frames. An original
// whose length cannot be read is taken to grow by the larger of the two
// ratios: a 128-kbit/s MP3's to its WAV, 11.025.
unsigned long long ForecastBytes(const std::string &sourceKind, const OriginalLength &length,
                                 unsigned long long originalBytes,
                                 const Mp3Quality &quality = DefaultMp3Quality());
// What the converted file of an original of `originalBytes` takes, from its
// size alone, for the question before a large drop, which no file's header
// is read for: a WAV taken to be CD audio, an MP3 at 128 kbit/s.
unsigned long long ForecastFromSize(const std::string &sourceKind, unsigned long long originalBytes,
                                    const Mp3Quality &quality);

// What LAME adds to the encoded bytes, at most, at 96 kbit/s: the frames of
// its delay and padding and its Info frame. Its frames grow with the rate,
// and so does this above 96 kbit/s.
inline constexpr unsigned long long kMp3OverheadBytes = 2880;
unsigned long long Mp3OverheadBytes(unsigned kbps);

AudioCheck CheckConvertedAudio(const std::string &sourceKind, const OriginalLength &original,
                               ByteSource &result);

// How far the two lengths may differ: the encoder's delay and padding. LAME
// 3.100 makes an MP3 from one to three of its frames longer than the WAV it
// was given, and its decoding cuts them off again; four frames of the MP3
// stream allow for that and for a decoder that keeps them.
inline constexpr int kToleratedFrames = 4;
double LengthTolerance(const Mp3Facts &mp3);
