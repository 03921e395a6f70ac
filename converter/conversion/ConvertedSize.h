#pragma once

#include "conversion/Conversions.h"

#include <string>

// At most how large the converted file of the original at `sourcePath` will
// be: the encoder's result as its header forecasts it, and the tags carried
// into it. It is read before anything is done, for the space a file needs
// and for the estimate in the question before a large drop; 0 when the
// original cannot be opened (its conversion then says why).
unsigned long long ConvertedSizeAtMost(const std::string &sourcePath, const Conversion &conversion);

// What a conversion will write at most, read from the original once: its
// converted file (as ConvertedSizeAtMost), and the work WAV a decoder writes
// in the work folder before the encoder reads it (0 where the encoder reads
// the original itself: an MP3, or a WAV of a form it reads).
struct SpaceAtMost {
  unsigned long long converted = 0;
  unsigned long long decoded = 0;
};
SpaceAtMost SpaceAtMostFor(const std::string &sourcePath, const Conversion &conversion);
