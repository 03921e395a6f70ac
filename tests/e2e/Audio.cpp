#include "Audio.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
std::vector<unsigned char> Slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le32(const unsigned char *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char *p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
bool Tag(const unsigned char *p, const char *tag) {
  return std::equal(p, p + 4, tag);
}
} // namespace

WavInfo ReadWav(const std::string &path) {
  const std::vector<unsigned char> bytes = Slurp(path);
  WavInfo info;
  if (bytes.size() < 12 || !Tag(&bytes[0], "RIFF") || !Tag(&bytes[8], "WAVE"))
    return info;
  bool havePcmFormat = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Le32(&bytes[at + 4]);
    const unsigned char *body = &bytes[at + 8];
    if (Tag(&bytes[at], "fmt ") && size >= 16 && at + 8 + 16 <= bytes.size()) {
      havePcmFormat = Le16(body) == 1;
      info.channels = Le16(body + 2);
      info.sampleRate = static_cast<int>(Le32(body + 4));
      info.bitsPerSample = Le16(body + 14);
    } else if (Tag(&bytes[at], "data") && havePcmFormat && info.channels > 0) {
      const std::size_t available = std::min<std::size_t>(size, bytes.size() - at - 8);
      const double bytesPerSecond =
          static_cast<double>(info.sampleRate) * info.channels * info.bitsPerSample / 8;
      info.seconds = available / bytesPerSecond;
      info.valid = true;
      return info;
    }
    at += 8 + size + (size & 1);
  }
  return info;
}

Mp3Info ReadMp3(const std::string &path) {
  static const int kMpeg1Layer3Kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                           112, 128, 160, 192, 224, 256, 320, 0};
  static const int kMpeg1Rates[4] = {44100, 48000, 32000, 0};
  const std::vector<unsigned char> bytes = Slurp(path);
  Mp3Info info;
  std::size_t at = 0;
  if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3')
    at = 10 + ((bytes[6] & 0x7F) << 21 | (bytes[7] & 0x7F) << 14 | (bytes[8] & 0x7F) << 7 |
               (bytes[9] & 0x7F));
  while (at + 4 <= bytes.size()) {
    const unsigned char *h = &bytes[at];
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
      break; // not a frame: the end of the stream, or an ID3v1 tag
    const int version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
    const int kbps = kMpeg1Layer3Kbps[h[2] >> 4];
    const int rate = kMpeg1Rates[(h[2] >> 2) & 3];
    if (version != 3 || layer != 1 || kbps == 0 || rate == 0) {
      info.mpeg1Layer3 = false;
      break;
    }
    const int padding = (h[2] >> 1) & 1;
    if (info.frames == 0) {
      // The tag follows the side information: 32 bytes for stereo, 17 for mono.
      const std::size_t tag = at + 4 + ((h[3] >> 6) == 3 ? 17 : 32);
      if (tag + 4 <= bytes.size()) {
        const std::string word(bytes.begin() + static_cast<std::ptrdiff_t>(tag),
                               bytes.begin() + static_cast<std::ptrdiff_t>(tag + 4));
        if (word == "Xing" || word == "Info")
          info.lameTag = word;
      }
    }
    info.minKbps = info.frames == 0 ? kbps : std::min(info.minKbps, kbps);
    info.maxKbps = std::max(info.maxKbps, kbps);
    ++info.frames;
    at += 144 * kbps * 1000 / rate + padding;
  }
  info.valid = info.frames > 0 && info.mpeg1Layer3;
  return info;
}
