#include "tags/AiffTags.h"

#include "audio/RiffChunks.h"
#include "tags/TagText.h"

#include <string>
#include <vector>

namespace {
// The field of a text chunk, if it is one.
const FieldNames *FieldOfChunk(const RiffChunk &chunk) {
  for (const FieldNames &names : AllFields())
    if (names.aiff != nullptr && chunk.Is(names.aiff))
      return &names;
  return nullptr;
}
} // namespace

AiffTags ReadAiffTags(ByteSource &aiff) {
  AiffTags tags;
  std::vector<std::vector<std::string>> texts(kFieldCount);
  if (!ReadAiffHeader(aiff).aiff)
    return tags;
  RiffChunks chunks(aiff, kFirstChunkAt, kAiffForm);
  while (const std::optional<RiffChunk> chunk = chunks.Next()) {
    const FieldNames *text = FieldOfChunk(*chunk);
    const bool id3 = (chunk->Is("ID3 ") || chunk->Is("id3 ")) && !tags.id3;
    if ((text == nullptr && !id3) || !chunk->fits || chunk->size > kMostTagBytes)
      continue;
    std::string body;
    if (!aiff.GetString(chunk->bodyAt, chunk->size, body))
      break;
    if (text != nullptr) {
      // Text of 7-bit ASCII, as AIFF has it; others' UTF-8 or Latin-1.
      texts[static_cast<std::size_t>(text->field)].push_back(Utf8OrLatin1(TrimmedTagText(body)));
    } else {
      ByteSource bytes = ByteSource::OfText(body);
      tags.id3 = ReadId3v2At(bytes, 0);
    }
  }
  for (const FieldNames &names : AllFields())
    tags.text.OfferText(names.field, texts[static_cast<std::size_t>(names.field)]);
  return tags;
}
