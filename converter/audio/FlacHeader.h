#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What a native FLAC file's own header says about the audio it holds: its
// STREAMINFO block, the first of its metadata blocks. The run reads this of
// the original, to hold the decoder's WAV and the MP3 made of it to the
// FLAC's length.
struct FlacFacts {
  bool found = false;         // "fLaC" (after any ID3v2 tags) and a whole STREAMINFO block
  std::uint64_t streamAt = 0; // where "fLaC" is
  long sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  // Of each channel. 0: the encoder did not know them (it wrote to a pipe),
  // and the file is as long as what decodes.
  std::uint64_t totalSamples = 0;
  bool md5Set = false;           // the audio's MD5 signature is there for the decoder to check
  bool metadataWhole = false;    // every metadata block lies in the file, up to the last
  std::optional<double> seconds; // total samples over the rate, when they are known
  // Why FLAC's own decoder cannot open it, though "fLaC" is found here: it
  // passes over one ID3v2 tag in front, by that tag's header, and then needs
  // "fLaC", so a second tag, or the footer of a v2.4 tag, stops it. Empty
  // when it can.
  std::string unreadable;
  std::string problem; // why it is not found, or `seconds` is empty
};
FlacFacts ReadFlacFacts(ByteSource &file);
