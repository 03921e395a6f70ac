// WavPack blocks: the length to the sample by the first block's total of 40
// bits, the rate by the flags or the rate's sub-block, the channels of the
// first sequence of blocks, and files that are cut, hybrid, of no known
// length, or no WavPack file; on files of Debian's wavpack and made here.
#include "audio/WavPackHeader.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::Fixture;
using testaudio::Le32;
using testing::HasSubstr;

// ---- Files from Debian's wavpack (tests/fixtures/make-fixtures.sh wv).

struct WvCase {
  const char *file;
  long rate;
  int channels, bits;
  bool floatingPoint, hybrid;
  // Counted for each channel, not summed over them: the four-channel file's 882 samples at 44100
  // Hz last 0.02 s.
  std::uint64_t samples;
};
// GoogleTest finds this by the argument's type, so it has to stay in that type's namespace;
// without it a failing case would be shown as the struct's raw bytes.
void PrintTo(const WvCase &c, std::ostream *os) {
  *os << c.file;
}
class WavPackFiles : public testing::TestWithParam<WvCase> {};

TEST_P(WavPackFiles, SayWhatTheFileHolds) {
  const WvCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const WavPackFacts wv = ReadWavPackFacts(file);
  EXPECT_TRUE(wv.found);
  EXPECT_EQ(wv.sampleRate, c.rate);
  EXPECT_EQ(wv.channels, c.channels);
  EXPECT_EQ(wv.bitsPerSample, c.bits);
  EXPECT_EQ(wv.floatingPoint, c.floatingPoint);
  EXPECT_EQ(wv.hybrid, c.hybrid);
  EXPECT_FALSE(wv.dsd);
  // Ends the test where no total was read, since the next check dereferences it.
  ASSERT_TRUE(wv.totalSamples);
  EXPECT_EQ(*wv.totalSamples, c.samples);
  // The total is read from the header and this sum is taken over the blocks, so a whole file has
  // to give the same number by both ways.
  EXPECT_EQ(wv.samplesInBlocks, c.samples);
  ASSERT_TRUE(wv.seconds);
  // The length is the total over the rate: 2205 samples at 44100 Hz make 0.05 s, as do 400 at 8000
  // Hz.
  EXPECT_DOUBLE_EQ(*wv.seconds, static_cast<double>(c.samples) / c.rate);
  EXPECT_TRUE(wv.complete) << wv.problem;
  EXPECT_EQ(wv.problem, "");
}

// 1000 Hz is not among the rates WavPack's flags can index, so that case needs the rate's
// sub-block. The tagged file expects the same figures as the plain stereo one: its tags must not
// change the count.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, WavPackFiles,
    testing::Values(WvCase{"wv-16-44k-stereo.wv", 44100, 2, 16, false, false, 2205},
                    WvCase{"wv-24-48k-mono.wv", 48000, 1, 24, false, false, 2400},
                    WvCase{"wv-float-8k-mono.wv", 8000, 1, 32, true, false, 400},
                    WvCase{"wv-four-channels.wv", 44100, 4, 16, false, false, 882},
                    WvCase{"wv-1000-hz.wv", 1000, 1, 16, false, false, 500},
                    WvCase{"wv-hybrid.wv", 44100, 2, 16, false, true, 2205},
                    WvCase{"wv-tagged.wv", 44100, 2, 16, false, false, 2205}),
    [](const testing::TestParamInfo<WvCase> &info) {
      // GoogleTest takes letters, digits and underscores in a case's name, so the hyphens and the
      // dot are dropped: wv-1000-hz.wv becomes wv1000hzwv. Two files that differ in nothing but
      // such characters would clash.
      std::string name;
      for (const char c : std::string(info.param.file))
        if (std::isalnum(static_cast<unsigned char>(c)))
          name += c;
      return name;
    });

// Without a total there is no length in seconds either, yet the blocks are still summed. The file
// counts as complete because no total stands against that sum.
TEST(WavPackFiles, OneFromAPipeCountsNoSamples) {
  ByteSource file = ByteSource::OfText(Fixture("wv-unknown-length.wv"));
  const WavPackFacts wv = ReadWavPackFacts(file);
  EXPECT_TRUE(wv.found);
  EXPECT_FALSE(wv.totalSamples);
  EXPECT_FALSE(wv.seconds);
  EXPECT_EQ(wv.samplesInBlocks, 2205u);
  EXPECT_TRUE(wv.complete) << wv.problem;
}

TEST(WavPackFiles, OneCutInItsLastBlockIsNotComplete) {
  ByteSource file = ByteSource::OfText(Fixture("wv-cut.wv"));
  const WavPackFacts wv = ReadWavPackFacts(file);
  EXPECT_TRUE(wv.found);
  EXPECT_FALSE(wv.complete);
  EXPECT_THAT(wv.problem, HasSubstr("cut short"));
}

// ---- Blocks made here.

// A block of `samples` from `index`, of 16-bit stereo at 44.1 kHz unless
// `flags` says otherwise, first and last of its sequence; `total` is its
// total's low 32 bits and `totalHigh` the top eight.
struct Block {
  // Forty bits wide in the header: Bytes puts the low 32 in one field and the top eight in a byte
  // of their own.
  std::uint64_t index = 0;
  std::uint32_t samples = 1000;
  std::uint32_t total = 1000;
  unsigned char totalHigh = 0;
  // The 1 is a sample's bytes less one, so 16 bits; 9, from bit 23 up, is the index of 44100 Hz;
  // 0x800 and 0x1000 mark the first and the last block of a sequence.
  std::uint32_t flags = 0x1 | 9u << 23 | 0x800 | 0x1000;
  int version = 0x410;
  // Filler, not encoded audio; its length goes into the block's size field.
  std::string body = std::string(40, 'b');
  std::string Bytes() const {
    // The size leaves out the block's first eight bytes, the mark and the size itself: 24 more
    // header bytes and a body of 40 give 64, for a block of 72 bytes.
    std::string out = "wvpk" + Le32(24 + body.size());
    out += static_cast<char>(version & 0xFF);
    out += static_cast<char>(version >> 8);
    out += static_cast<char>(index >> 32 & 0xFF);
    out += static_cast<char>(totalHigh);
    // The last word is where WavPack keeps a checksum. It is zero here, and tests below still
    // expect such blocks to be complete, so a reader that verified it would fail them.
    out += Le32(total) + Le32(index & 0xFFFFFFFF) + Le32(samples) + Le32(flags) + Le32(0);
    return out + body;
  }
};

WavPackFacts Read(const std::string &bytes) {
  ByteSource file = ByteSource::OfText(bytes);
  return ReadWavPackFacts(file);
}

TEST(WavPackBlocks, TheTotalsTopEightBitsCountInStepsOfAllButOne) {
  // A total of 2^32 + 5: the low bits 6, the top 1 (one step of 2^32 - 1).
  Block first;
  first.total = 6;
  first.totalHigh = 1;
  first.samples = 0xFFFFFFFFu;
  // Copied once the total is set, so that both blocks carry it. The second starts where the first
  // ends, at 2^32 - 1, and its 6 samples bring the sum to 2^32 + 5.
  Block second = first;
  second.index = 0xFFFFFFFFu;
  second.samples = 6;
  const WavPackFacts wv = Read(first.Bytes() + second.Bytes());
  ASSERT_TRUE(wv.totalSamples);
  EXPECT_EQ(*wv.totalSamples, (std::uint64_t{1} << 32) + 5);
  EXPECT_EQ(wv.samplesInBlocks, (std::uint64_t{1} << 32) + 5);
  EXPECT_TRUE(wv.complete) << wv.problem;
}

TEST(WavPackBlocks, AllOnesInTheTotalsLowBitsIsUnknown) {
  Block block;
  block.total = 0xFFFFFFFFu;
  const WavPackFacts wv = Read(block.Bytes());
  EXPECT_FALSE(wv.totalSamples);
  EXPECT_TRUE(wv.complete);
  EXPECT_EQ(wv.samplesInBlocks, 1000u);
}

struct BrokenCase {
  const char *name;
  std::string bytes;
  const char *problem;
};
void PrintTo(const BrokenCase &c, std::ostream *os) {
  *os << c.name;
}
class BrokenWavPack : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWavPack, IsNotComplete) {
  const WavPackFacts wv = Read(GetParam().bytes);
  EXPECT_FALSE(wv.complete);
  EXPECT_THAT(wv.problem, HasSubstr(GetParam().problem));
}

// The flags stay at their default, so each block is a whole stereo sequence by itself, and a
// further one adds samples, not channels.
Block Of(std::uint64_t index, std::uint32_t samples, std::uint32_t total) {
  Block block;
  block.index = index;
  block.samples = samples;
  block.total = total;
  return block;
}

// Each case breaks one rule: the second is cut 20 bytes into a header of 32, and the fourth holds
// 1000 samples against a total of 500. The plain text is longer than a header, so it is its
// content that must give it away, not its length.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenWavPack,
    testing::Values(
        BrokenCase{"CutAfterAWholeBlock", Of(0, 1000, 3000).Bytes() + Of(1000, 1000, 3000).Bytes(),
                   "its blocks hold 2000 samples of each channel, and its header counts 3000"},
        BrokenCase{"CutInABlocksHeader",
                   Of(0, 1000, 2000).Bytes() + Of(1000, 1000, 2000).Bytes().substr(0, 20),
                   "cut short"},
        BrokenCase{"WithAGap", Of(0, 1000, 3000).Bytes() + Of(2000, 1000, 3000).Bytes(),
                   "one starts at sample 2000, where 1000 were before it"},
        BrokenCase{"WithMoreThanItsTotal", Of(0, 1000, 500).Bytes(), "more samples than"},
        BrokenCase{"NotWavPackAtAll", "Just some text, named .wv, of more than 32 bytes.\n",
                   "not a WavPack file"}),
    [](const testing::TestParamInfo<BrokenCase> &info) { return info.param.name; });

TEST(WavPackBlocks, TagsAtTheEndAreNotTakenForBlocks) {
  const std::string block = Of(0, 1000, 1000).Bytes();
  const WavPackFacts wv = Read(block + testaudio::Ape({{"Title", "A"}}) +
                               testaudio::Id3v1("T", "A", "B", "2000", 1, 255));
  EXPECT_TRUE(wv.complete) << wv.problem;
}

TEST(WavPackBlocks, MonoAndStereoBlocksOfASequenceAddUpToItsChannels) {
  // The three blocks share index 0 and 1000 samples, being channels of the same stretch. Channels
  // add up, 2 + 1 + 2 = 5, but the samples must count once: 3000 would exceed the total of 1000.
  Block front = Of(0, 1000, 1000), centre = front, back = front;
  front.flags = 0x1 | 9u << 23 | 0x800; // stereo, the sequence's first
  centre.flags = 0x1 | 0x4 | 9u << 23;  // mono
  back.flags = 0x1 | 9u << 23 | 0x1000; // stereo, its last
  const WavPackFacts wv = Read(front.Bytes() + centre.Bytes() + back.Bytes());
  EXPECT_EQ(wv.channels, 5);
  EXPECT_TRUE(wv.complete) << wv.problem;
}

TEST(WavPackBlocks, DsdIsSaid) {
  Block block = Of(0, 1000, 1000);
  block.flags |= 0x80000000u;
  EXPECT_TRUE(Read(block.Bytes()).dsd);
}

} // namespace
