#pragma once

#include "audio/ByteSource.h"
#include "tags/Id3v2.h"
#include "tags/RecordingTags.h"

#include <optional>
#include <string>

// The tags of a WAV file: a LIST INFO chunk, an `id3 ` (or `ID3 `) chunk that
// holds an ID3v2 tag, and a Broadcast Wave `bext` chunk.

// The name INFO's ISRC item (RIFF's "source": who supplied the recording,
// not its ISRC code) is kept by.
inline constexpr char kInfoSourceName[] = "Source";

struct RiffTags {
  std::optional<Id3v2Tag> id3; // the first id3 chunk's tag, when it holds one
  // What LIST INFO says: each field from its own item, else from those read
  // for it (the table's order, wherever each is in the list); several items
  // of one id are several values; an item of no field, or one that another
  // item of its field came before, is kept by its id. Text is UTF-8 where
  // it is valid UTF-8, else Windows-1252.
  RecordingTags info;
  // What bext says: its description as the comment, its originator as who
  // encoded it (as ffmpeg reads it), its origination date and time as the
  // date; its originator's reference, a time reference other than 0, a
  // UMID other than zeros (in hexadecimal) and its coding history kept by
  // ffmpeg's names for them ("originator_reference", "time_reference",
  // "umid", "coding_history").
  RecordingTags bext;
};
// The chunks are walked as audio/RiffChunks walks them: nothing after a
// chunk that claims more than the file holds, or after a data chunk whose
// audio runs to the end of the file, is read. A chunk of more than
// kMostTagBytes is passed over.
RiffTags ReadRiffTags(ByteSource &wav);
// What a Broadcast Wave chunk's body says, as above.
RecordingTags BextTags(const std::string &bext);

// A LIST INFO chunk of the fields that INFO has an item for, and of the
// named fields that are INFO items (an id of "I" and three capitals or
// digits); empty when none has text. Several values are joined with "; ".
// Each item's text is Windows-1252 where all of it is, as Windows Explorer,
// exiftool and mediainfo read INFO, else UTF-8, as ffmpeg reads it. A genre
// that would read as ID3v1's numbers ("(7)") is written after a second
// bracket ("((7)"), as ID3v2 writes it and as it is read back.
std::string MakeInfoChunk(const RecordingTags &tags);
// An `id3 ` chunk holding the tag.
std::string MakeId3Chunk(const std::string &tag);
