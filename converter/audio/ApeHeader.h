#pragma once

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What a Monkey's Audio file's own header says of its audio. It begins with
// "MAC " (after any ID3v2 tags), its version, and then, from version 3.98, a
// descriptor of the sizes of its parts (its header, seek table, stored WAV
// header, audio and stored WAV tail) and a header; before 3.98 a shorter
// header alone. Its audio is a run of frames, each of `blocksPerFrame`
// blocks (one sample of every channel) but the last, of `finalFrameBlocks`,
// each placed by its entry in the seek table.
struct ApeFacts {
  bool found = false;  // "MAC " and a header of a known form
  int version = 0;     // 3990 for 3.99
  int compression = 0; // 1000 (fast) to 5000 (insane)
  std::uint32_t totalFrames = 0;
  std::uint32_t blocksPerFrame = 0;
  std::uint32_t finalFrameBlocks = 0;
  long sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  // Of each channel: every frame's blocks; none where the header is
  // unusable or counts no frames.
  std::optional<std::uint64_t> samples;
  std::optional<double> seconds;
  // Every frame lies within the file, before the tags that end it: the
  // seek table's entries rise from the first frame's place, the last one
  // within the audio, and the parts the descriptor counts fit in the file.
  bool complete = false;
  std::string problem; // why it is not found, not complete, or has no length
};
ApeFacts ReadApeFacts(ByteSource &file);

// The seek table's entries that are looked at, at most, and then its last
// (a frame of 3.95 and later holds over six seconds: this many is over
// four days of audio).
inline constexpr std::uint32_t kMostApeFrames = 1u << 16;
