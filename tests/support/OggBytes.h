#pragma once

// Ogg pages made by hand, for what no encoder here writes: each with its
// lacing table and a CRC of its bytes, as audio/OggPages reads them.
#include "audio/ByteOrder.h"
#include "audio/OggPages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace oggbytes {

inline const unsigned char kContinued = 1, kBegins = 2, kEnds = 4;

inline std::string Le64(std::uint64_t n) {
  std::string out;
  for (int shift = 0; shift < 64; shift += 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out;
}

// A page of `segments` (each a whole packet's bytes, or its part when
// `open` is set for the last, which then ends in a segment of 255).
inline std::string Page(unsigned char flags, std::uint64_t granule, std::uint32_t serial,
                        std::uint32_t sequence, const std::vector<std::string> &packets,
                        bool open = false) {
  std::string lacing, body;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    std::size_t left = packets[i].size();
    while (left >= 255) {
      lacing += static_cast<char>(255);
      left -= 255;
    }
    if (!(open && i + 1 == packets.size()))
      lacing += static_cast<char>(left);
    body += packets[i];
  }
  std::string page = "OggS";
  page += '\0';
  page += static_cast<char>(flags);
  page += Le64(granule);
  PutLe32(page, serial);
  PutLe32(page, sequence);
  PutLe32(page, 0);
  page += static_cast<char>(lacing.size());
  page += lacing + body;
  std::string crc;
  PutLe32(crc, OggCrc(reinterpret_cast<const unsigned char *>(page.data()), page.size()));
  page.replace(22, 4, crc);
  return page;
}

// A Vorbis identification header of the channels, rate and block sizes
// (as powers of two).
inline std::string VorbisHead(int channels, std::uint32_t rate, int shortBits = 8,
                              int longBits = 11) {
  std::string head = "\x01vorbis";
  PutLe32(head, 0);
  head += static_cast<char>(channels);
  PutLe32(head, rate);
  head += std::string(12, '\0');
  head += static_cast<char>(shortBits | longBits << 4);
  head += '\x01';
  return head;
}

// An OpusHead of the channels and pre-skip.
inline std::string OpusHead(int channels, std::uint16_t preSkip, std::uint32_t inputRate = 48000) {
  std::string head = "OpusHead\x01";
  head += static_cast<char>(channels);
  head += static_cast<char>(preSkip & 0xFF);
  head += static_cast<char>(preSkip >> 8);
  PutLe32(head, inputRate);
  head += std::string(3, '\0');
  return head;
}

} // namespace oggbytes
