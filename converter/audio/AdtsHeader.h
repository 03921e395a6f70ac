#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What an AAC file's ADTS frames say about its audio (an .aac: a stream of
// frames, each with a header of its own and no index of them, as an MP3's).
// Its frames are counted by the walk an MP3's are (audio/FrameWalk), after
// the ID3v2 tags that may lead it, to the file's end or an ID3v1 tag: the
// run holds the decoder's WAV and the MP3 made of it to that count.

struct AdtsFacts {
  bool found = false; // ADTS frames start the file, after any ID3v2 tags
  // Frames back to back from right after the tags to the end (or an ID3v1
  // tag), the last one whole.
  bool complete = false;
  bool mpeg2 = false; // its header's ID: MPEG-2 AAC, else MPEG-4 AAC
  int profile = 0;    // 0 Main, 1 LC, 2 SSR, 3 LTP: the MPEG-4 audio object type less one
  // Of the first frame, as its header gives it. An HE-AAC stream's header
  // gives its core's half rate: that it is HE-AAC only its frames' data
  // shows, and the decoder's output is at twice this rate.
  long sampleRate = 0;
  int channelConfiguration = 0; // 0: set out within the frames (a program config element)
  int channels = 0;             // of the configuration; 0 for configuration 0
  std::uint64_t frames = 0;
  // A frame holds more than one raw data block: the decoder reads only the
  // first of each such frame's blocks.
  bool severalBlocks = false;
  std::uint64_t firstFrameOffset = 0;
  // Of each channel, at `sampleRate`: 1,024 for each raw data block, when
  // the walk reached the end.
  std::optional<std::uint64_t> samples;
  std::optional<double> seconds;
  std::string problem; // why it is not found, not complete, or has no length
};
AdtsFacts ReadAdtsFacts(ByteSource &file);

// The samples of each channel in a raw data block of AAC.
inline constexpr std::uint32_t kAacBlockSamples = 1024;
