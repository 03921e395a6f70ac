#include "tags/RiffTags.h"

#include "audio/RiffChunks.h"
#include "tags/Id3v2.h"
#include "tags/TagText.h"

#include <cstdint>
#include <map>

namespace {

// INFO's text says nothing of its encoding: UTF-8 where it is valid UTF-8,
// else the Latin-1 of older writers.
std::string InfoText(const std::string &bytes) {
  return Utf8OrLatin1(TrimmedTagText(bytes));
}

// Each INFO item's text, the first of each id that has text.
std::map<std::string, std::string> InfoItems(const std::string &list) {
  std::map<std::string, std::string> items;
  ByteSource bytes = ByteSource::OfText(list);
  RiffChunks chunks(bytes, 4); // after "INFO"
  while (const std::optional<RiffChunk> item = chunks.Next()) {
    if (!item->fits)
      break;
    const std::string text = InfoText(list.substr(item->bodyAt, item->size));
    if (!text.empty())
      items.emplace(std::string(item->id, sizeof item->id), text);
  }
  return items;
}

// Each field from its own item, else from those read for it, in the
// table's order wherever each is in the list.
void ReadInfo(const std::string &list, TagFields &fields) {
  const std::map<std::string, std::string> items = InfoItems(list);
  for (const FieldNames &names : AllFields())
    for (const char *id : {names.info, names.infoAlso[0], names.infoAlso[1]}) {
      const auto item = id != nullptr ? items.find(id) : items.end();
      if (item != items.end())
        fields.Offer(names.field, item->second);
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
    std::string body;
    if (!wav.GetString(chunk->bodyAt, chunk->size, body))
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
