#include "audio/FlacHeader.h"

#include "audio/FlacBlocks.h"
#include "audio/Id3Places.h"

namespace {
const std::size_t kStreamInfoBytes = 34;

// STREAMINFO: the least and most block sizes (16 bits each) and frame sizes
// (24 bits each), then the sample rate (20 bits), the channels less one (3),
// the bits per sample less one (5), the total samples (36), and the MD5
// signature of the audio (16 bytes; all zero when it was not computed).
void ReadStreamInfo(const unsigned char *info, FlacFacts &flac) {
  const unsigned char *p = info + 10;
  flac.sampleRate = static_cast<long>(p[0]) << 12 | p[1] << 4 | p[2] >> 4;
  flac.channels = ((p[2] >> 1) & 0x07) + 1;
  flac.bitsPerSample = ((p[2] & 0x01) << 4 | p[3] >> 4) + 1;
  flac.totalSamples = static_cast<std::uint64_t>(p[3] & 0x0F) << 32 |
                      static_cast<std::uint64_t>(p[4]) << 24 | p[5] << 16 | p[6] << 8 | p[7];
  flac.md5Set = false;
  for (std::size_t i = 18; i < kStreamInfoBytes; ++i)
    flac.md5Set = flac.md5Set || info[i] != 0;
}

// Every block after STREAMINFO, walked to its last: none claims more than the file.
bool WalkToTheAudio(FlacBlocks &blocks) {
  while (const std::optional<FlacBlock> block = blocks.Next()) {
  }
  return blocks.reachedTheAudio();
}
std::string WhyTheFlacDecoderCannotOpen(ByteSource &file, std::uint64_t streamAt) {
  if (streamAt == 0)
    return "";
  const std::optional<Id3v2Header> tag = Id3v2HeaderAt(file, 0);
  if (!tag)
    return ""; // nothing is in front of it that was passed over
  if (tag->footer)
    return "The ID3v2 tag in front of its audio ends in a footer, which FLAC's decoder does "
           "not pass over.";
  if (tag->WholeBytes() != streamAt)
    return "More than one ID3v2 tag lies in front of its audio, and FLAC's decoder passes over "
           "only one.";
  return "";
}
} // namespace

FlacFacts ReadFlacFacts(ByteSource &file) {
  FlacFacts flac;
  const std::optional<std::uint64_t> streamAt = FlacStreamAt(file);
  if (!streamAt) {
    flac.problem = file.failure().empty() ? "It is not a FLAC file." : file.failure();
    return flac;
  }
  flac.streamAt = *streamAt;
  flac.unreadable = WhyTheFlacDecoderCannotOpen(file, *streamAt);
  FlacBlocks blocks(file, *streamAt);
  const std::optional<FlacBlock> first = blocks.Next();
  unsigned char info[kStreamInfoBytes];
  if (!first || !first->Is(FlacBlockType::StreamInfo) || first->size < kStreamInfoBytes ||
      !first->fits || !file.Get(first->bodyAt, sizeof info, info)) {
    flac.problem = !file.failure().empty() ? file.failure()
                                           : "It has no whole STREAMINFO block after \"fLaC\".";
    return flac;
  }
  ReadStreamInfo(info, flac);
  flac.found = flac.sampleRate > 0;
  flac.metadataWhole = first->last || WalkToTheAudio(blocks);
  if (!file.failure().empty())
    flac.problem = file.failure();
  else if (!flac.found)
    flac.problem = "Its STREAMINFO block gives a sample rate of 0.";
  else if (flac.totalSamples == 0)
    flac.problem = "Its header does not give the length of its audio.";
  else
    flac.seconds = static_cast<double>(flac.totalSamples) / flac.sampleRate;
  return flac;
}
