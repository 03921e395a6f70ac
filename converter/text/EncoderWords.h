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

// Why FLAC's decoder failed, for the box: its own words of the error ("ERROR,
// MD5 signature mismatch"), with the state it met where it said one, else
// its last line, else its exit code.
std::string DecoderFailureReason(unsigned long exitCode, const std::string &words);
