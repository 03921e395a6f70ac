#pragma once

#include "audio/ByteSource.h"
#include "tags/RecordingTags.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ID3v2 tags, versions 2.2, 2.3 and 2.4, as MP3 files hold them at their
// start (and, for 2.4, appended with a footer), and as WAV and AIFF files
// hold them in an `id3 ` chunk. Their headers are read as audio/Id3Places
// reads them.

// A tag larger than this is not carried: no tag of a song is so large, and
// the converted file is not to be held up by one.
inline constexpr std::uint64_t kMostTagBytes = 16u << 20;

struct Id3v2Tag {
  std::string bytes;  // the whole tag as the file holds it: header, frames, padding, footer
  int version = 0;    // 2, 3 or 4, as its header gives it
  RecordingTags tags; // what its frames say
};

// The tag whose header is at `offset`, when it lies wholly in the file and is
// no larger than kMostTagBytes.
std::optional<Id3v2Tag> ReadId3v2At(ByteSource &file, std::uint64_t offset);
// The ID3v2.4 tag whose footer ends at `end`, if one does.
std::optional<Id3v2Tag> ReadId3v2EndingAt(ByteSource &file, std::uint64_t end);
// What the frames of a whole tag held in memory say. Frames that cannot be
// read (cut short, compressed, encrypted) are passed over, and the reading
// stops at the first one that runs past the tag.
//
// Each text frame of a field gives its values (ID3v2.4's several, each
// after the other's end); the date is TDRC's, else TYER's with TDAT's day
// and TIME's time, else TDRL's (the release); TCON's genres are names. A
// comment and lyrics are the COMM and USLT frames without a description. A
// TXXX frame whose description is a field's name (ffmpeg's "comment") gives
// that field where no frame of its own does; every other TXXX frame, and
// each text frame of no field, is kept by its name. Pictures are APIC (PIC
// in 2.2) frames; other frames are kept where ID3v2.3 can hold them.
RecordingTags Id3v2Fields(const std::string &tag);
// The pictures of a whole tag held in memory, read as its fields are.
std::vector<Picture> Id3v2Pictures(const std::string &tag);
