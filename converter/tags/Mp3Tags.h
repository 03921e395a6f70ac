#pragma once

#include "audio/ByteSource.h"
#include "tags/EndTags.h"
#include "tags/Id3v2.h"
#include "tags/RecordingTags.h"

#include <optional>
#include <vector>

// The tags of an MP3 file: ID3v2 tags at its start (one, or up to
// kMostLeadingId3v2Tags one after another), an ID3v2.4 tag appended with its
// footer, an APEv2 tag and an ID3v1 tag at its end.
struct Mp3Tags {
  std::optional<Id3v2Tag> first; // the first ID3v2 tag
  // The others, in the order they are taken after the first one: the later
  // ID3v2 tags (at the start, then the appended one), then APEv2, then
  // ID3v1.
  std::vector<RecordingTags> others;

  // An ID3v2 tag found: the first, else the next of the others.
  void Add(Id3v2Tag tag);
};
Mp3Tags ReadMp3Tags(ByteSource &mp3);
