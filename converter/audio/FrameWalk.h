#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// The walk of a stream of frames that follow one another with no index of
// them, each header giving its frame's size: an MP3's MPEG audio frames and
// an AAC's ADTS frames. One walk for both, with one set of bounds: where the
// stream is looked for past the ID3v2 tags that lead the file, and how many
// bytes that are not frames are looked through for where it resumes.

// What a frame's header says, of either kind.
struct StreamFrame {
  std::uint32_t bytes = 0;   // the whole frame, its header included: never less than its header
  std::uint32_t samples = 0; // of each channel, that it decodes to
  long sampleRate = 0;
  int channels = 0;
  // What every frame of one stream shares beside its rate: an MPEG frame's
  // version and layer, an ADTS frame's MPEG version, profile and channels.
  std::uint32_t form = 0;
};

// A kind of frames: its words for the boxes ("MPEG", "ADTS"), the fewest
// bytes of a header (at most kMostHeaderBytes), and the reading of one.
inline constexpr std::uint32_t kMostHeaderBytes = 16;
struct FrameFormat {
  const char *words;
  std::uint32_t headerBytes;
  std::optional<StreamFrame> (*parse)(const unsigned char *header);
};

// The frame at `at`, if one of the format starts there.
std::optional<StreamFrame> FrameAt(ByteSource &file, const FrameFormat &format, std::uint64_t at);

// Some files carry bytes of their own before the audio, which decoders pass
// over: the stream is looked for this far past the tags.
inline constexpr std::uint64_t kLongestLeadingJunk = 1 << 16;
// Bytes that are not frames are looked through one at a time for where the
// stream resumes, as a decoder does, up to this many in all: past them the
// walk goes no further, and its count of frames is not the stream's. A
// frame, then 4 GiB of anything else, would otherwise be a minute's walk.
inline constexpr std::uint64_t kMostBytesNotAudio = 1 << 20;

struct StreamStart {
  std::uint64_t at = 0;
  StreamFrame first;
  bool rightAfterTheTags = true; // else found past bytes that are not audio
};
// The stream's first frame: right after the ID3v2 tags that lead the file,
// else the first frame within kLongestLeadingJunk that the stream resumes at.
std::optional<StreamStart> FindStream(ByteSource &file, const FrameFormat &format);

// What a walk of the stream's frames, from its first to the file's end (or
// an ID3v1 tag), finds.
struct FrameWalk {
  std::uint64_t frames = 0;
  std::uint64_t samples = 0; // of each channel, in all the frames counted
  bool backToBack = true;    // every frame right after the one before, the last one whole
  bool reachedTheEnd = true; // else it stopped past kMostBytesNotAudio
  std::string problem;       // the last place where they were not
};
FrameWalk WalkFrames(ByteSource &file, const FrameFormat &format, const StreamStart &start);
