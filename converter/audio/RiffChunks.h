#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// The chunks of a RIFF/WAVE file and of a FORM/AIFF one, walked one way for
// the header readers and the tag readers, and framed one way for the chunks
// the program writes. AIFF is the IFF that RIFF copied: the same chunks, their
// sizes big-endian.

// How a form's chunks give their sizes, and which of them holds its audio.
struct ChunkForm {
  bool bigEndian;
  const char *audioId;
};
inline constexpr ChunkForm kRiffForm{false, "data"};
inline constexpr ChunkForm kAiffForm{true, "SSND"};

struct RiffHeader {
  bool wave = false;              // "RIFF" and "WAVE" begin the file
  std::uint64_t saidFileSize = 0; // the file's size as the RIFF size gives it
};
RiffHeader ReadRiffHeader(ByteSource &file);
// Where a WAVE file's first chunk starts: after "RIFF", its size and "WAVE";
// an AIFF file's, after "FORM", its size and "AIFF" or "AIFC".
inline constexpr std::uint64_t kFirstChunkAt = 12;

struct AiffHeader {
  bool aiff = false;              // "FORM" and "AIFF" or "AIFC" begin the file
  bool aifc = false;              // AIFF-C, whose COMM chunk names its compression
  std::uint64_t saidFileSize = 0; // the file's size as the FORM size gives it
};
AiffHeader ReadAiffHeader(ByteSource &file);

struct RiffChunk {
  char id[4] = {};
  std::uint64_t bodyAt = 0; // where its body starts
  std::uint32_t size = 0;   // of its body, as its header says
  bool fits = false;        // all of its body is there
  bool audio = false;       // the form's audio chunk: a WAV's data, an AIFF's SSND

  bool Is(const char *fourCharacters) const;
  // 0 or 0xFFFFFFFF: what a recorder writes before it knows the real size.
  bool SizeIsPlaceholder() const;
  // An audio chunk of a placeholder size, or of more than the file holds (a
  // recording that was never finished): its audio runs to the file's end.
  bool RunsToTheEnd() const;
};

// The walk reads nothing past the end of its bytes. Each chunk takes its
// header, its body and, after an odd size, a pad byte. A chunk whose body is
// not all there is the last one walked, since nothing after it can be
// found; so is an audio chunk that runs to the end, since what follows its
// header is audio. A chunk of size 0 is otherwise walked past.
class RiffChunks {
public:
  // The chunks from `from` to the end of `bytes`: a WAVE file's from
  // kFirstChunkAt, a LIST chunk's items from after its type ("INFO"); an
  // AIFF file's from kFirstChunkAt, in kAiffForm.
  RiffChunks(ByteSource &bytes, std::uint64_t from, ChunkForm form = kRiffForm);
  // The next chunk; none at the end of the walk, or when reading failed
  // (`bytes.failure()` then says why).
  std::optional<RiffChunk> Next();

private:
  ByteSource &bytes_;
  std::uint64_t next_;
  ChunkForm form_;
  bool ended_ = false;
};

// A chunk of that id around `body`, with the pad byte an odd size takes.
std::string MakeChunk(const char *id, const std::string &body);
