#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>

// The metadata blocks of a native FLAC stream, walked one way for the header
// reader and the tag readers: "fLaC", then blocks of a one-byte header (the
// last block's flag and the block's type), a 24-bit big-endian size and the
// body, then the audio frames.

inline constexpr std::size_t kFlacMarkerBytes = 4; // "fLaC"
inline constexpr std::size_t kFlacBlockHeaderBytes = 4;

// Where "fLaC" is: at the start, or after the ID3v2 tags that some taggers
// put before it, as the decoder passes over them. None where the file has no
// stream there (an Ogg FLAC, another kind of file).
std::optional<std::uint64_t> FlacStreamAt(ByteSource &file);

enum class FlacBlockType {
  StreamInfo = 0,
  Padding = 1,
  Application = 2,
  SeekTable = 3,
  VorbisComment = 4,
  CueSheet = 5,
  Picture = 6,
};

struct FlacBlock {
  int type = 0;
  bool last = false;        // the last metadata block: the audio follows it
  std::uint64_t bodyAt = 0; // where its body starts
  std::uint32_t size = 0;   // of its body, as its header says
  bool fits = false;        // all of its body is there

  bool Is(FlacBlockType other) const { return type == static_cast<int>(other); }
};

// The walk reads nothing past the end of its bytes. A block whose body is not
// all there is the last one walked, since nothing after it can be found; so
// is the block that says it is the last. A block of type 127, which no
// encoder writes (its header would read as an audio frame's), ends the walk
// before it.
class FlacBlocks {
public:
  // The blocks of the stream whose "fLaC" is at `streamAt`.
  FlacBlocks(ByteSource &bytes, std::uint64_t streamAt);
  // The next block; none at the end of the walk, or when reading failed
  // (`bytes.failure()` then says why).
  std::optional<FlacBlock> Next();
  // The walk met the last block, whole: the audio frames follow it.
  bool reachedTheAudio() const { return reachedTheAudio_; }

private:
  ByteSource &bytes_;
  std::uint64_t next_;
  bool ended_ = false;
  bool reachedTheAudio_ = false;
};
