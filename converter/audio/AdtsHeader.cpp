#include "audio/AdtsHeader.h"

#include "audio/FrameWalk.h"

namespace {
// The rates of the sampling frequency index; 13 and 14 are reserved, and 15
// (a rate given outright) is not allowed in an ADTS header.
const long kRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                         22050, 16000, 12000, 11025, 8000,  7350};
const int kChannelsOfConfiguration[8] = {0, 1, 2, 3, 4, 5, 6, 8};

const std::uint32_t kHeaderBytes = 7; // without its CRC
const std::uint32_t kWithCrcBytes = 9;
// A frame's form (StreamFrame::form): its ID, its profile, its channel configuration.
const int kIdShift = 5;
const int kProfileShift = 3;

struct AdtsHeader {
  StreamFrame frame;
  int blocks = 1;
};

// The fixed and variable headers: the syncword 0xFFF, the ID, layer 0,
// protection_absent, the profile, the sampling frequency index, a private
// bit, the channel configuration, four bits of copying and copyright, the
// frame's length (its header included), the buffer fullness and the raw
// data blocks less one.
std::optional<AdtsHeader> ParseAdtsHeader(const unsigned char *h) {
  if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) // the syncword, and layer 0
    return std::nullopt;
  const bool crc = (h[1] & 1) == 0;
  const int profile = h[2] >> 6;
  const int rateIndex = (h[2] >> 2) & 0xF;
  const int configuration = ((h[2] & 1) << 2) | (h[3] >> 6);
  const std::uint32_t length = (static_cast<std::uint32_t>(h[3] & 3) << 11) |
                               (static_cast<std::uint32_t>(h[4]) << 3) | (h[5] >> 5);
  if (rateIndex >= 13 || length < (crc ? kWithCrcBytes : kHeaderBytes))
    return std::nullopt;
  AdtsHeader header;
  header.blocks = (h[6] & 3) + 1;
  header.frame.bytes = length;
  header.frame.samples = static_cast<std::uint32_t>(header.blocks) * kAacBlockSamples;
  header.frame.sampleRate = kRates[rateIndex];
  header.frame.channels = kChannelsOfConfiguration[configuration];
  header.frame.form =
      static_cast<std::uint32_t>(((h[1] >> 3) & 1) << 5 | profile << 3 | configuration);
  return header;
}

std::optional<StreamFrame> ParseAdtsFrame(const unsigned char *h) {
  const std::optional<AdtsHeader> header = ParseAdtsHeader(h);
  if (!header)
    return std::nullopt;
  return header->frame;
}

const FrameFormat kAdtsFrames = {"ADTS", kHeaderBytes, ParseAdtsFrame};

const char kNoFrames[] = "It holds no ADTS frames.";
} // namespace

AdtsFacts ReadAdtsFacts(ByteSource &file) {
  AdtsFacts adts;
  const std::optional<StreamStart> start = FindStream(file, kAdtsFrames);
  if (!start) {
    adts.problem = !file.failure().empty() ? file.failure() : kNoFrames;
    return adts;
  }
  adts.found = true;
  adts.firstFrameOffset = start->at;
  const std::uint32_t form = start->first.form;
  adts.mpeg2 = (form >> kIdShift & 1) != 0;
  adts.profile = static_cast<int>(form >> kProfileShift & 3);
  adts.sampleRate = start->first.sampleRate;
  adts.channelConfiguration = static_cast<int>(form & 7);
  adts.channels = start->first.channels;
  if (!start->rightAfterTheTags)
    adts.problem = "Its audio does not start at its first byte.";

  const FrameWalk walk = WalkFrames(file, kAdtsFrames, *start);
  adts.frames = walk.frames;
  adts.severalBlocks = walk.samples != walk.frames * kAacBlockSamples;
  if (!walk.problem.empty())
    adts.problem = walk.problem;
  if (!file.failure().empty()) {
    adts.problem = file.failure();
    return adts;
  }
  adts.complete = start->rightAfterTheTags && walk.backToBack && adts.frames > 0;
  // Frames counted part way are not the stream's length.
  if (walk.reachedTheEnd && walk.samples > 0) {
    adts.samples = walk.samples;
    adts.seconds = static_cast<double>(walk.samples) / adts.sampleRate;
  }
  if (adts.problem.empty() && !adts.complete)
    adts.problem = kNoFrames;
  return adts;
}
