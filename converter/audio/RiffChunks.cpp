#include "audio/RiffChunks.h"

#include "audio/ByteOrder.h"

#include <cstring>

namespace {
const std::size_t kChunkHeaderBytes = 8;
const std::uint32_t kUnknownLength = 0xFFFFFFFF; // what a streaming writer leaves
} // namespace

RiffHeader ReadRiffHeader(ByteSource &file) {
  RiffHeader header;
  unsigned char bytes[kFirstChunkAt];
  if (file.Get(0, sizeof bytes, bytes) && HasTag(bytes, "RIFF") && HasTag(bytes + 8, "WAVE")) {
    header.wave = true;
    header.saidFileSize = Le32(bytes + 4) + std::uint64_t{8};
  }
  return header;
}

AiffHeader ReadAiffHeader(ByteSource &file) {
  AiffHeader header;
  unsigned char bytes[kFirstChunkAt];
  if (file.Get(0, sizeof bytes, bytes) && HasTag(bytes, "FORM") &&
      (HasTag(bytes + 8, "AIFF") || HasTag(bytes + 8, "AIFC"))) {
    header.aiff = true;
    header.aifc = HasTag(bytes + 8, "AIFC");
    header.saidFileSize = Be32(bytes + 4) + std::uint64_t{8};
  }
  return header;
}

bool RiffChunk::Is(const char *fourCharacters) const {
  return std::memcmp(id, fourCharacters, sizeof id) == 0;
}

bool RiffChunk::SizeIsPlaceholder() const {
  return size == 0 || size == kUnknownLength;
}

bool RiffChunk::RunsToTheEnd() const {
  return audio && (SizeIsPlaceholder() || !fits);
}

RiffChunks::RiffChunks(ByteSource &bytes, std::uint64_t from, ChunkForm form)
    : bytes_(bytes), next_(from), form_(form) {}

std::optional<RiffChunk> RiffChunks::Next() {
  unsigned char header[kChunkHeaderBytes];
  if (ended_ || !bytes_.Get(next_, sizeof header, header)) {
    ended_ = true;
    return std::nullopt;
  }
  RiffChunk chunk;
  std::memcpy(chunk.id, header, sizeof chunk.id);
  chunk.size = form_.bigEndian ? Be32(header + 4) : Le32(header + 4);
  chunk.audio = chunk.Is(form_.audioId);
  chunk.bodyAt = next_ + sizeof header;
  chunk.fits = chunk.size <= bytes_.size() - chunk.bodyAt;
  ended_ = !chunk.fits || chunk.RunsToTheEnd();
  next_ = chunk.bodyAt + chunk.size + (chunk.size & 1);
  return chunk;
}

std::string MakeChunk(const char *id, const std::string &body) {
  std::string chunk(id, 4);
  PutLe32(chunk, body.size());
  chunk += body;
  if (body.size() % 2 == 1)
    chunk += '\0';
  return chunk;
}
