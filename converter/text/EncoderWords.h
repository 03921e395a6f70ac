#pragma once

#include <string>

// Why the encoder failed, for the box: its own last meaningful line ("Unsupported
// number of channels: 6") when it wrote one, else its exit code.
std::string EncoderFailureReason(unsigned long exitCode, const std::string &words);

// Why FLAC's decoder failed, for the box: its own words of the error ("ERROR,
// MD5 signature mismatch"), with the state it met where it said one, else
// its last line, else its exit code.
std::string DecoderFailureReason(unsigned long exitCode, const std::string &words);
