#pragma once

#include "audio/ByteSource.h"
#include "tags/TagFields.h"

#include <optional>
#include <string>

// The tags of an MP3 file: ID3v2 tags at its start (one, or up to
// kMostLeadingId3v2Tags one after another), an ID3v2.4 tag appended with its
// footer, an APEv2 tag and an ID3v1 tag at its end.
struct Mp3Tags {
  std::optional<std::string> id3; // the first ID3v2 tag, whole
  // What they say, each field from the first that has it: the ID3v2 tags,
  // then APEv2, then ID3v1.
  TagFields fields;
};
Mp3Tags ReadMp3Tags(ByteSource &mp3);
