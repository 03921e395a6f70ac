#pragma once

#include "audio/ByteSource.h"
#include "tags/TagFields.h"

#include <optional>
#include <string>

// The tags of a WAV file: a LIST INFO chunk, an `id3 ` (or `ID3 `) chunk that
// holds an ID3v2 tag, and a Broadcast Wave `bext` chunk's description.

struct RiffTags {
  std::optional<std::string> id3; // the whole ID3v2 tag of an id3 chunk, when it holds one
  TagFields info;                 // what LIST INFO says
  TagFields bext;                 // the description as a comment, and the year it was made
};
// The chunks are walked as audio/RiffChunks walks them: nothing after a
// chunk that claims more than the file holds, or after a data chunk whose
// audio runs to the end of the file, is read. A chunk of more than
// kMostTagBytes is passed over.
RiffTags ReadRiffTags(ByteSource &wav);

// A LIST INFO chunk of the fields, their text in UTF-8; empty when none has
// text.
std::string MakeInfoChunk(const TagFields &fields);
// An `id3 ` chunk holding the tag.
std::string MakeId3Chunk(const std::string &tag);
