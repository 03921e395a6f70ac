#pragma once

#include "audio/AudioCheck.h"
#include "conversion/Mp3Quality.h"

#include <string>

// At most how many bytes the encoder's result will take, as LAME 3.100 makes
// it: the room a conversion needs before it starts.
class SpaceForecast {
public:
  // `sourceKind` is the original's: "mp3" (the result is a WAV) or "wav"
  // (the result is an MP3, at `quality`).
  explicit SpaceForecast(const std::string &sourceKind,
                         const Mp3Quality &quality = DefaultMp3Quality());

  // From the original's own header: for an MP3, its samples as 16-bit PCM at
  // its rate and channels, and a WAV header; for a WAV, the quality's rate
  // (a variable one at the most a frame can take), no more than LAME writes
  // at the WAV's rate (64 kbit/s at 11,025 Hz and below, 160 up to 24,000
  // Hz), and a few frames. An original whose length cannot be read is taken
  // to grow by the larger of the two ratios: a 128-kbit/s MP3's to its WAV,
  // 11.025.
  unsigned long long FromLength(const OriginalLength &length,
                                unsigned long long originalBytes) const;
  // From an original's size alone, for the question before a large drop,
  // which no file's header is read for: a WAV taken to be CD audio, an MP3
  // at 128 kbit/s.
  unsigned long long FromSize(unsigned long long originalBytes) const;

private:
  bool toWav_;
  Mp3Quality quality_;
};

// What LAME adds to the encoded bytes, at most, at 96 kbit/s: the frames of
// its delay and padding and its Info frame. Its frames grow with the rate,
// and so does this above 96 kbit/s.
inline constexpr unsigned long long kMp3OverheadBytes = 2880;
unsigned long long Mp3OverheadBytes(unsigned kbps);
