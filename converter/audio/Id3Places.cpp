#include "audio/Id3Places.h"

#include "audio/ByteOrder.h"

namespace {

std::optional<Id3v2Header> Parse(const unsigned char *h, const char *magic) {
  if (!HasTag(h, magic) || h[3] < 2 || h[3] > 4 || h[4] == 0xFF || !IsSyncsafe32(h + 6))
    return std::nullopt;
  Id3v2Header header;
  header.version = h[3];
  header.flags = h[5];
  header.bodyBytes = Syncsafe32(h + 6);
  header.footer = header.version == 4 && (header.flags & 0x10) != 0;
  return header;
}

} // namespace

std::uint64_t Id3v2Header::WholeBytes() const {
  return kId3v2HeaderBytes + bodyBytes + (footer ? kId3v2HeaderBytes : 0);
}

std::optional<Id3v2Header> ParseId3v2Header(const unsigned char *bytes) {
  return Parse(bytes, "ID3");
}

std::optional<Id3v2Header> ParseId3v2Footer(const unsigned char *bytes) {
  const std::optional<Id3v2Header> footer = Parse(bytes, "3DI");
  if (!footer || !footer->footer)
    return std::nullopt;
  return footer;
}

std::optional<Id3v2Header> Id3v2HeaderAt(ByteSource &file, std::uint64_t offset) {
  unsigned char header[kId3v2HeaderBytes];
  if (!file.Get(offset, sizeof header, header))
    return std::nullopt;
  return ParseId3v2Header(header);
}

std::uint64_t AfterLeadingId3v2Tags(ByteSource &file) {
  std::uint64_t at = 0;
  for (int tags = 0; tags < kMostLeadingId3v2Tags; ++tags) {
    const std::optional<Id3v2Header> tag = Id3v2HeaderAt(file, at);
    if (!tag)
      break;
    at += tag->WholeBytes();
  }
  return at;
}

std::optional<std::uint64_t> Id3v1Start(ByteSource &file) {
  unsigned char tag[3];
  if (file.size() < kId3v1Bytes || !file.Get(file.size() - kId3v1Bytes, sizeof tag, tag) ||
      !HasTag(tag, "TAG"))
    return std::nullopt;
  return file.size() - kId3v1Bytes;
}

std::optional<ApeTagPlace> ApeTagEndingAt(ByteSource &file, std::uint64_t end, std::uint64_t most) {
  unsigned char footer[kApeFooterBytes];
  if (end < kApeFooterBytes || end > file.size() ||
      !file.Get(end - kApeFooterBytes, kApeFooterBytes, footer) || !HasTag(footer, "APETAGEX"))
    return std::nullopt;
  const std::uint32_t size = Le32(footer + 12); // its items and this footer
  const bool header = (Le32(footer + 20) & 0x80000000u) != 0;
  if (size < kApeFooterBytes || size > most || size > end)
    return std::nullopt;
  ApeTagPlace place;
  place.items = end - size;
  place.itemBytes = static_cast<std::uint32_t>(size - kApeFooterBytes);
  place.count = Le32(footer + 16);
  place.start =
      header && place.items >= kApeFooterBytes ? place.items - kApeFooterBytes : place.items;
  return place;
}

std::uint64_t BeforeEndTags(ByteSource &file, std::uint64_t most) {
  std::uint64_t end = Id3v1Start(file).value_or(file.size());
  if (const std::optional<ApeTagPlace> ape = ApeTagEndingAt(file, end, most))
    end = ape->start;
  return end;
}
