#pragma once

#include "tags/RecordingTags.h"

#include <string>

// The one tag the program writes: ID3v2.3, the version that every reader
// reads (id3lib and Windows Explorer before Windows 10 read no other).
//
// Each field is its frame (TIT2, TPE1, ...); several values of a text
// frame are joined with "/", as the standard separates several artists,
// composers and lyricists, and as mutagen and id3lib write several values
// of any frame into ID3v2.3; several comments or lyrics, with a line end,
// which their text may hold. The date is TYER, with TDAT's day and month
// ("1403") and TIME's hour and minute ("1020") where they are known. Text
// frames of no field are kept by their id, and named fields are TXXX
// frames of that description (REPLAYGAIN_TRACK_GAIN as players read it).
// The frames kept as they are follow, then the pictures, an APIC frame
// each, their bytes as they are. Each frame's text is Latin-1 where it is
// all Latin-1, else UTF-16 with a byte-order mark.
//
// Empty when there is nothing to write. A frame kept as it is or a picture
// that would make the tag larger than kMostTagBytes is left out; text
// larger than that makes no tag.
std::string MakeId3v23(const RecordingTags &tags);
