#pragma once

#include <string>

// Why the encoder failed, for the box: its own last meaningful line ("Unsupported
// number of channels: 6") when it wrote one, else its exit code.
std::string EncoderFailureReason(unsigned long exitCode, const std::string &words);
