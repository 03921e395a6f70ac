#include "tags/FlacTags.h"

#include "audio/ByteOrder.h"
#include "audio/FlacBlocks.h"
#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <cstdint>
#include <map>

namespace {

// Reads a block's body from its start, as its lengths say, never past its end.
class BlockReader {
public:
  explicit BlockReader(const std::string &block) : block_(block) {}
  std::optional<std::uint32_t> Number(bool bigEndian) {
    if (block_.size() - at_ < 4)
      return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(block_.data() + at_);
    at_ += 4;
    return bigEndian ? Be32(p) : Le32(p);
  }
  // The `count` bytes that follow; none when fewer are left.
  std::optional<std::string> Bytes(std::uint64_t count) {
    if (count > block_.size() - at_)
      return std::nullopt;
    const std::string bytes = block_.substr(at_, static_cast<std::size_t>(count));
    at_ += bytes.size();
    return bytes;
  }
  // A little- or big-endian length, and that many bytes.
  std::optional<std::string> Counted(bool bigEndian) {
    const std::optional<std::uint32_t> count = Number(bigEndian);
    return count ? Bytes(*count) : std::nullopt;
  }

private:
  const std::string &block_;
  std::size_t at_ = 0;
};

const bool kLittleEndian = false, kBigEndian = true;

// Each comment's value by its name in lower case (names are ASCII, of any
// case), the first of each name that has text.
std::map<std::string, std::string> Comments(BlockReader &reader) {
  std::map<std::string, std::string> comments;
  const std::optional<std::uint32_t> count = reader.Number(kLittleEndian);
  for (std::uint32_t i = 0; count && i < *count; ++i) {
    const std::optional<std::string> comment = reader.Counted(kLittleEndian);
    if (!comment)
      break; // runs past the block: nothing after it can be found
    const std::size_t equals = comment->find('=');
    if (equals == std::string::npos)
      continue;
    const std::string value = TrimmedTagText(Utf8OrLatin1(comment->substr(equals + 1)));
    if (!value.empty())
      comments.emplace(AsciiLower(comment->substr(0, equals)), value);
  }
  return comments;
}

// "3" and a total of "12" make ID3v2's "3/12".
std::string TrackOf(const std::map<std::string, std::string> &comments) {
  const auto track = comments.find("tracknumber");
  if (track == comments.end())
    return "";
  for (const char *name : {"tracktotal", "totaltracks"}) {
    const auto total = comments.find(name);
    if (total != comments.end() && track->second.find('/') == std::string::npos)
      return track->second + "/" + total->second;
  }
  return track->second;
}

} // namespace

TagFields VorbisCommentFields(const std::string &block, std::string *vendor) {
  TagFields fields;
  BlockReader reader(block);
  const std::optional<std::string> vendorString = reader.Counted(kLittleEndian);
  if (!vendorString)
    return fields;
  if (vendor != nullptr)
    *vendor = Utf8OrLatin1(*vendorString);
  const std::map<std::string, std::string> comments = Comments(reader);
  fields.Offer(Field::Track, TrackOf(comments));
  for (const FieldNames &names : AllFields())
    for (const char *name : names.vorbis) {
      const auto comment = name != nullptr ? comments.find(AsciiLower(name)) : comments.end();
      if (comment != comments.end())
        fields.Offer(names.field, comment->second);
    }
  return fields;
}

std::optional<Picture> FlacPicture(const std::string &block) {
  BlockReader reader(block);
  Picture picture;
  const std::optional<std::uint32_t> type = reader.Number(kBigEndian);
  const std::optional<std::string> mime = reader.Counted(kBigEndian);
  const std::optional<std::string> description = reader.Counted(kBigEndian);
  const std::optional<std::uint32_t> width = reader.Number(kBigEndian),
                                     height = reader.Number(kBigEndian),
                                     depth = reader.Number(kBigEndian),
                                     colours = reader.Number(kBigEndian);
  const std::optional<std::string> data = reader.Counted(kBigEndian);
  if (!type || !mime || !description || !width || !height || !depth || !colours || !data)
    return std::nullopt;
  picture.type = *type;
  picture.width = *width;
  picture.height = *height;
  picture.depth = *depth;
  picture.colours = *colours;
  picture.mime = *mime;
  picture.description = Utf8OrLatin1(*description);
  picture.data = *data;
  return picture;
}

FlacTags ReadFlacTags(ByteSource &flac) {
  FlacTags tags;
  const std::optional<std::uint64_t> streamAt = FlacStreamAt(flac);
  if (!streamAt)
    return tags;
  if (*streamAt > 0)
    tags.id3InFront = ReadId3v2At(flac, 0);
  bool haveComments = false;
  std::uint64_t pictureBytes = 0;
  FlacBlocks blocks(flac, *streamAt);
  while (const std::optional<FlacBlock> block = blocks.Next()) {
    const bool comments = block->Is(FlacBlockType::VorbisComment) && !haveComments;
    const bool picture = block->Is(FlacBlockType::Picture) && pictureBytes < kMostTagBytes;
    if (!block->fits || (!comments && !picture))
      continue;
    std::string body;
    if (!flac.GetString(block->bodyAt, block->size, body))
      break;
    if (comments) {
      tags.comments = VorbisCommentFields(body, &tags.vendor);
      haveComments = true;
    } else if (std::optional<Picture> read = FlacPicture(body)) {
      pictureBytes += read->data.size();
      tags.pictures.push_back(std::move(*read));
    }
  }
  return tags;
}
