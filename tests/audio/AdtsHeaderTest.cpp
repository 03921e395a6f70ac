// The ADTS frames of AAC originals (.aac): real files of ffmpeg's AAC
// encoder counted as its decoder decodes them, the frames' header fields,
// the ID3v2 tags before them, and files cut, stopped, or of no ADTS.
#include "audio/AdtsHeader.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::Adts;
using testaudio::AdtsForm;
using testaudio::AdtsFrame;
using testaudio::Fixture;
using testing::HasSubstr;

AdtsFacts Read(const std::string &bytes) {
  ByteSource file = ByteSource::OfText(bytes);
  return ReadAdtsFacts(file);
}

// ---- Real files from ffmpeg's AAC encoder (-f adts), each of six frames:
// ffmpeg decodes each to 6,144 samples of each channel.

struct RealCase {
  const char *file;
  long rate;
  int channels;
  std::uint64_t firstFrameOffset;
};
void PrintTo(const RealCase &c, std::ostream *os) {
  *os << c.file;
}

class RealAdts : public testing::TestWithParam<RealCase> {};

TEST_P(RealAdts, IsCountedAsFfmpegDecodesIt) {
  const RealCase &c = GetParam();
  const AdtsFacts adts = Read(Fixture(c.file));
  EXPECT_TRUE(adts.found) << adts.problem;
  EXPECT_TRUE(adts.complete) << adts.problem;
  EXPECT_EQ(adts.problem, "");
  EXPECT_FALSE(adts.mpeg2);
  EXPECT_EQ(adts.profile, 1); // LC
  EXPECT_EQ(adts.sampleRate, c.rate);
  EXPECT_EQ(adts.channels, c.channels);
  EXPECT_EQ(adts.channelConfiguration, c.channels);
  EXPECT_EQ(adts.frames, 6u);
  EXPECT_FALSE(adts.severalBlocks);
  EXPECT_EQ(adts.firstFrameOffset, c.firstFrameOffset);
  ASSERT_TRUE(adts.samples);
  EXPECT_EQ(*adts.samples, 6144u);
  ASSERT_TRUE(adts.seconds);
  EXPECT_DOUBLE_EQ(*adts.seconds, 6144.0 / c.rate);
}

INSTANTIATE_TEST_SUITE_P(Files, RealAdts,
                         testing::Values(RealCase{"aac-44k-stereo.aac", 44100, 2, 0},
                                         RealCase{"aac-48k-mono.aac", 48000, 1, 0},
                                         // mutagen's ID3v2.3 tag of 177 bytes, a cover among them
                                         RealCase{"id3v2.aac", 44100, 2, 177}));

// ---- What is not whole, and what is no ADTS.

struct NotWholeCase {
  const char *name;
  std::string bytes;
  bool found;
  bool counted; // a length, of the frames walked to the end
  const char *problem;
};
void PrintTo(const NotWholeCase &c, std::ostream *os) {
  *os << c.name;
}

class NotWhole : public testing::TestWithParam<NotWholeCase> {};

TEST_P(NotWhole, IsNotCompleteAndSaysWhy) {
  const NotWholeCase &c = GetParam();
  const AdtsFacts adts = Read(c.bytes);
  EXPECT_EQ(adts.found, c.found) << adts.problem;
  EXPECT_FALSE(adts.complete);
  EXPECT_EQ(adts.seconds.has_value(), c.counted);
  EXPECT_THAT(adts.problem, HasSubstr(c.problem));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotWhole,
    testing::Values(
        NotWholeCase{"CutInItsLastFrame", Fixture("cut-frame.aac"), true, true,
                     "Its last ADTS frame is cut short: 181 of its 187 bytes are there."},
        NotWholeCase{"FramesThatStop", Fixture("frames-stop.aac"), true, true,
                     "does not start an ADTS frame."},
        NotWholeCase{"EndsInPartOfAHeader", Adts(3) + std::string("\xFF\xF1\x50", 3), true, true,
                     "It ends in 3 bytes that are not a whole ADTS frame."},
        NotWholeCase{"Text", Fixture("text.aac"), false, false, "It holds no ADTS frames."},
        NotWholeCase{"AnMp3", Fixture("mono-48k.mp3"), false, false, "It holds no ADTS frames."},
        NotWholeCase{"Empty", "", false, false, "It holds no ADTS frames."},
        // ADIF, the other AAC of .aac files: a header of its own, then raw blocks.
        NotWholeCase{"Adif", "ADIF" + std::string(60, '\0'), false, false,
                     "It holds no ADTS frames."},
        NotWholeCase{"BytesBeforeTheFrames", "junk" + Adts(5), true, true,
                     "Its audio does not start at its first byte."},
        NotWholeCase{"AFrameOfAnotherRateAmongThem", Adts(3) + AdtsFrame(100, {3, 2}) + Adts(3),
                     true, true, "Byte 300 does not start an ADTS frame."},
        NotWholeCase{"AFrameOfOtherChannelsAmongThem", Adts(3) + AdtsFrame(100, {4, 1}) + Adts(3),
                     true, true, "Byte 300 does not start an ADTS frame."}),
    [](const testing::TestParamInfo<NotWholeCase> &info) { return info.param.name; });

// ---- The header's fields.

TEST(AdtsFrames, AreCountedAt1024SamplesForEachRawDataBlock) {
  const AdtsFacts adts = Read(Adts(4, {4, 2, 3}) + Adts(2, {4, 2, 3}));
  EXPECT_TRUE(adts.complete) << adts.problem;
  EXPECT_EQ(adts.frames, 6u);
  ASSERT_TRUE(adts.samples);
  EXPECT_EQ(*adts.samples, 6u * 3 * 1024);
  EXPECT_TRUE(adts.severalBlocks);
}

TEST(AdtsFrames, WithACrcAreWalkedByTheirLengthAsWithout) {
  const AdtsFacts adts = Read(Adts(5, {3, 1, 1, true}));
  EXPECT_TRUE(adts.complete) << adts.problem;
  EXPECT_EQ(adts.frames, 5u);
  EXPECT_EQ(adts.sampleRate, 48000);
  EXPECT_EQ(adts.channels, 1);
}

struct FieldCase {
  const char *name;
  AdtsForm form;
  long rate;
  int channels;
};
void PrintTo(const FieldCase &c, std::ostream *os) {
  *os << c.name;
}

class AdtsFields : public testing::TestWithParam<FieldCase> {};

TEST_P(AdtsFields, GiveTheRateAndChannels) {
  const FieldCase &c = GetParam();
  const AdtsFacts adts = Read(Adts(3, c.form));
  EXPECT_TRUE(adts.complete) << adts.problem;
  EXPECT_EQ(adts.sampleRate, c.rate);
  EXPECT_EQ(adts.channels, c.channels);
  EXPECT_EQ(adts.channelConfiguration, c.form.configuration);
  EXPECT_EQ(adts.profile, c.form.profile);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, AdtsFields,
    testing::Values(FieldCase{"HeAacCoreAt22k", {7, 2}, 22050, 2},
                    FieldCase{"At7350Hz", {12, 1}, 7350, 1}, FieldCase{"At96kHz", {0, 2}, 96000, 2},
                    FieldCase{"FiveOne", {4, 6}, 44100, 6}, FieldCase{"SevenOne", {4, 7}, 44100, 8},
                    // Configuration 0: the channels are in a program config element.
                    FieldCase{"ChannelsInTheFrames", {4, 0}, 44100, 0},
                    FieldCase{"Main", {4, 2, 1, false, 0}, 44100, 2},
                    FieldCase{"Ltp", {4, 2, 1, false, 3}, 44100, 2}),
    [](const testing::TestParamInfo<FieldCase> &info) { return info.param.name; });

TEST(AdtsFrames, OfAReservedRateOrShorterThanTheirHeaderAreNone) {
  EXPECT_FALSE(Read(Adts(3, {13})).found);
  EXPECT_FALSE(Read(Adts(3, {15})).found);
  std::string shortFrames;
  for (int i = 0; i < 20; ++i)
    shortFrames += AdtsFrame(6);
  EXPECT_FALSE(Read(shortFrames).found);
  // A CRC's two bytes more: nine is the least.
  std::string withCrc;
  for (int i = 0; i < 20; ++i)
    withCrc += AdtsFrame(8, {4, 2, 1, true});
  EXPECT_FALSE(Read(withCrc).found);
}

TEST(AdtsFrames, StopAtAnId3v1TagAndFollowSeveralId3v2Tags) {
  std::string v1 = "TAG" + std::string(125, ' ');
  const std::string tags = testaudio::Id3v2(3, "") + testaudio::Id3v2(4, "");
  const AdtsFacts adts = Read(tags + Adts(4) + v1);
  EXPECT_TRUE(adts.complete) << adts.problem;
  EXPECT_EQ(adts.firstFrameOffset, tags.size());
  EXPECT_EQ(adts.frames, 4u);
}

} // namespace
