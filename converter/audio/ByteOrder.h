#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Numbers and four-character codes as audio files and their tags hold them:
// RIFF's little-endian numbers, MPEG's and ID3v2's big-endian ones, and
// ID3v2's syncsafe ones (seven bits a byte, so that no 0xFF byte reads as
// the start of an MPEG frame).

inline std::uint16_t Le16(const unsigned char *p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const unsigned char *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t Be16(const unsigned char *p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
inline std::uint32_t Be32(const unsigned char *p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
inline std::uint64_t Be64(const unsigned char *p) {
  return static_cast<std::uint64_t>(Be32(p)) << 32 | Be32(p + 4);
}
inline std::uint32_t Syncsafe32(const unsigned char *p) {
  return static_cast<std::uint32_t>(p[0] & 0x7F) << 21 | (p[1] & 0x7F) << 14 | (p[2] & 0x7F) << 7 |
         (p[3] & 0x7F);
}
// Whether the four bytes at `p` are a syncsafe number: none has its top bit.
inline bool IsSyncsafe32(const unsigned char *p) {
  return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0;
}

// Appends the low 32 bits of `n`, least significant byte first.
inline void PutLe32(std::string &out, std::uint64_t n) {
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((n >> shift) & 0xFF);
}
inline void PutBe32(std::string &out, std::uint32_t n) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((n >> shift) & 0xFF);
}
// Appends the low 28 bits of `n` as a syncsafe number.
inline void PutSyncsafe32(std::string &out, std::uint32_t n) {
  for (int shift = 21; shift >= 0; shift -= 7)
    out += static_cast<char>((n >> shift) & 0x7F);
}

// Whether the bytes at `p` begin with `tag` ("RIFF", "ID3").
inline bool HasTag(const unsigned char *p, const char *tag) {
  return std::memcmp(p, tag, std::strlen(tag)) == 0;
}
