#include "audio/Mp4Boxes.h"

#include "audio/ByteOrder.h"

#include <cstring>

bool Mp4Box::Is(const char *name) const {
  return std::strcmp(type, name) == 0;
}

std::optional<Mp4Box> ReadMp4Box(ByteSource &file, std::uint64_t at, std::uint64_t end,
                                 bool &tooSmall) {
  tooSmall = false;
  unsigned char header[16];
  if (end < at || end - at < 8 || !file.Get(at, 8, header))
    return std::nullopt;
  Mp4Box box;
  box.rawType.assign(reinterpret_cast<const char *>(header + 4), 4);
  std::memcpy(box.type, header + 4, 4);
  for (char &c : box.type) // four characters: a NUL among them ends none early
    if (c == '\0')
      c = '?';
  box.type[4] = '\0';
  box.at = at;
  std::uint64_t size = Be32(header), headerBytes = 8;
  if (size == 1) {
    if (end - at < 16 || !file.Get(at + 8, 8, header + 8))
      return std::nullopt;
    size = Be64(header + 8);
    headerBytes = 16;
  } else if (size == 0) {
    size = end - at; // to the end of what holds it: the file, for a last mdat
  }
  if (size < headerBytes) {
    tooSmall = true;
    return std::nullopt;
  }
  box.claimed = size;
  box.bodyAt = at + headerBytes;
  box.runsPast = size > end - at;
  box.end = box.runsPast ? end : at + size;
  return box;
}
