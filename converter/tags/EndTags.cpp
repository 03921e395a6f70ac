/*
 * Reads the tags at a file's end from the back forwards: first an ID3v1 tag, then an APEv2 tag
 * that must end where the ID3v1 tag starts, or at the file's end without one. One offset,
 * EndTags::start, links the two steps: it begins as the file's size and moves down past each tag
 * that was read. The two results stay in separate RecordingTags, so the caller decides which goes
 * first.
 */
#include "tags/EndTags.h"

#include "audio/ByteOrder.h"
#include "audio/Id3Places.h"
#include "tags/Id3v2.h"
#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
// The ID3v1 tag that ends the file, if one does; `end` moves before it.
RecordingTags ReadId3v1(ByteSource &file, std::uint64_t &end) {
  RecordingTags tags;
  const std::optional<std::uint64_t> start = Id3v1Start(file);
  unsigned char tag[kId3v1Bytes];
  // `end` is still untouched here, so a missing or unreadable tag leaves the next search at the
  // file's end.
  if (!start || !file.Get(*start, sizeof tag, tag))
    return tags;
  end = *start;
  const auto text = [&](std::size_t at, std::size_t length) {
    return Utf8FromLatin1(TrimmedTagText(std::string(reinterpret_cast<char *>(tag + at), length)));
  };
  tags.Offer(Field::Title, text(3, 30));
  tags.Offer(Field::Artist, text(33, 30));
  tags.Offer(Field::Album, text(63, 30));
  tags.Offer(Field::Date, text(93, 4));
  tags.Offer(Field::Comment, text(97, 30));
  // ID3v1.1: a zero before the comment's last byte makes that byte the track.
  if (tag[125] == 0 && tag[126] != 0)
    tags.Offer(Field::Track, std::to_string(tag[126]));
  if (const std::optional<std::string> genre = Id3v1Genre(tag[127]))
    tags.Offer(Field::Genre, *genre);
  return tags;
}

// APEv2's picture items, numbered as ID3v2 and FLAC number pictures.
const char *const kApePictures[] = {"Cover Art (Other)",
                                    "Cover Art (Icon)",
                                    "Cover Art (Other Icon)",
                                    "Cover Art (Front)",
                                    "Cover Art (Back)",
                                    "Cover Art (Leaflet)",
                                    "Cover Art (Media)",
                                    "Cover Art (Lead Artist)",
                                    "Cover Art (Artist)",
                                    "Cover Art (Conductor)",
                                    "Cover Art (Band)",
                                    "Cover Art (Composer)",
                                    "Cover Art (Lyricist)",
                                    "Cover Art (Recording Location)",
                                    "Cover Art (During Recording)",
                                    "Cover Art (During Performance)",
                                    "Cover Art (Video Capture)",
                                    "Cover Art (Fish)",
                                    "Cover Art (Illustration)",
                                    "Cover Art (Band Logotype)",
                                    "Cover Art (Publisher Logotype)"};

// The place in the table is the picture's type, so the order of its entries matters: "cover art
// (front)", in any ASCII case, gives 3.
std::optional<std::uint32_t> ApePictureType(const std::string &key) {
  for (std::uint32_t type = 0; type < sizeof kApePictures / sizeof kApePictures[0]; ++type)
    if (AsciiLower(key) == AsciiLower(kApePictures[type]))
      return type;
  return std::nullopt;
}

std::vector<std::string> SplitAtNuls(const std::string &text) {
  std::vector<std::string> values;
  // `<=` lets an empty text give one empty value, and a text ending in a NUL a last empty one:
  // "a", NUL gives "a" and "".
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t nul = std::min(text.find('\0', at), text.size());
    values.push_back(text.substr(at, nul - at));
    at = nul + 1;
  }
  return values;
}

} // namespace

RecordingTags ApeTags(const std::string &items, std::uint32_t count) {
  RecordingTags tags;
  std::size_t at = 0;
  // Nine bytes are the least an item takes: two four-byte numbers and the NUL ending its key. `at`
  // never passes the size, so the subtraction cannot wrap.
  for (std::uint32_t i = 0; i < count && items.size() - at >= 9; ++i) {
    const unsigned char *h = reinterpret_cast<const unsigned char *>(items.data() + at);
    const std::uint32_t length = Le32(h), flags = Le32(h + 4);
    const std::size_t keyEnd = items.find('\0', at + 8);
    // Compared with what is left, not added to `keyEnd`, so a huge length cannot overflow. The
    // next item is found only through this length, so a bad one ends the walk, keeping the items
    // already read.
    if (keyEnd == std::string::npos || length > items.size() - keyEnd - 1)
      break;
    const std::string key = items.substr(at + 8, keyEnd - at - 8);
    const std::string value = items.substr(keyEnd + 1, length);
    // Moved on before any `continue` below, so a passed-over item is still stepped across. With
    // `at` 0, the key "Title" and a length of 4, `keyEnd` is 13 and the next item starts at 18.
    at = keyEnd + 1 + length;
    const unsigned kind = (flags >> 1) & 0x3; // 0 text, 1 binary, 2 a link
    if (kind == 1) {
      const std::optional<std::uint32_t> type = ApePictureType(key);
      const std::size_t name = value.find('\0');
      // A binary item with another key, or without the NUL after its file name, is dropped.
      if (type && name != std::string::npos) {
        Picture picture;
        picture.type = *type;
        picture.data = value.substr(name + 1);
        picture.mime = MimeOfImage(picture.data);
        picture.description = Utf8OrLatin1(value.substr(0, name));
        tags.pictures.push_back(std::move(picture));
      }
      continue;
    }
    if ((kind != 0 && kind != 2) || !IsValidUtf8(value))
      continue;
    const std::vector<std::string> values = SplitAtNuls(value);
    // A link never fills a field, even under a field's key; a text that OfferText does not take is
    // kept by its key instead.
    const FieldNames *field = kind == 0 ? FieldNamed(key) : nullptr;
    if (field == nullptr || !tags.OfferText(field->field, values))
      tags.OfferNamed(key, values);
  }
  return tags;
}

EndTags ReadEndTags(ByteSource &file) {
  EndTags tags;
  tags.start = file.size();
  // Must come before the APEv2 search, which looks for a tag ending at the `start` this call
  // leaves.
  tags.id3v1 = ReadId3v1(file, tags.start);
  if (const std::optional<ApeTagPlace> ape = ApeTagEndingAt(file, tags.start, kMostTagBytes)) {
    std::string items;
    if (file.GetString(ape->items, ape->itemBytes, items)) {
      tags.ape = ApeTags(items, ape->count);
      // Moved only once the items are read: if that fails, `start` stays behind the APEv2 tag and
      // `ape` stays empty.
      tags.start = ape->start;
    }
  }
  return tags;
}
