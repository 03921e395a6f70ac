#pragma once

#include "audio/AudioCheck.h"
#include "conversion/Mp3Quality.h"

#include <string>

// Left free on every file system, for everything else.
inline constexpr unsigned long long kReserveBytes = 1 << 20;

// At most how many bytes the encoder's result will take, as LAME 3.100 makes
// it, and the WAV that a FLAC's decoder writes before it: the room a
// conversion needs before it starts.
class SpaceForecast {
public:
  // `sourceKind` is the original's: "mp3" (the result is a WAV), or "wav",
  // "aiff" or "flac" (the result is an MP3, at `quality`).
  explicit SpaceForecast(const std::string &sourceKind,
                         const Mp3Quality &quality = DefaultMp3Quality());

  // From the original's own header: for an MP3, its samples as 16-bit PCM at
  // its rate and channels, and a WAV header; for a WAV, the quality's rate
  // (a variable one at the most a frame can take), no more than LAME writes
  // at the WAV's rate (64 kbit/s at 11,025 Hz and below, 160 up to 24,000
  // Hz), and a few frames; for an AIFF or a FLAC, as for a WAV of its
  // length. An original whose length cannot be read is taken to grow by the
  // larger of the two ratios: a 128-kbit/s MP3's to its WAV, 11.025; a FLAC
  // whose header does not count its samples, to hold a decoded WAV of that
  // ratio (see DecodedWavBytes), and its MP3 is of that WAV's length.
  unsigned long long FromLength(const OriginalLength &length,
                                unsigned long long originalBytes) const;
  // The WAV that a decoder writes into the work folder, before the encoder
  // makes the MP3 of it: for a FLAC, STREAMINFO's samples of every channel, in
  // whole bytes, and flac's header (kDecodedWavHeaderBytes); a FLAC whose
  // header does not count them is taken to be 11.025 times smaller than its
  // WAV (FLAC makes most music about half its WAV, and few files a tenth).
  // An M4A's, and a WAV's of a form that only the general decoder reads,
  // as that decoder writes it. 0 for what the encoder reads itself.
  unsigned long long DecodedWavBytes(const OriginalLength &length,
                                     unsigned long long originalBytes) const;
  // From an original's size alone, for the question before a large drop,
  // which no file's header is read for: a WAV or an AIFF taken to be CD
  // audio, a FLAC CD audio at half its WAV's size, an MP3 at 128 kbit/s.
  unsigned long long FromSize(unsigned long long originalBytes) const;

private:
  bool toWav_;
  bool decodedFirst_; // a FLAC, which the decoder makes a WAV of for the encoder
  Mp3Quality quality_;
};

// The most header that flac 1.4.2 writes before a WAV's samples: the
// extensible format's, for more than 16 bits or more than two channels (44
// bytes otherwise).
inline constexpr unsigned long long kDecodedWavHeaderBytes = 68;

// What LAME adds to the encoded bytes, at most, at 96 kbit/s: the frames of
// its delay and padding and its Info frame. Its frames grow with the rate,
// and so does this above 96 kbit/s.
inline constexpr unsigned long long kMp3OverheadBytes = 2880;
unsigned long long Mp3OverheadBytes(unsigned kbps);
