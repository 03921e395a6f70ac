#pragma once

#include <cstdint>
#include <string>

// Small audio files with true headers, for the fake disk: silence, since only
// the headers are read.
namespace testaudio {

// A 16-bit PCM WAV of `seconds`.
std::string Wav(double seconds, long rate = 8000, int channels = 1);

// An MPEG-1 Layer III stream at 96 kbit/s and 32 kHz, as the encoder makes
// it: `frames` audio frames of 36 ms each, led by an Info frame that counts
// `infoCount` of them (none when negative).
std::string Mp3(int frames, int infoCount = -1);

// How many of those frames hold `seconds`, rounded up.
int Mp3FramesFor(double seconds);

// `n` in ID3v2's syncsafe form: four bytes of seven bits each.
std::string Syncsafe(std::uint64_t n);
// An ID3v2 tag of that version and header flags around `frames` (its size
// is theirs; a footer, where one is wanted, is the caller's to append).
std::string Id3v2(int version, const std::string &frames, int flags = 0);

} // namespace testaudio
