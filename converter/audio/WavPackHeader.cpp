#include "audio/WavPackHeader.h"

#include "audio/ByteOrder.h"
#include "audio/Id3Places.h"

#include <string>

namespace {
const std::size_t kBlockHeaderBytes = 32;
// A block larger than this is no WavPack block (FFmpeg's reader takes none).
const std::uint32_t kMostBlockBytes = 1u << 20;
const std::uint64_t kMostEndTagBytes = std::uint64_t{64} << 20;

const std::uint32_t kBytesStored = 0x3;
const std::uint32_t kMono = 0x4;
const std::uint32_t kHybrid = 0x8;
const std::uint32_t kFloat = 0x80;
const std::uint32_t kInitialBlock = 0x800;
const std::uint32_t kFinalBlock = 0x1000;
const int kShiftAt = 13;
const std::uint32_t kShiftBits = 0x1F;
const int kRateAt = 23;
const std::uint32_t kRateBits = 0xF;
const std::uint32_t kDsd = 0x80000000u;

const long kRates[] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                       32000, 44100, 48000, 64000, 88200, 96000, 192000};

const unsigned kSampleRateId = 0x27; // a rate of none of the flags' rates, in 3 or 4 bytes
const unsigned kUniqueId = 0x3F;
const unsigned kLargeSize = 0x80;
const unsigned kOddSize = 0x40;

struct BlockHeader {
  std::uint32_t bytes = 0; // the whole block, its header with it
  int version = 0;
  std::uint64_t index = 0;
  std::uint32_t totalLow = 0; // of the 40-bit total
  std::uint64_t total = 0;
  std::uint32_t samples = 0;
  std::uint32_t flags = 0;
};

std::optional<BlockHeader> ReadBlockHeader(ByteSource &file, std::uint64_t at) {
  unsigned char h[kBlockHeaderBytes];
  if (!file.Get(at, sizeof h, h) || !HasTag(h, "wvpk"))
    return std::nullopt;
  BlockHeader block;
  const std::uint32_t size = Le32(h + 4);
  if (size < kBlockHeaderBytes - 8 || size > kMostBlockBytes)
    return std::nullopt;
  block.bytes = size + 8;
  block.version = Le16(h + 8);
  block.index = static_cast<std::uint64_t>(h[10]) << 32 | Le32(h + 16);
  block.totalLow = Le32(h + 12);
  // The top eight bits count in steps of 2^32 - 1, so that no total reads
  // as the low bits' "unknown".
  block.total = block.totalLow + (static_cast<std::uint64_t>(h[11]) << 32) - h[11];
  block.samples = Le32(h + 20);
  block.flags = Le32(h + 24);
  return block;
}

// The rate the block's sample-rate sub-block gives, if it has one.
std::optional<long> RateOfSubBlocks(ByteSource &file, std::uint64_t at, const BlockHeader &block) {
  std::string bytes;
  if (!file.GetString(at + kBlockHeaderBytes, block.bytes - kBlockHeaderBytes, bytes))
    return std::nullopt;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
  for (std::size_t i = 0; i + 2 <= bytes.size();) {
    const unsigned id = p[i];
    std::size_t words = p[i + 1], head = 2;
    if (id & kLargeSize) {
      if (i + 4 > bytes.size())
        break;
      words |= static_cast<std::size_t>(p[i + 2]) << 8 | static_cast<std::size_t>(p[i + 3]) << 16;
      head = 4;
    }
    const std::size_t size = words * 2;
    if (size > bytes.size() - i - head)
      break;
    const std::size_t used = (id & kOddSize) && size > 0 ? size - 1 : size;
    if ((id & kUniqueId) == kSampleRateId && used >= 3)
      return static_cast<long>(p[i + head] | p[i + head + 1] << 8 | p[i + head + 2] << 16 |
                               (used >= 4 ? (p[i + head + 3] & 0x7F) << 24 : 0));
    i += head + size;
  }
  return std::nullopt;
}

// What the first block of samples says of them all.
void DescribeFrom(ByteSource &file, std::uint64_t at, const BlockHeader &block, WavPackFacts &wv) {
  wv.bytesPerSample = static_cast<int>(block.flags & kBytesStored) + 1;
  wv.floatingPoint = (block.flags & kFloat) != 0;
  wv.dsd = (block.flags & kDsd) != 0;
  const int shift = static_cast<int>((block.flags >> kShiftAt) & kShiftBits);
  wv.bitsPerSample = wv.floatingPoint ? 32 : wv.bytesPerSample * 8 - shift;
  const std::uint32_t rate = (block.flags >> kRateAt) & kRateBits;
  if (rate < sizeof kRates / sizeof kRates[0])
    wv.sampleRate = kRates[rate];
  else
    wv.sampleRate = RateOfSubBlocks(file, at, block).value_or(0);
}
} // namespace

WavPackFacts ReadWavPackFacts(ByteSource &file) {
  WavPackFacts wv;
  const std::optional<BlockHeader> first = ReadBlockHeader(file, 0);
  if (!first) {
    wv.problem = "It is not a WavPack file.";
    return wv;
  }
  wv.found = true;
  wv.version = first->version;
  // Its total holds only where the first block is the file's first.
  if (first->totalLow != 0xFFFFFFFFu && first->index == 0)
    wv.totalSamples = first->total;

  const std::uint64_t audioEnd = BeforeEndTags(file, kMostEndTagBytes);
  const std::string cut = "It is cut short: its last block ends past the end of the file.";
  std::uint64_t at = 0;
  bool described = false, sequenceDone = false;
  int blocks = 0;
  wv.samplesInBlocks = first->index;
  for (; at < audioEnd; ++blocks) {
    if (blocks == kMostWavPackBlocks) {
      wv.problem = "It holds more than " + std::to_string(kMostWavPackBlocks) +
                   " blocks, more than are read.";
      return wv;
    }
    const std::optional<BlockHeader> block = ReadBlockHeader(file, at);
    if (!block)
      break; // what follows the blocks, if anything, is not audio
    if (block->bytes > audioEnd - at) {
      wv.problem = cut;
      return wv;
    }
    wv.hybrid = wv.hybrid || (block->flags & kHybrid) != 0;
    if (block->samples > 0) {
      // The first sequence's blocks, to its final one (or the next's first).
      if (described && (block->flags & kInitialBlock))
        sequenceDone = true;
      if (!described) {
        DescribeFrom(file, at, *block, wv);
        described = true;
      }
      if (!sequenceDone)
        wv.channels += (block->flags & kMono) ? 1 : 2;
      sequenceDone = sequenceDone || (block->flags & kFinalBlock) != 0;
      if (block->flags & kInitialBlock) {
        if (block->index != wv.samplesInBlocks) {
          wv.problem = "Its blocks do not follow one another: one starts at sample " +
                       std::to_string(block->index) + ", where " +
                       std::to_string(wv.samplesInBlocks) + " were before it.";
          return wv;
        }
        wv.samplesInBlocks = block->index + block->samples;
      }
    }
    at += block->bytes;
  }
  if (!file.failure().empty()) {
    wv.problem = "It could not be read to its end.";
    return wv;
  }
  if (!described) {
    wv.problem = "It holds no block of audio.";
    wv.totalSamples.reset();
    return wv;
  }
  if (wv.sampleRate <= 0) {
    wv.problem = "Its blocks give no sample rate.";
    return wv;
  }
  if (wv.totalSamples)
    wv.seconds = static_cast<double>(*wv.totalSamples) / wv.sampleRate;
  if (at < audioEnd && audioEnd - at < kBlockHeaderBytes) {
    wv.problem = cut;
    return wv;
  }
  if (wv.totalSamples && wv.samplesInBlocks < *wv.totalSamples) {
    wv.problem = "It is cut short: its blocks hold " + std::to_string(wv.samplesInBlocks) +
                 " samples of each channel, and its header counts " +
                 std::to_string(*wv.totalSamples) + ".";
    return wv;
  }
  if (wv.totalSamples && wv.samplesInBlocks > *wv.totalSamples) {
    wv.problem = "It is damaged: its blocks hold more samples than its header counts.";
    return wv;
  }
  wv.complete = true;
  return wv;
}
