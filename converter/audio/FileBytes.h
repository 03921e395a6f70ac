#pragma once

#include "System.h"
#include "audio/ByteSource.h"

#include <string>

// Reading files' bytes through the system's OpenForReading.

// The bytes of an open file, for the readers of audio headers.
ByteSource BytesOf(OpenFile &file);

struct Comparison {
  SystemResult result;
  bool same = false;
};
// Whether the two files hold exactly the same bytes.
Comparison CompareFileBytes(const std::string &first, const std::string &second);
// Whether every byte of `start` is the same as the one at its place in
// `whole`: a copy of `whole` that may have stopped part way.
Comparison StartsLike(const std::string &start, const std::string &whole);
