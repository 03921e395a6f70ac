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

std::uint32_t OggCrc(const unsigned char *bytes, std::size_t count, std::uint32_t crc) {
  const std::array<std::uint32_t, 256> &table = CrcTable();
  for (std::size_t i = 0; i < count; ++i)
    crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
  return crc;
}

namespace {
// The page of a header and lacing table, and its body after them, if its CRC
// is theirs.
std::optional<OggPage> PageOf(const unsigned char *head, std::string body, std::uint64_t at) {
  const std::size_t lacingEnd = kPageHeaderBytes + head[26];
  static const unsigned char kZeros[4] = {0, 0, 0, 0};
  std::uint32_t crc = OggCrc(kZeros, 4, OggCrc(head, 22));
  crc = OggCrc(head + 26, lacingEnd - 26, crc);
  crc = OggCrc(reinterpret_cast<const unsigned char *>(body.data()), body.size(), crc);
  if (crc != Le32(head + 22))
    return std::nullopt;
  OggPage page;
  page.at = at;
  page.flags = head[5];
  page.granule = Le64(head + 6);
  page.serial = Le32(head + 14);
  page.sequence = Le32(head + 18);
  page.lacing.assign(head + kPageHeaderBytes, head + lacingEnd);
  page.bodyAt = at + lacingEnd;
  page.end = page.bodyAt + body.size();
  page.body = std::move(body);
  return page;
}

bool BeginsPage(const unsigned char *head) {
  return HasTag(head, "OggS") && head[4] == 0;
}

std::size_t BodyBytes(const unsigned char *head) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < head[26]; ++i)
    bytes += head[kPageHeaderBytes + i];
  return bytes;
}
} // namespace

std::optional<OggPage> OggPageIn(const unsigned char *bytes, std::size_t count, std::uint64_t at) {
  if (count < kPageHeaderBytes || !BeginsPage(bytes) || count < kPageHeaderBytes + bytes[26])
    return std::nullopt;
  const std::size_t lacingEnd = kPageHeaderBytes + bytes[26];
  const std::size_t bodyBytes = BodyBytes(bytes);
  if (bodyBytes > count - lacingEnd)
    return std::nullopt;
  return PageOf(bytes, std::string(reinterpret_cast<const char *>(bytes) + lacingEnd, bodyBytes),
                at);
}

// Read in order, each part after the last, so that a walk of pages reads
// the file through its window once.
std::optional<OggPage> ReadOggPage(ByteSource &file, std::uint64_t at) {
  unsigned char head[kPageHeaderBytes + 255];
  if (at > file.size() || file.size() - at < kPageHeaderBytes ||
      !file.Get(at, kPageHeaderBytes, head) || !BeginsPage(head))
    return std::nullopt;
  const std::size_t segments = head[26];
  if (file.size() - at < kPageHeaderBytes + segments ||
      !file.Get(at + kPageHeaderBytes, segments, head + kPageHeaderBytes))
    return std::nullopt;
  const std::uint64_t bodyAt = at + kPageHeaderBytes + segments;
  const std::size_t bodyBytes = BodyBytes(head);
  std::string body;
  if (bodyBytes > file.size() - bodyAt || !file.GetString(bodyAt, bodyBytes, body))
    return std::nullopt;
  return PageOf(head, std::move(body), at);
}

OggPackets::OggPackets(ByteSource &file, std::uint32_t serial, std::uint64_t at,
                       std::uint64_t mostBytes)
    : file_(file), serial_(serial), at_(at), start_(at), mostBytes_(mostBytes) {}

bool OggPackets::NextPage() {
  while (!ended_ && pages_ < kMostOggPages && at_ - start_ <= kMostOggWalkBytes) {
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
    segmentAt_ = 0;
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
    if (!packet.tooLarge)
      packet.bytes.append(page_->body, segmentAt_, size);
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
