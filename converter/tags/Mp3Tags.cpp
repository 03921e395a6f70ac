#include "tags/Mp3Tags.h"

#include "audio/ByteOrder.h"
#include "audio/Id3Places.h"
#include "tags/Id3v2.h"
#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <cstdint>
#include <optional>

namespace {
const std::size_t kApeFooterBytes = 32;

// The ID3v1 tag that ends the file, if one does; `end` moves before it.
TagFields ReadId3v1(ByteSource &mp3, std::uint64_t &end) {
  TagFields fields;
  const std::optional<std::uint64_t> start = Id3v1Start(mp3);
  unsigned char tag[kId3v1Bytes];
  if (!start || !mp3.Get(*start, sizeof tag, tag))
    return fields;
  end = *start;
  const auto text = [&](std::size_t at, std::size_t length) {
    return Utf8FromLatin1(TrimmedTagText(std::string(reinterpret_cast<char *>(tag + at), length)));
  };
  fields.Offer(Field::Title, text(3, 30));
  fields.Offer(Field::Artist, text(33, 30));
  fields.Offer(Field::Album, text(63, 30));
  fields.Offer(Field::Year, text(93, 4));
  fields.Offer(Field::Comment, text(97, 30));
  // ID3v1.1: a zero before the comment's last byte makes that byte the track.
  if (tag[125] == 0 && tag[126] != 0)
    fields.Offer(Field::Track, std::to_string(tag[126]));
  if (const std::optional<std::string> genre = Id3v1Genre(tag[127]))
    fields.Offer(Field::Genre, *genre);
  return fields;
}

// The APEv2 tag that ends at `end`, if one does; `end` moves before it.
TagFields ReadApe(ByteSource &mp3, std::uint64_t &end) {
  TagFields fields;
  unsigned char footer[kApeFooterBytes];
  if (end < kApeFooterBytes || !mp3.Get(end - kApeFooterBytes, kApeFooterBytes, footer) ||
      std::string(reinterpret_cast<char *>(footer), 8) != "APETAGEX")
    return fields;
  const std::uint32_t size = Le32(footer + 12); // its items and this footer
  const std::uint32_t count = Le32(footer + 16);
  const bool header = (Le32(footer + 20) & 0x80000000u) != 0;
  if (size < kApeFooterBytes || size > kMostTagBytes || size > end)
    return fields;
  std::string items(size - kApeFooterBytes, '\0');
  if (!items.empty() &&
      !mp3.Get(end - size, items.size(), reinterpret_cast<unsigned char *>(&items[0])))
    return fields;
  const std::uint64_t whole = size + (header ? kApeFooterBytes : 0);
  end = whole <= end ? end - whole : 0;
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < count && items.size() - at >= 9; ++i) {
    const unsigned char *h = reinterpret_cast<const unsigned char *>(items.data() + at);
    const std::uint32_t length = Le32(h), flags = Le32(h + 4);
    const std::size_t keyEnd = items.find('\0', at + 8);
    if (keyEnd == std::string::npos || length > items.size() - keyEnd - 1)
      break;
    const std::string key = items.substr(at + 8, keyEnd - at - 8);
    const std::string value = items.substr(keyEnd + 1, length);
    at = keyEnd + 1 + length;
    if ((flags & 0x6) != 0) // binary or a link: no text
      continue;
    for (const FieldNames &names : AllFields())
      if (names.ape != nullptr && AsciiLower(key) == AsciiLower(names.ape))
        fields.Offer(names.field, IsValidUtf8(value) ? TrimmedTagText(value) : "");
  }
  return fields;
}
} // namespace

Mp3Tags ReadMp3Tags(ByteSource &mp3) {
  Mp3Tags tags;
  std::uint64_t at = 0;
  for (int leading = 0; leading < kMostLeadingId3v2Tags; ++leading) {
    std::optional<Id3v2Tag> tag = ReadId3v2At(mp3, at);
    if (!tag)
      break;
    if (!tags.id3)
      tags.id3 = tag->bytes;
    tags.fields.FillFrom(tag->fields);
    at += tag->bytes.size();
  }
  std::uint64_t end = mp3.size();
  const TagFields v1 = ReadId3v1(mp3, end);
  const TagFields ape = ReadApe(mp3, end);
  if (std::optional<Id3v2Tag> appended = ReadId3v2EndingAt(mp3, end)) {
    if (!tags.id3)
      tags.id3 = appended->bytes;
    tags.fields.FillFrom(appended->fields);
  }
  tags.fields.FillFrom(ape);
  tags.fields.FillFrom(v1);
  return tags;
}
