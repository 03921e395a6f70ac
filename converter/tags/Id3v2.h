#pragma once

#include "audio/ByteSource.h"
#include "tags/TagFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ID3v2 tags, versions 2.2, 2.3 and 2.4, as MP3 files hold them at their
// start (and, for 2.4, appended with a footer), and as WAV files hold them
// in an `id3 ` chunk. Their headers are read as audio/Id3Places reads them.

// A tag larger than this is not carried: no tag of a song is so large, and
// the converted file is not to be held up by one.
inline constexpr std::uint64_t kMostTagBytes = 16u << 20;

struct Id3v2Tag {
  std::string bytes; // the whole tag as the file holds it: header, frames, padding, footer
  TagFields fields;  // what the frames that could be read say
};

// The tag whose header is at `offset`, when it lies wholly in the file and is
// no larger than kMostTagBytes.
std::optional<Id3v2Tag> ReadId3v2At(ByteSource &file, std::uint64_t offset);
// The ID3v2.4 tag whose footer ends at `end`, if one does.
std::optional<Id3v2Tag> ReadId3v2EndingAt(ByteSource &file, std::uint64_t end);
// What the frames of a whole tag held in memory say. Frames that cannot be
// read (cut short, compressed, encrypted) are passed over, and the reading
// stops at the first one that runs past the tag.
TagFields Id3v2Fields(const std::string &tag);
// The pictures of a whole tag held in memory (APIC frames, PIC in 2.2), read
// as its fields are.
std::vector<Picture> Id3v2Pictures(const std::string &tag);

// An ID3v2.3 tag of the fields, their text in UTF-16 with a byte-order mark,
// as Windows Explorer and players read it, and of the pictures, an APIC
// frame each, their bytes as they are; empty when no field has text and
// there is no picture. A picture that would make the tag larger than
// kMostTagBytes is left out.
std::string MakeId3v23(const TagFields &fields, const std::vector<Picture> &pictures = {});
