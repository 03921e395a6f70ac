#pragma once

#include <string>

// Why the encoder failed, for the box: its own last meaningful line ("Unsupported
// number of channels: 6") when it wrote one, else its exit code.
// A line of its own that says the encoder failed, when it wrote one, comes
// first.
std::string EncoderFailureReason(unsigned long exitCode, const std::string &words);

// Whether the encoder wrote a line that says it could not read its input or
// write its output: LAME 3.100 ends with exit code 0 after some of them
// ("Only 8, 16, 24 and 32 bit input files supported"), having written an
// MP3 of what it read before.
bool EncoderSaidItFailed(const std::string &words);

// What is said of an original that its decoder could not read: it is
// damaged or incomplete, and the decoder's own words say how.
inline constexpr char kDamagedOrIncomplete[] = "It is damaged or incomplete.";

// Why FLAC's decoder (or FFmpeg's) failed, for the box: its own words of the
// error ("ERROR, MD5 signature mismatch"), with the state it met where it
// said one, else its last line, else its exit code; after
// kDamagedOrIncomplete where it said words of its own, but for those of
// what it could not write ("can't open output file").
std::string DecoderFailureReason(unsigned long exitCode, const std::string &words);

// What LAME's decoder said of an MP3 it could not decode, after
// kDamagedOrIncomplete: its first "hip: " line ("hip: Aborting layer 1
// decode, illegal bit allocation value"); empty when it said none.
std::string DecoderComplaint(const std::string &words);
