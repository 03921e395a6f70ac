#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What a WavPack file's blocks say of its audio. It is a run of blocks, each
// a 32-byte header ("wvpk", its size, its version, its first sample's index
// and the file's total samples, each of 40 bits, its samples, its flags and
// a checksum) and its metadata sub-blocks. A block holds one or two
// channels; more channels take several blocks for the same samples, the
// first flagged as the first of them and the last as the last.
struct WavPackFacts {
  bool found = false; // the file begins with a block's header
  int version = 0;    // of the blocks' format: 0x402 to 0x410
  // The first block's total samples of each channel; none where it says
  // that it does not know them (a file written to a pipe).
  std::optional<std::uint64_t> totalSamples;
  long sampleRate = 0; // by the flags' rate, or the rate's sub-block where it is another
  int channels = 0;    // of the first block's sequence: one for a mono block, else two
  int bytesPerSample = 0;
  int bitsPerSample = 0; // its bytes' bits less the flags' shift
  bool floatingPoint = false;
  // Its lossless part is in a correction file (.wvc) beside it.
  bool hybrid = false;
  bool dsd = false;              // of 1-bit DSD audio
  std::optional<double> seconds; // `totalSamples` over the rate
  // The blocks follow one another to the tags that end the file, and the
  // samples of the last reach the total (where one is known).
  bool complete = false;
  std::uint64_t samplesInBlocks = 0; // of each channel, to the end of the last block walked
  std::string problem;               // why it is not found, not complete, or has no length
};
WavPackFacts ReadWavPackFacts(ByteSource &file);

// The blocks walked, at most: about seven hours of stereo audio in
// WavPack's blocks of a quarter of a second. The walk reads each block's
// header, and so no more of the file than it holds, once.
inline constexpr int kMostWavPackBlocks = 100000;
