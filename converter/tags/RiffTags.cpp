#include "tags/RiffTags.h"

#include "audio/RiffChunks.h"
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
  ByteSource bytes = ByteSource::OfText(list);
  RiffChunks items(bytes, 4); // after "INFO"
  while (const std::optional<RiffChunk> item = items.Next()) {
    if (!item->fits)
      break;
    const std::string text = InfoText(list.substr(item->bodyAt, item->size));
    for (const FieldNames &names : AllFields()) {
      if (names.info != nullptr && item->Is(names.info))
        fields.Offer(names.field, text);
      for (const char *also : names.infoAlso)
        if (also != nullptr && item->Is(also))
          fields.Offer(names.field, text);
    }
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
  if (!ReadRiffHeader(wav).wave)
    return tags;
  RiffChunks chunks(wav, kFirstChunkAt);
  while (const std::optional<RiffChunk> chunk = chunks.Next()) {
    const bool wanted =
        chunk->Is("LIST") || chunk->Is("id3 ") || chunk->Is("ID3 ") || chunk->Is("bext");
    if (!wanted || !chunk->fits || chunk->size > kMostTagBytes)
      continue;
    std::string body(chunk->size, '\0');
    if (chunk->size > 0 &&
        !wav.Get(chunk->bodyAt, chunk->size, reinterpret_cast<unsigned char *>(&body[0])))
      break;
    if (chunk->Is("LIST") && body.compare(0, 4, "INFO") == 0) {
      ReadInfo(body, tags.info);
    } else if (chunk->Is("bext")) {
      ReadBext(body, tags.bext);
    } else if (!chunk->Is("LIST") && !tags.id3) {
      ByteSource bytes = ByteSource::OfText(body);
      if (std::optional<Id3v2Tag> tag = ReadId3v2At(bytes, 0))
        tags.id3 = std::move(tag->bytes);
    }
  }
  return tags;
}

std::string MakeInfoChunk(const TagFields &fields) {
  std::string items;
  for (const FieldNames &names : AllFields()) {
    const std::string &text = fields[names.field];
    if (names.info != nullptr && !text.empty())
      items += MakeChunk(names.info, text + '\0');
  }
  return items.empty() ? "" : MakeChunk("LIST", "INFO" + items);
}

std::string MakeId3Chunk(const std::string &tag) {
  return MakeChunk("id3 ", tag);
}
