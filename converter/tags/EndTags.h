#pragma once

#include "audio/ByteSource.h"
#include "tags/RecordingTags.h"

#include <cstdint>
#include <string>

// The tags that end a file: an ID3v1 tag last, and an APEv2 tag before it
// (or last), as MP3s, Monkey's Audio and WavPack files carry them.
struct EndTags {
  RecordingTags ape;
  RecordingTags id3v1;
  // Where they start: the end of what they follow (the file's size when it
  // ends in neither).
  std::uint64_t start = 0;
};
EndTags ReadEndTags(ByteSource &file);

// The APEv2 tag's items: text items (UTF-8, several values between NULs),
// each the field its key names, else kept by its key; links (an item that
// names a file) kept by their key; the binary "Cover Art (Front)" and its
// kind as pictures (a file name, a NUL, the image's bytes), their MIME type
// from their bytes' start.
RecordingTags ApeTags(const std::string &items, std::uint32_t count);
