#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What an AIFF or AIFF-C file's own header says about the audio it holds:
// its COMM chunk, and the sound in its SSND chunk. The encoder reads such a
// file itself, as LAME 3.100 does: the sample frames that COMM counts, at
// the whole number of hertz of its rate, of big-endian samples (AIFF-C's
// "NONE" and "twos") or little-endian ones ("sowt"); any other compression
// it refuses.
struct AiffFacts {
  bool found = false; // FORM/AIFF or FORM/AIFC with a COMM chunk and an SSND chunk
  bool aifc = false;
  std::string compression;     // AIFF-C's four characters ("sowt"), "NONE" for AIFF
  std::string compressionName; // AIFF-C's name of it, in printable ASCII ("uLaw 2:1")
  bool pcm = false;            // uncompressed samples, which the encoder reads
  int channels = 0;
  std::uint32_t sampleFrames = 0; // as COMM counts them: one sample of every channel each
  int bitsPerSample = 0;
  double sampleRate = 0; // COMM's 80-bit extended number
  // Whole sample frames in the SSND chunk: up to the file's end where its size
  // is a placeholder (0 or 0xFFFFFFFF) or more than the file holds, as a
  // recorder that never finished leaves it.
  std::uint64_t framesInFile = 0;
  // The longer of the two counts over the rate as the encoder takes it: a
  // result of fewer frames than either is not the whole of the audio.
  std::optional<double> seconds;
  std::string problem; // why it is not found, not PCM, or the counts disagree
};
AiffFacts ReadAiffFacts(ByteSource &file);

// An 80-bit IEEE 754 extended number, as COMM gives the sample rate: a sign
// bit, 15 bits of exponent, a 64-bit mantissa with its integer bit. 0 for
// one that is negative, not finite or beyond any rate.
double ExtendedToDouble(const unsigned char *bytes);
