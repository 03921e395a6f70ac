#pragma once

#include "audio/ByteSource.h"
#include "tags/Id3v2.h"
#include "tags/RecordingTags.h"

#include <optional>

// The tags of an AIFF or AIFF-C file: an `ID3 ` (or `id3 `) chunk that holds
// an ID3v2 tag, and the NAME, AUTH, `(c) ` and ANNO text chunks.
struct AiffTags {
  std::optional<Id3v2Tag> id3; // the first ID3 chunk's tag, when it holds one
  // What the text chunks say: several chunks of one kind (ANNO most
  // often) are several values.
  RecordingTags text;
};
// The chunks are walked as audio/RiffChunks walks an AIFF's: nothing after a
// chunk that claims more than the file holds, or after an SSND chunk whose
// audio runs to the end of the file, is read. A chunk of more than
// kMostTagBytes is passed over.
AiffTags ReadAiffTags(ByteSource &aiff);
