// Monkey's Audio headers: the length to the sample by the frames of the
// header of 3.98 and later and of the older one, and files that are cut,
// whose seek table is damaged, or that are no Monkey's Audio file.
#include "audio/ApeHeader.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using testaudio::Le16;
using testaudio::Le32;
using NewApe = testaudio::MonkeysAudio;
using testing::HasSubstr;

// The older header of 3.96: a seek element count, a stored WAV header.
std::string OldApe(int version, int flags, std::uint32_t frames, std::uint32_t finalBlocks,
                   std::uint32_t frameBytes) {
  std::string out = "MAC " + Le16(version) + Le16(2000) + Le16(flags | 0x10) + Le16(2) +
                    Le32(44100) + Le32(44) + Le32(0) + Le32(frames) + Le32(finalBlocks);
  out += Le32(frames) + std::string(44, 'W');
  const std::uint32_t first = static_cast<std::uint32_t>(out.size()) + frames * 4;
  for (std::uint32_t i = 0; i < frames; ++i)
    out += Le32(first + i * frameBytes);
  return out + std::string(frames * frameBytes, 'A');
}

ApeFacts Read(const std::string &bytes) {
  ByteSource file = ByteSource::OfText(bytes);
  return ReadApeFacts(file);
}

TEST(ApeHeader, OfTheNewHeaderCountsEveryFramesBlocks) {
  const ApeFacts ape = Read(NewApe{}.Bytes());
  EXPECT_TRUE(ape.found);
  EXPECT_EQ(ape.version, 3990);
  EXPECT_EQ(ape.sampleRate, 44100);
  EXPECT_EQ(ape.channels, 2);
  EXPECT_EQ(ape.bitsPerSample, 16);
  ASSERT_TRUE(ape.samples);
  EXPECT_EQ(*ape.samples, 2u * 73728 + 15040);
  EXPECT_DOUBLE_EQ(*ape.seconds, (2.0 * 73728 + 15040) / 44100);
  EXPECT_TRUE(ape.complete) << ape.problem;
  EXPECT_EQ(ape.problem, "");
}

// Before 3.98 a frame's blocks follow from the version and compression, and
// the bits from the flags.
struct OldCase {
  const char *name;
  int version, flags;
  std::uint32_t blocksPerFrame;
  int bits;
};
void PrintTo(const OldCase &c, std::ostream *os) {
  *os << c.name;
}
class OldApeHeader : public testing::TestWithParam<OldCase> {};

TEST_P(OldApeHeader, GivesItsFramesBlocksAndBits) {
  const OldCase &c = GetParam();
  const ApeFacts ape = Read(OldApe(c.version, c.flags, 2, 100, 9));
  EXPECT_TRUE(ape.complete) << ape.problem;
  EXPECT_EQ(ape.blocksPerFrame, c.blocksPerFrame);
  EXPECT_EQ(ape.bitsPerSample, c.bits);
  ASSERT_TRUE(ape.samples);
  EXPECT_EQ(*ape.samples, c.blocksPerFrame + 100u);
}

INSTANTIATE_TEST_SUITE_P(Versions, OldApeHeader,
                         testing::Values(OldCase{"Of396", 3960, 0, 73728 * 4, 16},
                                         OldCase{"Of393Of24Bits", 3930, 0x8, 73728, 24},
                                         OldCase{"Of382OfEightBits", 3820, 0x1, 9216, 8}),
                         [](const testing::TestParamInfo<OldCase> &info) {
                           return info.param.name;
                         });

TEST(ApeHeader, BehindAnId3v2TagIsRead) {
  const std::string tag = testaudio::Id3v2(3, "");
  NewApe shape;
  const std::string plain = shape.Bytes();
  // The seek table's places are counted from the "MAC " header.
  const ApeFacts ape = Read(tag + plain);
  EXPECT_TRUE(ape.found);
  EXPECT_TRUE(ape.complete) << ape.problem;
}

struct DamagedCase {
  const char *name;
  std::string bytes;
  const char *problem;
};
void PrintTo(const DamagedCase &c, std::ostream *os) {
  *os << c.name;
}
class DamagedApe : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedApe, IsNotComplete) {
  const ApeFacts ape = Read(GetParam().bytes);
  EXPECT_FALSE(ape.complete);
  EXPECT_THAT(ape.problem, HasSubstr(GetParam().problem));
}

NewApe WithSeekTable(std::vector<std::uint32_t> table) {
  NewApe shape;
  shape.seekTable = std::move(table);
  return shape;
}
NewApe SayingAudioBytes(long long bytes) {
  NewApe shape;
  shape.saidAudioBytes = bytes;
  return shape;
}
NewApe WithFinalBlocks(std::uint32_t blocks) {
  NewApe shape;
  shape.finalBlocks = blocks;
  return shape;
}

const std::string kWhole = NewApe{}.Bytes();

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedApe,
    testing::Values(
        DamagedCase{"CutInItsLastFrame", kWhole.substr(0, kWhole.size() - 5), "cut short"},
        DamagedCase{"CutInItsSeekTable", kWhole.substr(0, 80), "cut short"},
        DamagedCase{"CutInItsHeader", kWhole.substr(0, 60), "cut short within its header"},
        DamagedCase{"WhoseDescriptorCountsMoreAudio", SayingAudioBytes(1000).Bytes(), "cut short"},
        DamagedCase{"WhoseSeekTableFallsBack", WithSeekTable({132, 150, 140}).Bytes(),
                    "frame 3 is placed before"},
        DamagedCase{"WhoseSeekTablePlacesAFramePastTheEnd", WithSeekTable({132, 145, 4000}).Bytes(),
                    "cut short"},
        DamagedCase{"WhoseLastFrameHoldsMoreThanAFrame", WithFinalBlocks(80000).Bytes(),
                    "its last frame holds 80000 samples"},
        DamagedCase{"OldAndCut", OldApe(3960, 0, 2, 100, 9).substr(0, 95), "cut short"},
        DamagedCase{"NotApeAtAll", "Just some text, named .ape.\n", "not a Monkey's Audio file"}),
    [](const testing::TestParamInfo<DamagedCase> &info) { return info.param.name; });

TEST(ApeHeader, AnApeTagAtTheEndIsNotTakenForAudio) {
  // Its frames end where the tag begins: a tag that the seek table would
  // reach into is no frame's.
  const std::string tagged = kWhole + testaudio::Ape({{"Title", "A"}});
  EXPECT_TRUE(Read(tagged).complete);
  const std::string cutThenTagged = kWhole.substr(0, kWhole.size() - 5) +
                                    testaudio::Ape({{"Title", "A"}}) +
                                    testaudio::Id3v1("T", "A", "B", "2000", 1, 255);
  const ApeFacts cut = Read(cutThenTagged);
  EXPECT_FALSE(cut.complete);
  EXPECT_THAT(cut.problem, HasSubstr("cut short"));
}

// The first frame is where the parts before it end, whatever the seek
// table's first entry says, as FFmpeg's reader takes it.
TEST(ApeHeader, TheFirstSeekEntryIsNotRead) {
  EXPECT_TRUE(Read(WithSeekTable({0, 145, 158}).Bytes()).complete);
  EXPECT_FALSE(Read(WithSeekTable({0, 145, 120}).Bytes()).complete);
}

TEST(ApeHeader, MoreThanTwoChannelsAreSaid) {
  NewApe six;
  six.channels = 6;
  const ApeFacts ape = Read(six.Bytes());
  EXPECT_TRUE(ape.complete);
  EXPECT_EQ(ape.channels, 6);
}

} // namespace
