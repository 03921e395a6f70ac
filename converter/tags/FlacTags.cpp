#include "tags/FlacTags.h"

#include "audio/ByteOrder.h"
#include "audio/FlacBlocks.h"
#include "tags/TagText.h"
#include "text/AsciiCase.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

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

// What flac notes of the channels of the WAV it was made from: the FLAC's
// own audio, not the recording's tags, and nothing an MP3 has.
const char kChannelMask[] = "waveformatextensible_channel_mask";

// The pictures that Vorbis comments hold, which are not text: a FLAC
// PICTURE block in base64 (METADATA_BLOCK_PICTURE), and the older COVERART,
// an image's bytes in base64, of the MIME type COVERARTMIME gives.
const char kBlockPicture[] = "metadata_block_picture";
const char kCoverArt[] = "coverart";
const char kCoverArtMime[] = "coverartmime";

// The bytes of base64 text (padded or not, line breaks passed over); none
// where it holds anything else.
std::optional<std::string> Base64Decoded(const std::string &text) {
  std::string bytes;
  std::uint32_t bits = 0;
  int held = 0;
  std::size_t padding = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '=') {
      ++padding;
      continue;
    } else if (c == '\r' || c == '\n')
      continue;
    if (value < 0 || padding > 0)
      return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  return bytes;
}

// Each comment's values by its name in lower case (names are ASCII, of any
// case), in the order of the block, with the name as first written.
struct Comment {
  std::string name;
  std::vector<std::string> values;
  bool used = false;
};
std::vector<Comment> Comments(BlockReader &reader, std::vector<Picture> *pictures) {
  std::vector<Comment> comments;
  const std::optional<std::uint32_t> count = reader.Number(kLittleEndian);
  for (std::uint32_t i = 0; count && i < *count; ++i) {
    const std::optional<std::string> comment = reader.Counted(kLittleEndian);
    if (!comment)
      break; // runs past the block: nothing after it can be found
    const std::size_t equals = comment->find('=');
    if (equals == std::string::npos)
      continue;
    const std::string name = comment->substr(0, equals);
    if (pictures != nullptr && AsciiLower(name) == kBlockPicture) {
      const std::optional<std::string> block = Base64Decoded(comment->substr(equals + 1));
      if (std::optional<Picture> picture = block ? FlacPicture(*block) : std::nullopt)
        pictures->push_back(std::move(*picture));
      continue;
    }
    if (pictures != nullptr && AsciiLower(name) == kCoverArt) {
      if (std::optional<std::string> bytes = Base64Decoded(comment->substr(equals + 1))) {
        Picture picture;
        picture.type = 3; // a front cover: COVERART says nothing else
        picture.data = std::move(*bytes);
        pictures->push_back(std::move(picture));
      }
      continue;
    }
    // Up to a NUL, which ends a text in the ID3v2 frames and INFO items it
    // is written into.
    const std::string value = TrimmedTagText(Utf8OrLatin1(comment->substr(equals + 1)));
    if (value.empty() || AsciiLower(name) == kChannelMask)
      continue;
    auto held = std::find_if(comments.begin(), comments.end(), [&](const Comment &other) {
      return AsciiLower(other.name) == AsciiLower(name);
    });
    if (held == comments.end())
      comments.push_back({name, {value}});
    else
      held->values.push_back(value);
  }
  // COVERART's MIME type, from COVERARTMIME where it gives one.
  const auto mime = std::find_if(comments.begin(), comments.end(), [](const Comment &comment) {
    return AsciiLower(comment.name) == kCoverArtMime;
  });
  if (pictures != nullptr) {
    for (Picture &picture : *pictures)
      if (picture.mime.empty())
        picture.mime = mime != comments.end() ? mime->values.front() : MimeOfImage(picture.data);
    if (mime != comments.end())
      comments.erase(mime);
  }
  return comments;
}

Comment *Find(std::vector<Comment> &comments, const char *name) {
  for (Comment &comment : comments)
    if (name != nullptr && AsciiLower(comment.name) == AsciiLower(name))
      return &comment;
  return nullptr;
}

// A number of a total ("3" and a total of "12" make ID3v2's "3/12"), the
// total taken with it; the number alone where it has a total of its own.
std::string OfTotal(std::vector<Comment> &comments, const char *number,
                    std::initializer_list<const char *> totals) {
  Comment *of = Find(comments, number);
  if (of == nullptr)
    return "";
  of->used = true;
  for (const char *name : totals) {
    Comment *total = Find(comments, name);
    if (total != nullptr && of->values.front().find('/') == std::string::npos) {
      total->used = true;
      return of->values.front() + "/" + total->values.front();
    }
  }
  of->used = of->values.size() == 1;
  return of->values.size() == 1 ? of->values.front() : "";
}

} // namespace

RecordingTags VorbisCommentFields(const std::string &block, std::string *vendor,
                                  bool withPictures) {
  RecordingTags fields;
  BlockReader reader(block);
  const std::optional<std::string> vendorString = reader.Counted(kLittleEndian);
  if (!vendorString)
    return fields;
  if (vendor != nullptr)
    *vendor = Utf8OrLatin1(*vendorString);
  std::vector<Comment> comments = Comments(reader, withPictures ? &fields.pictures : nullptr);
  fields.Offer(Field::Track, OfTotal(comments, "TRACKNUMBER", {"TRACKTOTAL", "TOTALTRACKS"}));
  fields.Offer(Field::Disc, OfTotal(comments, "DISCNUMBER", {"DISCTOTAL", "TOTALDISCS"}));
  for (const FieldNames &names : AllFields())
    for (const char *name : names.names) {
      Comment *comment = Find(comments, name);
      if (comment != nullptr && !comment->used && fields.OfferText(names.field, comment->values))
        comment->used = true;
    }
  for (const Comment &comment : comments)
    if (!comment.used)
      fields.OfferNamed(comment.name, comment.values);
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
