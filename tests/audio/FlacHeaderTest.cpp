// The headers of FLAC originals: what their STREAMINFO says of their audio,
// the walk of their metadata blocks, and files that are no native FLAC.
#include "audio/FlacHeader.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::Be32;
using testaudio::Fixture;
using testaudio::Flac;
using testaudio::FlacBlock;
using testing::HasSubstr;

// ---- FLAC: real files from flac, metaflac and mutagen.

struct FlacCase {
  const char *file;
  std::uint64_t streamAt;
  long rate;
  int channels, bits;
  std::uint64_t totalSamples;
  bool md5Set, metadataWhole;
  double seconds; // 0: none
  const char *problem;
};
void PrintTo(const FlacCase &c, std::ostream *os) {
  *os << c.file;
}

class FlacHeaders : public testing::TestWithParam<FlacCase> {};

TEST_P(FlacHeaders, SayWhatTheFileHolds) {
  const FlacCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const FlacFacts flac = ReadFlacFacts(file);
  EXPECT_TRUE(flac.found) << flac.problem;
  EXPECT_EQ(flac.streamAt, c.streamAt);
  EXPECT_EQ(flac.sampleRate, c.rate);
  EXPECT_EQ(flac.channels, c.channels);
  EXPECT_EQ(flac.bitsPerSample, c.bits);
  EXPECT_EQ(flac.totalSamples, c.totalSamples);
  EXPECT_EQ(flac.md5Set, c.md5Set);
  EXPECT_EQ(flac.metadataWhole, c.metadataWhole);
  EXPECT_EQ(flac.unreadable, ""); // flac -t opens every one of them
  if (c.seconds > 0) {
    ASSERT_TRUE(flac.seconds);
    EXPECT_DOUBLE_EQ(*flac.seconds, c.seconds);
  } else {
    EXPECT_FALSE(flac.seconds);
  }
  EXPECT_THAT(flac.problem, HasSubstr(c.problem));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FlacHeaders,
    testing::Values(FlacCase{"plain.flac", 0, 44100, 2, 16, 2205, true, true, 0.05, ""},
                    FlacCase{"hires-24-96k.flac", 0, 96000, 2, 24, 960, true, true, 0.01, ""},
                    // Encoded to a pipe: neither the length nor the signature was written.
                    FlacCase{"unknown-length.flac", 0, 44100, 2, 16, 0, false, true, 0,
                             "does not give the length"},
                    // mutagen's 231-byte ID3v2.3 tag in front.
                    FlacCase{"id3-in-front.flac", 231, 44100, 2, 16, 2205, true, true, 0.05, ""},
                    FlacCase{"tagged.flac", 0, 44100, 2, 16, 2205, true, true, 0.05, ""},
                    // Its second picture block claims more than the file holds.
                    FlacCase{"cut-in-picture.flac", 0, 44100, 2, 16, 2205, true, false, 0.05, ""}));

// Files that are no native FLAC, or whose STREAMINFO is not all there.
struct NotFlacCase {
  const char *name;
  std::string bytes;
  const char *problem;
};
void PrintTo(const NotFlacCase &c, std::ostream *os) {
  *os << c.name;
}

class NotFlac : public testing::TestWithParam<NotFlacCase> {};

TEST_P(NotFlac, IsNotFoundAndSaysWhy) {
  ByteSource file = ByteSource::OfText(GetParam().bytes);
  const FlacFacts flac = ReadFlacFacts(file);
  EXPECT_FALSE(flac.found);
  EXPECT_FALSE(flac.seconds);
  EXPECT_THAT(flac.problem, HasSubstr(GetParam().problem));
}

const std::string kStreamInfo = Fixture("plain.flac").substr(8, 34);

INSTANTIATE_TEST_SUITE_P(
    Bytes, NotFlac,
    testing::Values(
        NotFlacCase{"Empty", "", "not a FLAC file"},
        NotFlacCase{"AWavUnderAFlacName", Fixture("pcm-8k-mono.wav"), "not a FLAC file"},
        NotFlacCase{"AnMp3", Fixture("id3v2.mp3"), "not a FLAC file"},
        NotFlacCase{"AnOggFlac",
                    "OggS" + std::string(60, '\0') +
                        "\x7F"
                        "FLAC",
                    "not a FLAC file"},
        NotFlacCase{"ATagAndNoStream", testaudio::Id3v2(3, std::string(20, '\0')) + "RIFF",
                    "not a FLAC file"},
        NotFlacCase{"MarkerAlone", "fLaC", "no whole STREAMINFO"},
        NotFlacCase{"StreamInfoCutShort", Flac("").substr(0, 30), "no whole STREAMINFO"},
        // Its fields are not to be read from the block after it.
        NotFlacCase{"StreamInfoOfFewerBytes",
                    "fLaC" + FlacBlock(0, kStreamInfo.substr(0, 20)) +
                        FlacBlock(1, std::string(40, '\0'), true),
                    "no whole STREAMINFO"},
        NotFlacCase{"AnotherBlockFirst",
                    "fLaC" + FlacBlock(1, std::string(10, '\0')) + FlacBlock(0, kStreamInfo, true),
                    "no whole STREAMINFO"},
        NotFlacCase{"ARateOf0",
                    "fLaC" + FlacBlock(0,
                                       kStreamInfo.substr(0, 10) + std::string(3, '\0') +
                                           kStreamInfo.substr(13),
                                       true),
                    "sample rate of 0"}),
    [](const testing::TestParamInfo<NotFlacCase> &info) { return info.param.name; });

// The walk of the blocks after STREAMINFO: to the last, never past the end.
struct BlockWalkCase {
  const char *name;
  std::string blocks;
  bool whole;
};
void PrintTo(const BlockWalkCase &c, std::ostream *os) {
  *os << c.name;
}

class FlacBlockWalk : public testing::TestWithParam<BlockWalkCase> {};

TEST_P(FlacBlockWalk, EndsAtTheLastBlockOrWhereTheFileDoes) {
  ByteSource file = ByteSource::OfText(Flac(GetParam().blocks) + std::string(100, '\x55'));
  const FlacFacts flac = ReadFlacFacts(file);
  EXPECT_TRUE(flac.found);
  EXPECT_EQ(flac.metadataWhole, GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, FlacBlockWalk,
    testing::Values(
        BlockWalkCase{"StreamInfoAlone", "", true},
        BlockWalkCase{"ToTheLast", FlacBlock(1, "pad") + FlacBlock(4, "comments", true), true},
        BlockWalkCase{"ABlockOfSizeZero", FlacBlock(1, "") + FlacBlock(1, "", true), true},
        BlockWalkCase{"ABlockThatClaimsMoreThanTheFile",
                      FlacBlock(1, "pad") + FlacBlock(6, "", true, 0xFFFFFF), false},
        BlockWalkCase{"NoLastBlock", FlacBlock(1, "pad"), false},
        BlockWalkCase{"ABlockOfTheInvalidType", FlacBlock(127, "", true), false}),
    [](const testing::TestParamInfo<BlockWalkCase> &info) { return info.param.name; });

// What lies in front of "fLaC", as FLAC's decoder (flac -t, 1.4.2) takes it:
// it passes over one ID3v2 tag, by the size in its header, and then fails
// with FLAC__STREAM_DECODER_SEARCH_FOR_METADATA on anything but "fLaC".
struct InFrontCase {
  const char *name;
  std::string inFront;
  const char *unreadable; // "": flac -t decodes it
};
void PrintTo(const InFrontCase &c, std::ostream *os) {
  *os << c.name;
}

class InFrontOfAFlac : public testing::TestWithParam<InFrontCase> {};

TEST_P(InFrontOfAFlac, IsPassedOverAsFlacsDecoderPassesOverIt) {
  const InFrontCase &c = GetParam();
  ByteSource file = ByteSource::OfText(c.inFront + Fixture("plain.flac"));
  const FlacFacts flac = ReadFlacFacts(file);
  ASSERT_TRUE(flac.found) << flac.problem;
  EXPECT_EQ(flac.streamAt, c.inFront.size());
  EXPECT_THAT(flac.unreadable, HasSubstr(c.unreadable));
  EXPECT_EQ(flac.unreadable.empty(), *c.unreadable == '\0');
  EXPECT_EQ(flac.totalSamples, 2205u); // its length is read all the same
}

const std::string kTitle = std::string("TIT2") + Be32(4) + std::string(2, '\0') + '\0' + "abc";
// An ID3v2.4 tag with its footer: its header again, as "3DI".
std::string Id3v24WithFooter() {
  const std::string tag = testaudio::Id3v2(4, kTitle, 0x10);
  return tag + "3DI" + tag.substr(3, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, InFrontOfAFlac,
    testing::Values(InFrontCase{"Nothing", "", ""},
                    InFrontCase{"AnId3v23Tag", testaudio::Id3v2(3, kTitle), ""},
                    InFrontCase{"AnId3v24TagWithoutAFooter", testaudio::Id3v2(4, kTitle), ""},
                    InFrontCase{"TwoTags",
                                testaudio::Id3v2(3, kTitle) + testaudio::Id3v2(3, kTitle),
                                "More than one ID3v2 tag lies in front of its audio"},
                    InFrontCase{"AnId3v24TagWithAFooter", Id3v24WithFooter(),
                                "ends in a footer, which FLAC's decoder does not pass over"}),
    [](const testing::TestParamInfo<InFrontCase> &info) { return info.param.name; });

TEST(FlacHeader, AReadThatFailsSaysWhy) {
  const std::string flac = Fixture("plain.flac");
  ByteSource file(flac.size(),
                  [](std::uint64_t, char *, std::size_t, std::size_t &, std::string &why) {
                    why = "The device is not ready.";
                    return false;
                  });
  const FlacFacts facts = ReadFlacFacts(file);
  EXPECT_FALSE(facts.found);
  EXPECT_EQ(facts.problem, "The device is not ready.");
}

} // namespace
