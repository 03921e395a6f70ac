#include "tags/RiffTags.h"

#include "audio/ByteOrder.h"
#include "tags/Id3v2.h"
#include "tags/TagText.h"

#include <cstdint>

namespace {

// INFO's text says nothing of its encoding: UTF-8 where it is valid UTF-8,
// else the Latin-1 of older writers.
std::string InfoText(const std::string &bytes) {
  const std::string text = TrimmedTagText(bytes);
  return IsValidUtf8(text) ? text : Utf8FromLatin1(text);
}

void ReadInfo(const std::string &list, TagFields &fields) {
  for (std::size_t at = 4; at + 8 <= list.size();) {
    const unsigned char *h = reinterpret_cast<const unsigned char *>(list.data() + at);
    const std::uint32_t size = Le32(h + 4);
    if (size > list.size() - at - 8)
      break;
    const std::string text = InfoText(list.substr(at + 8, size));
    for (const FieldNames &names : AllFields()) {
      if (names.info != nullptr && HasTag(h, names.info))
        fields.Offer(names.field, text);
      for (const char *also : names.infoAlso)
        if (also != nullptr && HasTag(h, also))
          fields.Offer(names.field, text);
    }
    at += 8 + size + (size & 1);
  }
}

void ReadBext(const std::string &bext, TagFields &fields) {
  // Description[256], Originator[32], OriginatorReference[32],
  // OriginationDate[10] ("yyyy-mm-dd"), ...: ASCII.
  fields.Offer(Field::Comment, InfoText(bext.substr(0, 256)));
  if (bext.size() >= 330)
    fields.Offer(Field::Year, YearOf(bext.substr(320, 10)));
}
} // namespace

RiffTags ReadRiffTags(ByteSource &wav) {
  RiffTags tags;
  unsigned char riff[12];
  if (!wav.Get(0, 12, riff) || !HasTag(riff, "RIFF") || !HasTag(riff + 8, "WAVE"))
    return tags;
  for (std::uint64_t at = 12; at + 8 <= wav.size();) {
    unsigned char h[8];
    if (!wav.Get(at, 8, h))
      break;
    const std::uint32_t size = Le32(h + 4);
    if (size > wav.size() - at - 8)
      break; // claims more than the file holds: nothing of it, or after it, is read
    const bool wanted =
        HasTag(h, "LIST") || HasTag(h, "id3 ") || HasTag(h, "ID3 ") || HasTag(h, "bext");
    if (wanted && size <= kMostTagBytes) {
      std::string body(size, '\0');
      if (size > 0 && !wav.Get(at + 8, size, reinterpret_cast<unsigned char *>(&body[0])))
        break;
      if (HasTag(h, "LIST") && body.compare(0, 4, "INFO") == 0) {
        ReadInfo(body, tags.info);
      } else if (HasTag(h, "bext")) {
        ReadBext(body, tags.bext);
      } else if (!HasTag(h, "LIST") && !tags.id3) {
        ByteSource chunk = ByteSource::OfText(body);
        if (std::optional<Id3v2Tag> tag = ReadId3v2At(chunk, 0))
          tags.id3 = std::move(tag->bytes);
      }
    }
    at += 8 + static_cast<std::uint64_t>(size) + (size & 1);
  }
  return tags;
}

std::string MakeInfoChunk(const TagFields &fields) {
  std::string body = "INFO";
  for (const FieldNames &names : AllFields()) {
    const std::string &text = fields[names.field];
    if (names.info == nullptr || text.empty())
      continue;
    body += names.info;
    PutLe32(body, text.size() + 1);
    body += text;
    body += '\0';
    if ((text.size() + 1) % 2 == 1)
      body += '\0';
  }
  if (body.size() == 4)
    return "";
  std::string chunk = "LIST";
  PutLe32(chunk, body.size());
  return chunk + body;
}

std::string MakeId3Chunk(const std::string &tag) {
  std::string chunk = "id3 ";
  PutLe32(chunk, tag.size());
  chunk += tag;
  if (tag.size() % 2 == 1)
    chunk += '\0';
  return chunk;
}
