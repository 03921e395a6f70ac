#pragma once

// The fixtures and WAVs that the tests of the audio headers and of the
// checks read: files among tests/fixtures, checked to be there, and WAVs
// whose headers say other than what they hold, as recorders and decoders
// leave them.
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace wavshapes {

// The bytes of a file among tests/fixtures, which is to be there.
inline std::string Fixture(const std::string &name) {
  std::ifstream in(std::string(DROPCONVERT_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A WAV of `seconds` whose header says `dataSize` bytes of audio (and a RIFF
// size to match), as a recorder that was ended early leaves it.
inline std::string WavSaying(double seconds, std::uint32_t dataSize) {
  std::string wav = testaudio::Wav(seconds);
  for (int i = 0; i < 4; ++i) {
    wav[40 + i] = static_cast<char>((dataSize >> (8 * i)) & 0xFF);
    wav[4 + i] = static_cast<char>(((dataSize + 36) >> (8 * i)) & 0xFF);
  }
  return wav;
}

// A WAV of `seconds` whose byte rate (at 28) or block align (at 32) is
// `said`, whatever the rest of its header says: the encoder reads neither.
inline std::string WavWithField(double seconds, std::size_t at, std::size_t bytes,
                                std::uint32_t said) {
  std::string wav = testaudio::Wav(seconds);
  for (std::size_t i = 0; i < bytes; ++i)
    wav[at + i] = static_cast<char>((said >> (8 * i)) & 0xFF);
  return wav;
}
inline std::string WavWithByteRate(double seconds, std::uint32_t byteRate) {
  return WavWithField(seconds, 28, 4, byteRate);
}
inline std::string WavWithBlockAlign(double seconds, std::uint16_t blockAlign) {
  return WavWithField(seconds, 32, 2, blockAlign);
}

// What flac -d makes of tests/fixtures/hires-24-96k.flac: 960 samples, 24 bits.
inline const std::string kDecoded = testaudio::Fixture("hires-24-96k.decoded.wav");

} // namespace wavshapes
