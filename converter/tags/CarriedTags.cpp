#include "tags/CarriedTags.h"

#include "audio/ByteOrder.h"
#include "audio/FileBytes.h"
#include "audio/RiffChunks.h"
#include "tags/AiffTags.h"
#include "tags/FlacTags.h"
#include "tags/Id3v2.h"
#include "tags/Mp3Tags.h"
#include "tags/RiffTags.h"

#include <algorithm>
#include <vector>

namespace {
// Moved this much at a time, from the end, to make room at the start.
const std::size_t kMoveBytes = 1 << 20;

bool ReadExactly(FileInPlace &file, std::uint64_t offset, char *out, std::size_t count,
                 std::string &failure) {
  while (count > 0) {
    std::size_t got = 0;
    if (!file.ReadAt(offset, out, count, got, failure))
      return false;
    if (got == 0) {
      failure = "The converted file is shorter than it was.";
      return false;
    }
    offset += got;
    out += got;
    count -= got;
  }
  return true;
}

// Puts `bytes` before everything the file holds.
bool InsertAtStart(FileInPlace &file, const std::string &bytes, std::string &failure) {
  const std::uint64_t size = file.Size();
  std::vector<char> block(static_cast<std::size_t>(std::min<std::uint64_t>(kMoveBytes, size)));
  for (std::uint64_t left = size; left > 0;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kMoveBytes, left));
    left -= count;
    if (!ReadExactly(file, left, block.data(), count, failure) ||
        !file.WriteAt(left + bytes.size(), block.data(), count, failure))
      return false;
  }
  return file.WriteAt(0, bytes.data(), bytes.size(), failure);
}

// Adds chunks at the end of a RIFF file, and counts them in its size.
bool AppendChunks(FileInPlace &file, const std::string &chunks, std::string &failure) {
  const std::uint64_t size = file.Size();
  ByteSource bytes = BytesOf(file);
  const RiffHeader riff = ReadRiffHeader(bytes);
  if (!bytes.failure().empty()) {
    failure = bytes.failure();
    return false;
  }
  const std::string pad(size % 2, '\0');
  const std::uint64_t grown = size + pad.size() + chunks.size();
  if (!riff.wave || riff.saidFileSize != size || grown - 8 > 0xFFFFFFFFu)
    return true; // not a whole WAV, or one too large for more: the check says what it is
  const std::string added = pad + chunks;
  if (!file.WriteAt(size, added.data(), added.size(), failure))
    return false;
  std::string newSize;
  PutLe32(newSize, grown - 8);
  return file.WriteAt(4, newSize.data(), newSize.size(), failure);
}

// The pictures of `more` whose type none of `pictures` has.
void AddPicturesOfOtherTypes(std::vector<Picture> &pictures, const std::vector<Picture> &more) {
  const std::size_t own = pictures.size();
  for (const Picture &picture : more) {
    bool taken = false;
    for (std::size_t i = 0; i < own && !taken; ++i)
      taken = pictures[i].type == picture.type;
    if (!taken)
      pictures.push_back(picture);
  }
}

// A FLAC's MP3: its Vorbis comments and PICTURE blocks, then what an ID3v2
// tag in front of it adds.
std::string Id3ForFlac(ByteSource &original) {
  FlacTags flac = ReadFlacTags(original);
  if (flac.id3InFront) {
    flac.comments.FillFrom(flac.id3InFront->fields);
    AddPicturesOfOtherTypes(flac.pictures, Id3v2Pictures(flac.id3InFront->bytes));
  }
  return MakeId3v23(flac.comments, flac.pictures);
}

// An AIFF's MP3: its ID3 chunk, then what its text chunks add. An ID3v2.3
// tag to which they add nothing is carried whole, every frame as it is.
std::string Id3ForAiff(ByteSource &original) {
  AiffTags aiff = ReadAiffTags(original);
  if (!aiff.id3)
    return MakeId3v23(aiff.text);
  const int version = aiff.id3->bytes[3]; // as the tag's header gives it
  if (version == 3 && !aiff.text.AddsTo(aiff.id3->fields))
    return aiff.id3->bytes;
  aiff.id3->fields.FillFrom(aiff.text);
  return MakeId3v23(aiff.id3->fields, Id3v2Pictures(aiff.id3->bytes));
}
} // namespace

CarriedTags TagsToCarry(const std::string &sourceKind, ByteSource &original) {
  CarriedTags carried;
  if (sourceKind == "wav") {
    RiffTags riff = ReadRiffTags(original);
    if (riff.id3) {
      carried.before = std::move(*riff.id3);
    } else {
      riff.info.FillFrom(riff.bext);
      carried.before = MakeId3v23(riff.info);
    }
  } else if (sourceKind == "flac") {
    carried.before = Id3ForFlac(original);
  } else if (sourceKind == "aiff") {
    carried.before = Id3ForAiff(original);
  } else if (sourceKind == "mp3") {
    const Mp3Tags mp3 = ReadMp3Tags(original);
    carried.after = MakeInfoChunk(mp3.fields);
    const std::string tag = mp3.id3 ? *mp3.id3 : MakeId3v23(mp3.fields);
    if (!tag.empty())
      carried.after += MakeId3Chunk(tag);
  }
  return carried;
}

bool PutTags(FileInPlace &result, const CarriedTags &tags, std::string &failure) {
  if (!tags.before.empty() && !InsertAtStart(result, tags.before, failure))
    return false;
  if (!tags.after.empty() && !AppendChunks(result, tags.after, failure))
    return false;
  return true;
}
