#include "tags/CarriedTags.h"

#include "audio/ByteOrder.h"
#include "audio/FileBytes.h"
#include "audio/RiffChunks.h"
#include "tags/AiffTags.h"
#include "tags/AsfTags.h"
#include "tags/EndTags.h"
#include "tags/FlacTags.h"
#include "tags/Id3v2.h"
#include "tags/Id3v23.h"
#include "tags/Mp3Tags.h"
#include "tags/Mp4Tags.h"
#include "tags/OggTags.h"
#include "tags/RiffTags.h"

#include <algorithm>
#include <optional>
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

// What a recording's tags say, from its tag of highest precedence and then
// from the later sources, and whether they added to that tag.
struct Merged {
  RecordingTags tags;
  bool added = false;
};
Merged Merge(const std::optional<Id3v2Tag> &first,
             const std::vector<const RecordingTags *> &later) {
  Merged merged;
  if (first)
    merged.tags = first->tags;
  for (const RecordingTags *tags : later)
    merged.added = merged.tags.FillFrom(*tags) || merged.added;
  return merged;
}

// Their ID3v2.3 tag: `first` whole, every frame as it is, where it is
// ID3v2.3 already and the later sources add nothing; else a tag the
// program writes of them all.
std::string Id3v23Of(const std::optional<Id3v2Tag> &first, const Merged &merged) {
  if (first && first->version == 3 && !merged.added)
    return first->bytes;
  return MakeId3v23(merged.tags);
}

// A FLAC's MP3: its Vorbis comments and PICTURE blocks, then what an ID3v2
// tag in front of it adds.
std::string Id3ForFlac(ByteSource &original) {
  FlacTags flac = ReadFlacTags(original);
  RecordingTags merged = std::move(flac.comments);
  merged.pictures = std::move(flac.pictures);
  if (flac.id3InFront)
    merged.FillFrom(flac.id3InFront->tags);
  return MakeId3v23(merged);
}
} // namespace

CarriedTags TagsOfWav(ByteSource &original) {
  const RiffTags riff = ReadRiffTags(original);
  CarriedTags carried;
  carried.before = Id3v23Of(riff.id3, Merge(riff.id3, {&riff.info, &riff.bext}));
  return carried;
}

CarriedTags TagsOfFlac(ByteSource &original) {
  CarriedTags carried;
  carried.before = Id3ForFlac(original);
  return carried;
}

CarriedTags TagsOfAiff(ByteSource &original) {
  const AiffTags aiff = ReadAiffTags(original);
  CarriedTags carried;
  carried.before = Id3v23Of(aiff.id3, Merge(aiff.id3, {&aiff.text}));
  return carried;
}

CarriedTags TagsOfMp4(ByteSource &original) {
  CarriedTags carried;
  carried.before = MakeId3v23(ReadMp4Tags(original));
  return carried;
}

CarriedTags TagsOfOgg(ByteSource &original) {
  CarriedTags carried;
  carried.before = MakeId3v23(ReadOggTags(original));
  return carried;
}

CarriedTags TagsOfAsf(ByteSource &original) {
  CarriedTags carried;
  carried.before = MakeId3v23(ReadAsfTags(original));
  return carried;
}

namespace {
// An MP3's tags, or an ADTS stream's, which are an MP3's: merged in their order.
Merged MergedMp3Tags(const Mp3Tags &mp3) {
  std::vector<const RecordingTags *> later;
  for (const RecordingTags &tags : mp3.others)
    later.push_back(&tags);
  return Merge(mp3.first, later);
}
} // namespace

CarriedTags TagsOfAdts(ByteSource &original) {
  const Mp3Tags adts = ReadMp3Tags(original);
  CarriedTags carried;
  carried.before = Id3v23Of(adts.first, MergedMp3Tags(adts));
  return carried;
}

CarriedTags TagsOfMp3(ByteSource &original) {
  const Mp3Tags mp3 = ReadMp3Tags(original);
  const Merged merged = MergedMp3Tags(mp3);
  CarriedTags carried;
  carried.after = MakeInfoChunk(merged.tags);
  const std::string tag = Id3v23Of(mp3.first, merged);
  if (!tag.empty())
    carried.after += MakeId3Chunk(tag);
  return carried;
}

CarriedTags TagsOfApeOrWavPack(ByteSource &original) {
  EndTags end = ReadEndTags(original);
  RecordingTags merged = std::move(end.ape);
  merged.FillFrom(end.id3v1);
  if (const std::optional<Id3v2Tag> inFront = ReadId3v2At(original, 0))
    merged.FillFrom(inFront->tags);
  CarriedTags carried;
  carried.before = MakeId3v23(merged);
  return carried;
}

bool PutTags(FileInPlace &result, const CarriedTags &tags, std::string &failure) {
  if (!tags.before.empty() && !InsertAtStart(result, tags.before, failure))
    return false;
  if (!tags.after.empty() && !AppendChunks(result, tags.after, failure))
    return false;
  return true;
}
