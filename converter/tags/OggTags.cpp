#include "tags/OggTags.h"

#include "audio/OggHeader.h"
#include "audio/OggPages.h"
#include "tags/FlacTags.h"
#include "tags/Id3v2.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {
// A FLAC stream's metadata packets after its first: a block's header (its
// type, with the last block's flag, and its size in three bytes) and body.
const unsigned char kLastBlockFlag = 0x80;
const unsigned char kVorbisCommentBlock = 4;
const unsigned char kPictureBlock = 6;
const std::size_t kBlockHeaderBytes = 4;

RecordingTags FlacStreamTags(OggPackets &packets) {
  RecordingTags tags;
  bool haveComments = false;
  std::uint64_t pictureBytes = 0;
  std::vector<Picture> pictures;
  while (const std::optional<OggPackets::Packet> packet = packets.Next()) {
    const std::string &bytes = packet->bytes;
    if (packet->tooLarge)
      continue;
    if (bytes.size() < kBlockHeaderBytes || static_cast<unsigned char>(bytes[0]) == 0xFF)
      break; // an audio frame: the metadata has ended
    const unsigned char type = static_cast<unsigned char>(bytes[0]) & 0x7F;
    const std::string body = bytes.substr(kBlockHeaderBytes);
    if (type == kVorbisCommentBlock && !haveComments) {
      tags = VorbisCommentFields(body, nullptr, true);
      haveComments = true;
    } else if (type == kPictureBlock && pictureBytes < kMostTagBytes) {
      if (std::optional<Picture> picture = FlacPicture(body)) {
        pictureBytes += picture->data.size();
        pictures.push_back(std::move(*picture));
      }
    }
    if ((static_cast<unsigned char>(bytes[0]) & kLastBlockFlag) != 0)
      break;
  }
  // Its PICTURE packets first, then what its comments hold.
  pictures.insert(pictures.end(), tags.pictures.begin(), tags.pictures.end());
  tags.pictures = std::move(pictures);
  return tags;
}
} // namespace

RecordingTags ReadOggTags(ByteSource &file) {
  const OggFacts ogg = ReadOggFacts(file);
  if (ogg.codec == OggCodec::None)
    return {};
  OggPackets packets(file, ogg.serial, 0, kMostTagBytes);
  if (!packets.Next())
    return {}; // the identification header, which the facts were read of
  if (ogg.codec == OggCodec::Flac)
    return FlacStreamTags(packets);
  const std::optional<OggPackets::Packet> comments = packets.Next();
  if (!comments || comments->tooLarge)
    return {};
  const std::string magic = ogg.codec == OggCodec::Vorbis ? "\x03vorbis" : "OpusTags";
  if (comments->bytes.compare(0, magic.size(), magic) != 0)
    return {};
  return VorbisCommentFields(comments->bytes.substr(magic.size()), nullptr, true);
}
