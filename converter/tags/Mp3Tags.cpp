#include "tags/Mp3Tags.h"

#include "audio/Id3Places.h"

#include <optional>

void Mp3Tags::Add(Id3v2Tag tag) {
  if (!first)
    first = std::move(tag);
  else
    others.push_back(std::move(tag.tags));
}

Mp3Tags ReadMp3Tags(ByteSource &mp3) {
  Mp3Tags tags;
  std::uint64_t at = 0;
  // Bounded: back-to-back empty tags would otherwise be read one by one
  // through the whole file.
  for (int leading = 0; leading < kMostLeadingId3v2Tags; ++leading) {
    std::optional<Id3v2Tag> tag = ReadId3v2At(mp3, at);
    if (!tag)
      break;
    at += tag->bytes.size();
    tags.Add(std::move(*tag));
  }
  EndTags end = ReadEndTags(mp3);
  if (std::optional<Id3v2Tag> appended = ReadId3v2EndingAt(mp3, end.start))
    tags.Add(std::move(*appended));
  tags.others.push_back(std::move(end.ape));
  tags.others.push_back(std::move(end.id3v1));
  return tags;
}
