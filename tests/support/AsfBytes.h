#pragma once

#include "audio/AsfObjects.h"

#include <cstdint>
#include <string>

// ASF objects made byte by byte, for what no encoder here writes: WMA Pro
// and Lossless, encryption, damage.
namespace asfbytes {

inline std::string Le(std::uint64_t n, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((n >> (8 * i)) & 0xFF);
  return out;
}
inline std::string GuidBytes(const AsfGuid &guid) {
  return std::string(reinterpret_cast<const char *>(guid.bytes), 16);
}
// An object of `guid` around `body`, claiming `more` bytes beyond it.
inline std::string Object(const AsfGuid &guid, const std::string &body, std::uint64_t more = 0) {
  return GuidBytes(guid) + Le(24 + body.size() + more, 8) + body;
}
// UTF-16LE of ASCII text, with its NUL.
inline std::string Utf16(const std::string &ascii) {
  std::string out;
  for (char c : ascii)
    out += std::string{c, '\0'};
  return out + std::string(2, '\0');
}

struct Audio {
  std::uint16_t tag = 0x161;
  int channels = 2;
  std::uint32_t rate = 44100;
  int bits = 16;
  std::string codecData;   // after cbSize
  std::uint16_t flags = 1; // the stream's number, and its Encrypted Content flag
};
inline std::string StreamProperties(const Audio &audio) {
  const std::string format = Le(audio.tag, 2) + Le(audio.channels, 2) + Le(audio.rate, 4) +
                             Le(16000, 4) + Le(743, 2) + Le(audio.bits, 2) +
                             Le(audio.codecData.size(), 2) + audio.codecData;
  return Object(kAsfStreamProperties, GuidBytes(kAsfAudioMedia) + std::string(16, '\0') + Le(0, 8) +
                                          Le(format.size(), 4) + Le(0, 4) + Le(audio.flags, 2) +
                                          Le(0, 4) + format);
}

struct Properties {
  std::uint64_t fileSize = 0; // 0: the file's own
  std::uint64_t packets = 2, packetSize = 100;
  std::uint64_t playDuration = 31000000 + 10000000; // a second after a preroll of 3.1 s
  std::uint64_t preroll = 3100;
  std::uint32_t flags = 2; // seekable; 1 is broadcast
};
inline std::string FileProperties(const Properties &p, std::uint64_t fileSize) {
  return Object(kAsfFileProperties, std::string(16, '\0') + Le(fileSize, 8) + Le(0, 8) +
                                        Le(p.packets, 8) + Le(p.playDuration, 8) +
                                        Le(p.playDuration, 8) + Le(p.preroll, 8) + Le(p.flags, 4) +
                                        Le(p.packetSize, 4) + Le(p.packetSize, 4) + Le(128000, 4));
}
inline std::string HeaderExtension(const std::string &children) {
  return Object(kAsfHeaderExtension,
                std::string(16, '\0') + Le(6, 2) + Le(children.size(), 4) + children);
}

// A whole file: its header of the File Properties, `before` and `after`
// them, a Data Object of its packets, then `trailing` (an index).
struct File {
  Properties properties;
  std::string before, after = StreamProperties(Audio{});
  std::string trailing;
  std::string Bytes() const {
    const std::string data =
        Object(kAsfDataObject, std::string(16, '\0') + Le(properties.packets, 8) + Le(0x0101, 2) +
                                   std::string(properties.packets * properties.packetSize, '\0'));
    const auto header = [&](std::uint64_t size) {
      const std::string children = before + FileProperties(properties, size) + after;
      return Object(kAsfHeaderObject, Le(3, 4) + "\x01\x02" + children);
    };
    const std::uint64_t size = header(0).size() + data.size() + trailing.size();
    return header(properties.fileSize != 0 ? properties.fileSize : size) + data + trailing;
  }
};

} // namespace asfbytes
