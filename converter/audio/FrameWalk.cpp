#include "audio/FrameWalk.h"

#include "audio/Id3Places.h"

#include <algorithm>

namespace {
// Of one stream: its form and its rate.
bool SameStream(const StreamFrame &frame, const StreamFrame &first) {
  return frame.form == first.form && frame.sampleRate == first.sampleRate;
}

// A frame at `at` of the stream's own kind, whose successor starts right
// after it (or the file ends there): not a chance pattern in the audio data.
bool StreamResumesAt(ByteSource &file, const FrameFormat &format, std::uint64_t at,
                     const StreamFrame &first) {
  const std::optional<StreamFrame> frame = FrameAt(file, format, at);
  if (!frame || !SameStream(*frame, first))
    return false;
  const std::uint64_t next = at + frame->bytes;
  if (next == file.size())
    return true;
  const std::optional<StreamFrame> after = FrameAt(file, format, next);
  return after && SameStream(*after, first);
}
} // namespace

std::optional<StreamFrame> FrameAt(ByteSource &file, const FrameFormat &format, std::uint64_t at) {
  unsigned char header[kMostHeaderBytes];
  if (format.headerBytes > sizeof header || !file.Get(at, format.headerBytes, header))
    return std::nullopt;
  return format.parse(header);
}

std::optional<StreamStart> FindStream(ByteSource &file, const FrameFormat &format) {
  const std::uint64_t afterTheTags = AfterLeadingId3v2Tags(file);
  if (const std::optional<StreamFrame> first = FrameAt(file, format, afterTheTags))
    return StreamStart{afterTheTags, *first, true};
  const std::uint64_t end = std::min(file.size(), afterTheTags + kLongestLeadingJunk);
  for (std::uint64_t at = afterTheTags + 1; at < end; ++at) {
    const std::optional<StreamFrame> candidate = FrameAt(file, format, at);
    if (candidate && StreamResumesAt(file, format, at, *candidate))
      return StreamStart{at, *candidate, false};
  }
  return std::nullopt;
}

FrameWalk WalkFrames(ByteSource &file, const FrameFormat &format, const StreamStart &start) {
  FrameWalk walk;
  const std::string frames = std::string(format.words) + " frame";
  const std::optional<std::uint64_t> id3v1 = Id3v1Start(file);
  std::uint64_t notAudioLeft = kMostBytesNotAudio;
  for (std::uint64_t at = start.at; at < file.size() && at != id3v1;) {
    const std::optional<StreamFrame> frame = FrameAt(file, format, at);
    const std::uint64_t left = file.size() - at;
    if (!frame || !SameStream(*frame, start.first)) {
      walk.backToBack = false;
      if (left < format.headerBytes || (frame && left < frame->bytes)) {
        walk.problem =
            "It ends in " + std::to_string(left) + " bytes that are not a whole " + frames + ".";
        break;
      }
      walk.problem = "Byte " + std::to_string(at) + " does not start an " + frames + ".";
      // Go on from where the stream resumes, as a decoder would.
      const std::uint64_t from = at;
      while (++at < file.size() && notAudioLeft > 0 &&
             !StreamResumesAt(file, format, at, start.first))
        --notAudioLeft;
      if (at < file.size() && notAudioLeft == 0) {
        walk.reachedTheEnd = false;
        walk.problem = "More than " + std::to_string(kMostBytesNotAudio) +
                       " of its bytes are not " + frames +
                       "s: its frames were not counted past byte " + std::to_string(from) + ".";
        break;
      }
      continue;
    }
    if (frame->bytes > left) {
      walk.backToBack = false;
      walk.problem = "Its last " + frames + " is cut short: " + std::to_string(left) + " of its " +
                     std::to_string(frame->bytes) + " bytes are there.";
      break;
    }
    ++walk.frames;
    walk.samples += frame->samples;
    at += frame->bytes;
  }
  return walk;
}
