#include "audio/FlacBlocks.h"

#include "audio/ByteOrder.h"
#include "audio/Id3Places.h"

namespace {
const int kInvalidBlockType = 127;
}

std::optional<std::uint64_t> FlacStreamAt(ByteSource &file) {
  const std::uint64_t at = AfterLeadingId3v2Tags(file);
  unsigned char marker[kFlacMarkerBytes];
  if (!file.Get(at, sizeof marker, marker) || !HasTag(marker, "fLaC"))
    return std::nullopt;
  return at;
}

FlacBlocks::FlacBlocks(ByteSource &bytes, std::uint64_t streamAt)
    : bytes_(bytes), next_(streamAt + kFlacMarkerBytes) {}

std::optional<FlacBlock> FlacBlocks::Next() {
  unsigned char header[kFlacBlockHeaderBytes];
  if (ended_ || !bytes_.Get(next_, sizeof header, header) ||
      (header[0] & 0x7F) == kInvalidBlockType) {
    ended_ = true;
    return std::nullopt;
  }
  FlacBlock block;
  block.type = header[0] & 0x7F;
  block.last = (header[0] & 0x80) != 0;
  block.size = static_cast<std::uint32_t>(header[1]) << 16 | header[2] << 8 | header[3];
  block.bodyAt = next_ + sizeof header;
  block.fits = block.size <= bytes_.size() - block.bodyAt;
  ended_ = block.last || !block.fits;
  reachedTheAudio_ = block.last && block.fits;
  next_ = block.bodyAt + block.size;
  return block;
}
