#pragma once

#include "conversion/Conversions.h"

#include <string>

// At most how large the converted file of the original at `sourcePath` will
// be: the encoder's result as its header forecasts it, and the tags carried
// into it. It is read before anything is done, for the space a file needs
// and for the estimate in the question before a large drop; 0 when the
// original cannot be opened (its conversion then says why).
unsigned long long ConvertedSizeAtMost(const std::string &sourcePath, const Conversion &conversion);

// At most how large a FLAC's work WAV will be, which its decoder writes in
// the work folder before the encoder reads it; 0 for the other kinds.
unsigned long long DecodedSizeAtMost(const std::string &sourcePath, const Conversion &conversion);
