#include "audio/ApeHeader.h"

#include "audio/ByteOrder.h"
#include "audio/Id3Places.h"

#include <string>

namespace {
const std::uint64_t kDescriptorBytes = 52; // of 3.98 and later, at least
const std::uint64_t kNewHeaderBytes = 24;
const std::uint64_t kOldHeaderBytes = 32; // "MAC ", the version and the header of before 3.98
// A larger APEv2 tag than this ending the file is taken for audio.
const std::uint64_t kMostEndTagBytes = std::uint64_t{64} << 20;

// The old header's flags.
const unsigned kEightBit = 0x1;
const unsigned kPeakLevel = 0x4;
const unsigned kTwentyFourBit = 0x8;
const unsigned kSeekElements = 0x10;
const unsigned kWavHeaderMade = 0x20; // no WAV header is stored: the decoder makes one

// Where the frames and the seek table lie, by either header.
struct Layout {
  std::uint64_t seekTable = 0;
  std::uint64_t seekTableBytes = 0;
  std::uint64_t firstFrame = 0;
  std::uint64_t wavTailBytes = 0;
  std::optional<std::uint64_t> audioBytes; // the descriptor's count, of 3.98 and later
};

bool ReadNew(ByteSource &file, std::uint64_t at, ApeFacts &ape, Layout &layout) {
  unsigned char d[kDescriptorBytes];
  if (!file.Get(at, sizeof d, d))
    return false;
  const std::uint64_t descriptorBytes = Le32(d + 8), headerBytes = Le32(d + 12);
  if (descriptorBytes < kDescriptorBytes || headerBytes < kNewHeaderBytes) {
    ape.problem = "Its header is damaged.";
    return false;
  }
  unsigned char h[kNewHeaderBytes];
  if (!file.Get(at + descriptorBytes, sizeof h, h))
    return false;
  ape.compression = Le16(h);
  ape.blocksPerFrame = Le32(h + 4);
  ape.finalFrameBlocks = Le32(h + 8);
  ape.totalFrames = Le32(h + 12);
  ape.bitsPerSample = Le16(h + 16);
  ape.channels = Le16(h + 18);
  ape.sampleRate = static_cast<long>(Le32(h + 20) & 0x7FFFFFFF);
  layout.seekTable = at + descriptorBytes + headerBytes;
  layout.seekTableBytes = Le32(d + 16);
  const std::uint64_t wavHeaderBytes = Le32(d + 20);
  layout.firstFrame = layout.seekTable + layout.seekTableBytes + wavHeaderBytes;
  layout.audioBytes = static_cast<std::uint64_t>(Le32(d + 28)) << 32 | Le32(d + 24);
  layout.wavTailBytes = Le32(d + 32);
  return true;
}

bool ReadOld(ByteSource &file, std::uint64_t at, ApeFacts &ape, Layout &layout) {
  unsigned char h[kOldHeaderBytes + 8];
  if (!file.Get(at, kOldHeaderBytes, h))
    return false;
  ape.compression = Le16(h + 6);
  const unsigned flags = Le16(h + 8);
  ape.channels = Le16(h + 10);
  ape.sampleRate = static_cast<long>(Le32(h + 12) & 0x7FFFFFFF);
  const std::uint64_t wavHeaderBytes = Le32(h + 16);
  layout.wavTailBytes = Le32(h + 20);
  ape.totalFrames = Le32(h + 24);
  ape.finalFrameBlocks = Le32(h + 28);
  std::uint64_t headerBytes = kOldHeaderBytes;
  if (flags & kPeakLevel)
    headerBytes += 4;
  layout.seekTableBytes = std::uint64_t{ape.totalFrames} * 4;
  if (flags & kSeekElements) {
    unsigned char count[4];
    if (!file.Get(at + headerBytes, sizeof count, count))
      return false;
    layout.seekTableBytes = std::uint64_t{Le32(count)} * 4;
    headerBytes += 4;
  }
  ape.bitsPerSample = (flags & kEightBit) ? 8 : (flags & kTwentyFourBit) ? 24 : 16;
  ape.blocksPerFrame = ape.version >= 3950 ? 73728 * 4
                       : ape.version >= 3900 || (ape.version >= 3800 && ape.compression >= 4000)
                           ? 73728
                           : 9216;
  // Its stored WAV header comes before its seek table; before 3.81 a table
  // of a byte for each frame follows the seek table.
  layout.seekTable = at + headerBytes + ((flags & kWavHeaderMade) ? 0 : wavHeaderBytes);
  layout.firstFrame = at + headerBytes + layout.seekTableBytes + wavHeaderBytes +
                      (ape.version < 3810 ? ape.totalFrames : 0);
  return true;
}

// Whether every frame lies within the audio's part of the file, as the seek
// table places them; if not, `ape.problem` says why.
bool FramesFit(ByteSource &file, std::uint64_t junk, const Layout &layout, std::uint64_t audioEnd,
               ApeFacts &ape) {
  const std::string cut = "It is cut short: its audio ends before the last of its frames.";
  if (layout.audioBytes &&
      layout.firstFrame + *layout.audioBytes + layout.wavTailBytes > audioEnd) {
    ape.problem = cut;
    return false;
  }
  if (layout.seekTableBytes / 4 < ape.totalFrames) {
    ape.problem = "Its seek table places fewer frames than its header counts.";
    return false;
  }
  if (layout.seekTable + std::uint64_t{ape.totalFrames} * 4 > audioEnd) {
    ape.problem = cut;
    return false;
  }
  // The first frame is where the parts before it end (its entry is not
  // read, as FFmpeg's reader does not read it); the later entries rise from
  // there, and each frame begins within the audio. Beyond kMostApeFrames
  // only the last is looked at.
  std::uint64_t previous = layout.firstFrame;
  if (ape.totalFrames > 0 && previous + layout.wavTailBytes >= audioEnd) {
    ape.problem = cut;
    return false;
  }
  const auto entry = [&](std::uint32_t i, std::uint64_t &place) {
    unsigned char e[4];
    if (!file.Get(layout.seekTable + std::uint64_t{i} * 4, sizeof e, e))
      return false;
    place = junk + Le32(e);
    return true;
  };
  for (std::uint32_t i = 1; i < ape.totalFrames; ++i) {
    if (i == kMostApeFrames)
      i = ape.totalFrames - 1;
    std::uint64_t place = 0;
    if (!entry(i, place))
      return false;
    if (place < previous) {
      ape.problem = "Its seek table is damaged: frame " + std::to_string(i + 1) +
                    " is placed before the one ahead of it.";
      return false;
    }
    if (place + layout.wavTailBytes >= audioEnd) {
      ape.problem = cut;
      return false;
    }
    previous = place;
  }
  return true;
}
} // namespace

ApeFacts ReadApeFacts(ByteSource &file) {
  ApeFacts ape;
  const std::uint64_t junk = AfterLeadingId3v2Tags(file);
  unsigned char magic[6];
  if (!file.Get(junk, sizeof magic, magic) || !HasTag(magic, "MAC ")) {
    ape.problem = "It is not a Monkey's Audio file.";
    return ape;
  }
  ape.version = Le16(magic + 4);
  Layout layout;
  const bool read =
      ape.version >= 3980 ? ReadNew(file, junk, ape, layout) : ReadOld(file, junk, ape, layout);
  if (!read) {
    if (ape.problem.empty())
      ape.problem = "It is cut short within its header.";
    return ape;
  }
  ape.found = true;
  if (ape.totalFrames == 0) {
    ape.samples = 0;
    ape.seconds = 0.0;
  } else if (ape.blocksPerFrame == 0 || ape.finalFrameBlocks == 0 ||
             ape.finalFrameBlocks > ape.blocksPerFrame) {
    ape.problem = "Its header is damaged: its last frame holds " +
                  std::to_string(ape.finalFrameBlocks) + " samples, a frame " +
                  std::to_string(ape.blocksPerFrame) + ".";
    return ape;
  } else if (ape.sampleRate > 0) {
    ape.samples = std::uint64_t{ape.totalFrames - 1} * ape.blocksPerFrame + ape.finalFrameBlocks;
    ape.seconds = static_cast<double>(*ape.samples) / ape.sampleRate;
  }
  if (ape.sampleRate <= 0) {
    ape.samples.reset();
    ape.seconds.reset();
    ape.problem = "Its header gives no sample rate.";
    return ape;
  }
  const std::uint64_t audioEnd = BeforeEndTags(file, kMostEndTagBytes);
  ape.complete = FramesFit(file, junk, layout, audioEnd, ape);
  if (!ape.complete && ape.problem.empty())
    ape.problem = "It could not be read to its end.";
  return ape;
}
