#include "audio/OggPages.h"

#include "audio/ByteOrder.h"

#include <array>

namespace {
const std::size_t kPageHeaderBytes = 27;

// The CRC of Ogg: polynomial 0x04C11DB7, most significant bit first, from 0.
const std::array<std::uint32_t, 256> &CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit)
        r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  return table;
}

std::uint64_t Le64(const unsigned char *p) {
  return static_cast<std::uint64_t>(Le32(p + 4)) << 32 | Le32(p);
}
} // namespace

std::uint32_t OggCrc(const unsigned char *bytes, std::size_t count) {
  const std::array<std::uint32_t, 256> &table = CrcTable();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < count; ++i)
    crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
  return crc;
}

std::optional<OggPage> ReadOggPage(ByteSource &file, std::uint64_t at) {
  unsigned char header[kPageHeaderBytes];
  if (at > file.size() || file.size() - at < kPageHeaderBytes ||
      !file.Get(at, sizeof header, header))
    return std::nullopt;
  if (!HasTag(header, "OggS") || header[4] != 0)
    return std::nullopt;
  const std::size_t segments = header[26];
  const std::uint64_t lacingEnd = at + kPageHeaderBytes + segments;
  if (lacingEnd > file.size())
    return std::nullopt;
  OggPage page;
  page.lacing.resize(segments);
  if (segments > 0 && !file.Get(at + kPageHeaderBytes, segments, page.lacing.data()))
    return std::nullopt;
  std::uint64_t bodyBytes = 0;
  for (unsigned char size : page.lacing)
    bodyBytes += size;
  if (bodyBytes > file.size() - lacingEnd)
    return std::nullopt;
  // The whole page, its CRC's own bytes as zeros, makes its CRC.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(lacingEnd - at + bodyBytes));
  if (!file.Get(at, bytes.size(), bytes.data()))
    return std::nullopt;
  const std::uint32_t said = Le32(bytes.data() + 22);
  for (int i = 22; i < 26; ++i)
    bytes[i] = 0;
  if (OggCrc(bytes.data(), bytes.size()) != said)
    return std::nullopt;
  page.at = at;
  page.flags = header[5];
  page.granule = Le64(header + 6);
  page.serial = Le32(header + 14);
  page.sequence = Le32(header + 18);
  page.bodyAt = lacingEnd;
  page.end = lacingEnd + bodyBytes;
  return page;
}

OggPackets::OggPackets(ByteSource &file, std::uint32_t serial, std::uint64_t at,
                       std::uint64_t mostBytes)
    : file_(file), serial_(serial), at_(at), mostBytes_(mostBytes) {}

bool OggPackets::NextPage() {
  while (!ended_ && pages_ < kMostOggPages) {
    page_ = ReadOggPage(file_, at_);
    ++pages_;
    if (!page_) {
      ended_ = true;
      return false;
    }
    at_ = page_->end;
    if (page_->serial != serial_)
      continue;
    segment_ = 0;
    segmentAt_ = page_->bodyAt;
    return true;
  }
  page_.reset();
  return false;
}

std::optional<OggPackets::Packet> OggPackets::Next() {
  Packet packet;
  bool begun = false;
  for (;;) {
    if (!page_ || segment_ == page_->lacing.size()) {
      const bool lastEnded = page_ && page_->endsStream();
      if (lastEnded || !NextPage())
        return std::nullopt;
      // A page that continues a packet none was begun on: its first packet
      // is the end of one that is not there, and passed over.
      if (page_->continued() && !begun) {
        while (segment_ < page_->lacing.size() && page_->lacing[segment_] == 255)
          segmentAt_ += page_->lacing[segment_++];
        if (segment_ < page_->lacing.size())
          segmentAt_ += page_->lacing[segment_++];
        continue;
      }
      if (begun && !page_->continued())
        return std::nullopt; // the packet begun was never ended
    }
    const unsigned char size = page_->lacing[segment_++];
    begun = true;
    if (!packet.tooLarge && packet.bytes.size() + size > mostBytes_) {
      packet.tooLarge = true;
      packet.bytes.clear();
    }
    if (!packet.tooLarge && size > 0) {
      std::string part;
      if (!file_.GetString(segmentAt_, size, part))
        return std::nullopt;
      packet.bytes += part;
    }
    segmentAt_ += size;
    if (size < 255) {
      // The last packet to end on its page carries the page's granule.
      bool lastToEnd = true;
      for (std::size_t i = segment_; i < page_->lacing.size(); ++i)
        lastToEnd = lastToEnd && page_->lacing[i] == 255;
      if (lastToEnd)
        packet.granule = page_->granule;
      return packet;
    }
  }
}
