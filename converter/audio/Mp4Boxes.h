#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// The boxes of an MP4 file, read one way for the audio's reader and the
// tags': each box's header gives its size (a 64-bit one after it where it
// says 1; to the end of what holds it where it says 0) and its four
// characters.
struct Mp4Box {
  char type[5] = {};   // its four characters, a NUL among them as '?'
  std::string rawType; // the same four bytes as the file holds them
  std::uint64_t at = 0, bodyAt = 0, end = 0;
  std::uint64_t claimed = 0; // bytes the header claims, the header too
  bool runsPast = false;     // it claims more than its parent holds: `end` is the parent's

  bool Is(const char *name) const;
  std::uint64_t bodySize() const { return end - bodyAt; }
};

// The box whose header is at `at`, within `end`; none where no whole header
// is there. A size smaller than its own header gives none, and says so in
// `tooSmall`.
std::optional<Mp4Box> ReadMp4Box(ByteSource &file, std::uint64_t at, std::uint64_t end,
                                 bool &tooSmall);
