// The headers of FLAC and AIFF originals: what they say of their audio, the
// checks of the decoder's WAV and of the MP3 against them, and the space
// their conversions need.
#include "TestAudio.h"
#include "audio/AiffHeader.h"
#include "audio/AudioCheck.h"
#include "audio/FlacHeader.h"
#include "conversion/SpaceForecast.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using testaudio::Aiff;
using testaudio::AiffChunk;
using testaudio::Comm;
using testaudio::Fixture;
using testaudio::Flac;
using testaudio::FlacBlock;
using testaudio::Ssnd;
using testing::HasSubstr;

// ---- FLAC: real files from flac, metaflac and mutagen.

struct FlacCase {
  const char *file;
  std::uint64_t streamAt;
  long rate;
  int channels, bits;
  // Samples of each channel, not of all channels together; 0 where the header leaves the count
  // open.
  std::uint64_t totalSamples;
  bool md5Set, metadataWhole;
  double seconds; // 0: none
  // Matched as a substring. An empty one matches any text, so "" makes no claim about the reported
  // problem.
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
  // The length follows from the count and the rate: 2205 / 44100 = 0.05 s and 960 / 96000 = 0.01
  // s. The ASSERT ends the test before an empty optional is dereferenced.
  if (c.seconds > 0) {
    ASSERT_TRUE(flac.seconds);
    EXPECT_DOUBLE_EQ(*flac.seconds, c.seconds);
  } else {
    // With no sample count the length must be absent rather than 0, so that a caller can't take it
    // for an empty recording.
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
  // Even where the marker is there, a missing or unusable STREAMINFO leaves the file not found, so
  // no half-read facts pass as real ones.
  EXPECT_FALSE(flac.found);
  EXPECT_FALSE(flac.seconds);
  EXPECT_THAT(flac.problem, HasSubstr(GetParam().problem));
}

// The 34 bytes of a real STREAMINFO body, after the 4 bytes of "fLaC" and the 4 of its block
// header. The cases below cut it up or move it. It is filled during static initialisation, so
// Fixture has to work before main runs.
const std::string kStreamInfo = Fixture("plain.flac").substr(8, 34);

// The cases go from a wrong container to a marker without usable facts. Thirty bytes are too few
// for the 42 that marker, block header and body take. For the rate of 0, bytes 10 to 12 of the
// body are cleared: they hold the 20 bits of the rate, the 3 of the channels and the first of the
// sample width. Going on from byte 13 keeps the body 34 bytes long, so the rate alone is the
// reason given.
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
  // What follows STREAMINFO, block headers included. Only a block made with the last flag ends the
  // walk properly.
  std::string blocks;
  bool whole;
};
void PrintTo(const BlockWalkCase &c, std::ostream *os) {
  *os << c.name;
}

class FlacBlockWalk : public testing::TestWithParam<BlockWalkCase> {};

TEST_P(FlacBlockWalk, EndsAtTheLastBlockOrWhereTheFileDoes) {
  // The filler stands where the audio frames would be. A walk that finds no last block reads it as
  // a header: 0x55 has the last flag clear, and the size 0x555555 is 5592405 bytes, far more than
  // the 100 there, so the metadata can't be whole.
  ByteSource file = ByteSource::OfText(Flac(GetParam().blocks) + std::string(100, '\x55'));
  const FlacFacts flac = ReadFlacFacts(file);
  // Broken blocks after STREAMINFO don't spoil the facts already read: the file still counts as
  // found, and only metadataWhole tells the difference.
  EXPECT_TRUE(flac.found);
  EXPECT_EQ(flac.metadataWhole, GetParam().whole);
}

// A block of size 0 still takes its 4 header bytes, so the walk has to move on past it. 0xFFFFFF
// is the largest size the 24-bit field can claim. Type 127 is invalid in FLAC, so it fails the
// walk even with the last flag set and nothing in its body.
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

TEST(FlacHeader, AReadThatFailsSaysWhy) {
  const std::string flac = Fixture("plain.flac");
  // The source gives a real file's size, so the reader has cause to read, but each read fails with
  // a reason of its own.
  ByteSource file(flac.size(),
                  [](std::uint64_t, char *, std::size_t, std::size_t &, std::string &why) {
                    why = "The device is not ready.";
                    return false;
                  });
  const FlacFacts facts = ReadFlacFacts(file);
  EXPECT_FALSE(facts.found);
  // The whole text is compared: a failing device must not be reported as "not a FLAC file", which
  // would blame the file's contents.
  EXPECT_EQ(facts.problem, "The device is not ready.");
}

// ---- AIFF: real files from sox and ffmpeg, and files put together here.

struct AiffCase {
  const char *file;
  bool aifc;
  const char *compression, *compressionName;
  // Whether the samples are uncompressed. It decides below if a length is expected.
  bool pcm;
  std::uint32_t frames;
  const char *problem;
};
void PrintTo(const AiffCase &c, std::ostream *os) {
  *os << c.file;
}

class AiffHeaders : public testing::TestWithParam<AiffCase> {};

TEST_P(AiffHeaders, SayWhatTheFileHolds) {
  const AiffCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_TRUE(aiff.found) << aiff.problem;
  EXPECT_EQ(aiff.aifc, c.aifc);
  EXPECT_EQ(aiff.compression, c.compression);
  EXPECT_EQ(aiff.compressionName, c.compressionName);
  EXPECT_EQ(aiff.pcm, c.pcm);
  // The fixtures are all stereo at 44100 Hz, so these two values are fixed here and not part of
  // the cases.
  EXPECT_EQ(aiff.channels, 2);
  EXPECT_EQ(aiff.sampleRate, 44100);
  EXPECT_EQ(aiff.sampleFrames, c.frames);
  // COMM's count and the one worked out from the SSND chunk must agree in a whole file. For 882
  // frames of 16-bit stereo that is 882 * 4 = 3528 bytes of samples, and for mu-law 882 * 2 =
  // 1764.
  EXPECT_EQ(aiff.framesInFile, c.frames);
  // A length is given for uncompressed audio only, although the mu-law file has its frames counted
  // too.
  if (c.pcm) {
    EXPECT_EQ(aiff.bitsPerSample, 16);
    ASSERT_TRUE(aiff.seconds);
    EXPECT_DOUBLE_EQ(*aiff.seconds, c.frames / 44100.0);
  } else {
    EXPECT_FALSE(aiff.seconds);
  }
  EXPECT_THAT(aiff.problem, HasSubstr(c.problem));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AiffHeaders,
                         testing::Values(
                             // sox puts a COMT chunk before COMM.
                             AiffCase{"pcm.aiff", false, "NONE", "", true, 882, ""},
                             AiffCase{"none.aifc", true, "NONE", "not compressed", true, 882, ""},
                             AiffCase{"sowt.aifc", true, "sowt", "", true, 882, ""},
                             // ffmpeg's text chunks before COMM, one of an odd size.
                             AiffCase{"text-chunks.aiff", false, "NONE", "", true, 882, ""},
                             AiffCase{"id3-chunk.aiff", false, "NONE", "", true, 882, ""},
                             // 8-bit mu-law: two bytes a frame.
                             AiffCase{"ulaw.aifc", true, "ulaw", "", false, 882,
                                      "compressed as \"ulaw\""}));

TEST(AiffHeader, BigEndianSamplesOfAiffCTwosAreUncompressed) {
  std::string twos = Fixture("none.aifc");
  // Four letters replace four, so the chunk sizes still hold. The search is case-sensitive and
  // passes over the name "not compressed". The samples stay as they are, since "twos" is
  // big-endian as "NONE" is.
  twos.replace(twos.find("NONE"), 4, "twos");
  ByteSource file = ByteSource::OfText(twos);
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_TRUE(aiff.pcm);
  EXPECT_TRUE(aiff.seconds);
}

// The length of the audio, where COMM and SSND disagree: a result of fewer
// frames than either is not the whole of it.
struct AiffLengthCase {
  const char *name;
  std::string bytes;
  // What COMM says, which may be 0 or too many; framesInFile is what the sound bytes present
  // amount to.
  std::uint32_t frames;
  std::uint64_t framesInFile;
  const char *problem;
};
void PrintTo(const AiffLengthCase &c, std::ostream *os) {
  *os << c.name;
}

class AiffLength : public testing::TestWithParam<AiffLengthCase> {};

TEST_P(AiffLength, IsTheLongerOfTheTwoCounts) {
  const AiffLengthCase &c = GetParam();
  ByteSource file = ByteSource::OfText(c.bytes);
  const AiffFacts aiff = ReadAiffFacts(file);
  ASSERT_TRUE(aiff.found) << aiff.problem;
  EXPECT_EQ(aiff.sampleFrames, c.frames);
  EXPECT_EQ(aiff.framesInFile, c.framesInFile);
  ASSERT_TRUE(aiff.seconds);
  // The template argument is spelled out because the counts are of 32 and 64 bits, and std::max
  // needs one type. When cut short, 100 against 50 gives 100 / 44100 s; with placeholder sizes, 0
  // against 1000 gives 1000 / 44100 s.
  EXPECT_DOUBLE_EQ(*aiff.seconds, std::max<double>(c.frames, c.framesInFile) / 44100);
  EXPECT_THAT(aiff.problem, HasSubstr(c.problem));
}

// A frame here is 4 bytes, so 400 bytes of sound are 100 frames. The offset case holds 404 bytes,
// of which the first 4 are skipped. The cut keeps 12 bytes of FORM header, 26 of COMM, 16 of SSND
// header with its offset and block size, and 200 of samples: 50 frames. A claimed size of 0 or
// 0xFFFFFFFF yields to what the file holds, 4000 / 4 = 1000 frames.
INSTANTIATE_TEST_SUITE_P(
    Chunks, AiffLength,
    testing::Values(AiffLengthCase{"Agreeing", Aiff(Comm(2, 100) + Ssnd(400)), 100, 100, ""},
                    AiffLengthCase{"SoundBeforeComm", Aiff(Ssnd(400) + Comm(2, 100)), 100, 100, ""},
                    AiffLengthCase{"AnOffsetBeforeTheSamples",
                                   Aiff(Comm(2, 100) +
                                        AiffChunk("SSND", testaudio::Be32(4) + testaudio::Be32(0) +
                                                              std::string(404, '\0'))),
                                   100, 100, ""},
                    AiffLengthCase{
                        "CutShort", Aiff(Comm(2, 100) + Ssnd(400)).substr(0, 12 + 26 + 16 + 200),
                        100, 50, "counts 100 sample frames, and its SSND chunk holds 50"},
                    // A recorder that never came back to write the sizes.
                    AiffLengthCase{"PlaceholderSizes", Aiff(Comm(2, 0) + Ssnd(4000, 0)), 0, 1000,
                                   "counts 0 sample frames, and its SSND chunk holds 1000"},
                    AiffLengthCase{"UnknownSoundSize", Aiff(Comm(2, 0) + Ssnd(4000, 0xFFFFFFFF)), 0,
                                   1000, "holds 1000"},
                    AiffLengthCase{"SoundOfMoreThanCommCounts", Aiff(Comm(2, 100) + Ssnd(800)), 100,
                                   200, "holds 200"}),
    [](const testing::TestParamInfo<AiffLengthCase> &info) { return info.param.name; });

TEST(AiffHeader, ACompressionIsNamedInTheReason) {
  ByteSource file = ByteSource::OfText(Aiff(Comm(2, 100, "ima4", "IMA 4:1") + Ssnd(400), true));
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_TRUE(aiff.found);
  EXPECT_FALSE(aiff.pcm);
  // Compared in full, as the message has to name both the code and the readable name from COMM,
  // and then the codes that would be accepted.
  EXPECT_EQ(aiff.problem, "Its audio is compressed as \"ima4\" (IMA 4:1): the encoder reads only "
                          "uncompressed AIFF (\"NONE\", \"twos\" or \"sowt\").");
}

TEST(AiffHeader, AnAiffWithoutItsCompressionIsUncompressed) {
  // The form is made with the same flag as in the test above, but its COMM ends without a
  // compression code. The reader has to fall back to "NONE" and not refuse the file.
  ByteSource file = ByteSource::OfText(Aiff(Comm(2, 100) + Ssnd(400), true));
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_EQ(aiff.compression, "NONE");
  EXPECT_TRUE(aiff.pcm);
}

struct NotAiffCase {
  const char *name;
  std::string bytes;
  const char *problem;
};
void PrintTo(const NotAiffCase &c, std::ostream *os) {
  *os << c.name;
}

class NotAiff : public testing::TestWithParam<NotAiffCase> {};

TEST_P(NotAiff, IsNotFoundAndSaysWhy) {
  ByteSource file = ByteSource::OfText(GetParam().bytes);
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_FALSE(aiff.found);
  EXPECT_FALSE(aiff.seconds);
  EXPECT_THAT(aiff.problem, HasSubstr(GetParam().problem));
}

// "FORM" alone is not enough: the form type after the size decides, and "8SVX" is another one. A
// COMM of 10 bytes can't hold its 18 bytes of fields, so it counts as none. The COMT chunk claims
// 1073741824 bytes, which puts the COMM and SSND behind it inside its claim; the walk must not
// look for them there.
INSTANTIATE_TEST_SUITE_P(
    Bytes, NotAiff,
    testing::Values(
        NotAiffCase{"Empty", "", "not an AIFF file"},
        NotAiffCase{"AWav", Fixture("pcm-8k-mono.wav"), "not an AIFF file"},
        NotAiffCase{"AnAmigaSound", "FORM" + testaudio::Be32(4) + "8SVX", "not an AIFF file"},
        NotAiffCase{"NoComm", Aiff(Ssnd(400)), "no COMM chunk"},
        NotAiffCase{"ACommOfTooFewBytes", Aiff(AiffChunk("COMM", std::string(10, '\0')) + Ssnd(4)),
                    "no COMM chunk"},
        NotAiffCase{"NoSound", Aiff(Comm(2, 100)), "no SSND chunk"},
        NotAiffCase{"NothingAfterAChunkThatClaimsMoreThanTheFile",
                    Aiff(AiffChunk("COMT", "", 1u << 30) + Comm(2, 100) + Ssnd(400)),
                    "no COMM chunk"}),
    [](const testing::TestParamInfo<NotAiffCase> &info) { return info.param.name; });

struct ExtendedCase {
  const char *name;
  std::string bytes;
  double value;
};
void PrintTo(const ExtendedCase &c, std::ostream *os) {
  *os << c.name;
}

class ExtendedRates : public testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedRates, AreReadFromTheirEightyBits) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(GetParam().bytes.data());
  // The first two bytes are the sign and an exponent biased by 16383, the other eight a mantissa
  // with its leading 1 written out. For 44100, 0x400E is 16398, so the exponent is 15, and the top
  // 16 bits of the mantissa, 0xAC44, are 44100 as they stand.
  EXPECT_DOUBLE_EQ(ExtendedToDouble(bytes), GetParam().value);
}

std::string Extended(const char *tenBytes) {
  // The length is given because these literals contain zero bytes, at which the plain constructor
  // would stop. The argument must have at least ten bytes.
  return std::string(tenBytes, 10);
}

// For 96000 the exponent is 16 and 0xBB80 is 48000, so the value doubles; for 8000 it is 12 and
// 0xFA00 is 64000, so it is divided by 8. A negative, infinite or far too large value gives 0,
// which callers can treat as no rate.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ExtendedRates,
    testing::Values(ExtendedCase{"Rate44100", Extended("\x40\x0E\xAC\x44\0\0\0\0\0\0"), 44100},
                    ExtendedCase{"Rate96000", Extended("\x40\x0F\xBB\x80\0\0\0\0\0\0"), 96000},
                    ExtendedCase{"Rate8000", Extended("\x40\x0B\xFA\0\0\0\0\0\0\0"), 8000},
                    // The old Macintosh rate, 22254.5454...
                    ExtendedCase{"RateOfTheOldMacintosh",
                                 Extended("\x40\x0D\xAD\xDD\x17\x45\xD1\x74\x5D\xD1"),
                                 22254.545454545456},
                    ExtendedCase{"Zero", Extended("\0\0\0\0\0\0\0\0\0\0"), 0},
                    ExtendedCase{"Negative", Extended("\xC0\x0E\xAC\x44\0\0\0\0\0\0"), 0},
                    ExtendedCase{"Infinite", Extended("\x7F\xFF\x80\0\0\0\0\0\0\0"), 0},
                    ExtendedCase{"BeyondAnyRate", Extended("\x40\x3E\x80\0\0\0\0\0\0\0"), 0}),
    [](const testing::TestParamInfo<ExtendedCase> &info) { return info.param.name; });

TEST(AiffHeader, ARateIsTakenInWholeHertzAsTheEncoderTakesIt) {
  // One second of 16-bit mono: 22254 frames of 2 bytes.
  std::string bytes = Aiff(Comm(1, 22254) + Ssnd(2 * 22254));
  // The search finds the 44100 that Comm wrote, and all ten bytes of the rate are replaced, so no
  // chunk moves. Were the pattern missing, replace would throw.
  bytes.replace(bytes.find("\x40\x0E\xAC\x44"), 10,
                Extended("\x40\x0D\xAD\xDD\x17\x45\xD1\x74\x5D\xD1"));
  ByteSource file = ByteSource::OfText(bytes);
  const AiffFacts aiff = ReadAiffFacts(file);
  ASSERT_TRUE(aiff.seconds) << aiff.problem;
  // 22254 frames at 22254 Hz last 1 s exactly. At the unrounded 22254.5454 they would last about
  // 0.9999755 s, and the comparison would fail.
  EXPECT_DOUBLE_EQ(*aiff.seconds, 1.0);
}

// ---- The original's length (the MP3 is checked against it among the
// results in AudioHeadersTest.cpp).

struct LengthCase {
  const char *file;
  const char *kind;
  long rate;
  int channels, bits;
  std::uint64_t samples; // 0: not counted
  // Set where the header gives no count, so that the length is known only once the file has been
  // decoded.
  bool whatDecodes;
  const char *refused;
};
void PrintTo(const LengthCase &c, std::ostream *os) {
  *os << c.file;
}

class LosslessOriginalLength : public testing::TestWithParam<LengthCase> {};

TEST_P(LosslessOriginalLength, GivesWhatTheConversionNeeds) {
  const LengthCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const OriginalLength length = ReadOriginalLength(c.kind, file);
  EXPECT_EQ(length.sampleRate, c.rate);
  EXPECT_EQ(length.channels, c.channels);
  EXPECT_EQ(length.bitsPerSample, c.bits);
  // A missing count and a count of 0 look the same here; the cases use 0 for "not counted".
  EXPECT_EQ(length.samples.value_or(0), c.samples);
  EXPECT_EQ(length.lengthIsWhatDecodes, c.whatDecodes);
  EXPECT_THAT(length.refused, HasSubstr(c.refused));
  // HasSubstr accepts any text for an empty string, so this line makes sure that a file expected
  // to pass is not refused for some reason.
  EXPECT_EQ(length.refused.empty(), std::string(c.refused).empty());
  // Seconds need three things: a count, a length that doesn't wait for the decoder, and no
  // refusal. The mu-law file has its 882 samples but is refused, so it has no seconds.
  EXPECT_EQ(length.seconds.has_value(), c.samples > 0 && !c.whatDecodes && c.refused[0] == 0);
}

// A WAV read as "flac" leaves all fields at 0 and is not refused: this step reports what it can
// read and no more.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LosslessOriginalLength,
    testing::Values(LengthCase{"plain.flac", "flac", 44100, 2, 16, 2205, false, ""},
                    LengthCase{"hires-24-96k.flac", "flac", 96000, 2, 24, 960, false, ""},
                    LengthCase{"unknown-length.flac", "flac", 44100, 2, 16, 0, true, ""},
                    LengthCase{"pcm-8k-mono.wav", "flac", 0, 0, 0, 0, false, ""},
                    LengthCase{"pcm.aiff", "aiff", 44100, 2, 16, 882, false, ""},
                    LengthCase{"ulaw.aifc", "aiff", 44100, 2, 8, 882, false, "\"ulaw\""}));

TEST(LosslessOriginalLength, OfAFlacThatDoesNotCountItsSamplesIsWhatDecodes) {
  ByteSource flac = ByteSource::OfText(Fixture("unknown-length.flac"));
  OriginalLength length = ReadOriginalLength("flac", flac);
  ASSERT_TRUE(length.lengthIsWhatDecodes);
  // What flac -d makes of it: 2205 samples of 16-bit stereo.
  ByteSource wav = ByteSource::OfText(testaudio::Wav(0.05, 44100, 2));
  // length.samples is empty here, so the WAV can be checked only against itself, the channels and
  // the rate. The count it yields, 0.05 * 44100 = 2205, is the first one known.
  const DecodedWavCheck decoded = CheckDecodedWav(wav, length.samples, 2, 44100);
  ASSERT_EQ(decoded.verdict, AudioVerdict::Whole) << decoded.reason;
  EXPECT_EQ(decoded.samples, 2205u);
  // This has to come before the check of the MP3: the FLAC gave no seconds, and the decoded WAV is
  // the only source of them.
  length.seconds = decoded.seconds;
  // Two frames fit the decoded length, and three times as many do not, so an MP3 that is too long
  // is refused as well.
  for (const auto &[frames, verdict] :
       {std::pair{2, AudioVerdict::Whole}, std::pair{6, AudioVerdict::Incomplete}}) {
    ByteSource mp3 = ByteSource::OfText(testaudio::Mp3(frames, frames));
    EXPECT_EQ(CheckConvertedAudio("flac", length, mp3).verdict, verdict) << frames;
  }
}

// ---- The WAV that the FLAC decoder wrote, to the sample.

struct DecodedCase {
  const char *name;
  std::string wav;
  // Empty where the FLAC doesn't count its samples; the count is then not compared.
  std::optional<std::uint64_t> expected;
  int channels;
  long rate;
  AudioVerdict verdict;
  const char *reason;
};
void PrintTo(const DecodedCase &c, std::ostream *os) {
  *os << c.name;
}

class DecodedWav : public testing::TestWithParam<DecodedCase> {};

TEST_P(DecodedWav, IsWholeOnlyWithEverySampleTheFlacCounts) {
  const DecodedCase &c = GetParam();
  ByteSource wav = ByteSource::OfText(c.wav);
  const DecodedWavCheck check = CheckDecodedWav(wav, c.expected, c.channels, c.rate);
  EXPECT_EQ(check.verdict, c.verdict) << check.reason;
  EXPECT_THAT(check.reason, HasSubstr(c.reason));
  // Only a whole WAV has a length that later steps may use, so the seconds are checked for that
  // verdict alone.
  if (c.verdict == AudioVerdict::Whole) {
    EXPECT_TRUE(check.reason.empty());
    EXPECT_DOUBLE_EQ(check.seconds, static_cast<double>(check.samples) / c.rate);
  }
}

// A 16-bit WAV of one sample frame more than its whole ones, with sizes that agree.
std::string WavEndingInPartOfASample() {
  // Half a second of 16-bit stereo at 8000 Hz is 16000 bytes, or 4000 frames of 4 bytes. The added
  // byte starts a frame that is not finished.
  std::string wav = testaudio::Wav(0.5, 8000, 2) + std::string(1, '\0');
  // Offset 40 is the data chunk's size, now 16001.
  wav.replace(40, 4, testaudio::Le32(8000 * 2 + 1));
  // The RIFF size at offset 4 is the file's size less 8: 44 + 16001 - 8 = 16037. It is set after
  // the byte is added; if it disagreed, the file could be refused for that and not for its odd
  // end.
  return wav.replace(4, 4, testaudio::Le32(wav.size() - 8));
}

const std::string kDecoded = Fixture("hires-24-96k.decoded.wav"); // 960 samples, 24 bits

// In several cases the WAV is good and the expectation is off: asking for 961 samples shows that
// one missing sample is enough to refuse. Where the file itself is altered, the expected count is
// mostly left out, so that the reason comes from its sizes and not from a comparison with the
// FLAC.
INSTANTIATE_TEST_SUITE_P(
    Wavs, DecodedWav,
    testing::Values(
        DecodedCase{"WholeAndAllThere", kDecoded, 960, 2, 96000, AudioVerdict::Whole, ""},
        DecodedCase{"OfAFlacThatDoesNotCountThem", kDecoded, std::nullopt, 2, 96000,
                    AudioVerdict::Whole, ""},
        DecodedCase{"OneSampleShort", kDecoded, 961, 2, 96000, AudioVerdict::Incomplete,
                    "It holds 960 samples of each channel, and the FLAC's header counts 961."},
        DecodedCase{"CutShort", kDecoded.substr(0, 3000), 960, 2, 96000, AudioVerdict::Incomplete,
                    "more than the file holds"},
        DecodedCase{"BytesAfterWhatItsRiffSizeSays", testaudio::Wav(0.5) + "junk", std::nullopt, 1,
                    8000, AudioVerdict::Incomplete, "Its RIFF size is not the file's size."},
        DecodedCase{"ADecoderThatNeverWroteTheSizes",
                    testaudio::Wav(0.5).replace(40, 4, std::string(4, '\0')), std::nullopt, 1, 8000,
                    AudioVerdict::Incomplete, "does not give the length"},
        DecodedCase{"OfOtherChannels", kDecoded, 960, 1, 96000, AudioVerdict::Incomplete,
                    "It holds 2 channels at 96000 Hz, the FLAC 1 at 96000 Hz."},
        DecodedCase{"OfAnotherRate", kDecoded, 960, 2, 48000, AudioVerdict::Incomplete,
                    "the FLAC 2 at 48000 Hz"},
        DecodedCase{"EndingInPartOfASample", WavEndingInPartOfASample(), std::nullopt, 2, 8000,
                    AudioVerdict::Incomplete, "part of a sample"},
        DecodedCase{"NotAWav", Fixture("plain.flac"), 2205, 2, 44100, AudioVerdict::Incomplete,
                    "not a RIFF/WAVE file"}),
    [](const testing::TestParamInfo<DecodedCase> &info) { return info.param.name; });

// ---- The space: the decoder's WAV in the work folder, and the MP3.

TEST(LosslessForecast, TheDecodedWavIsWhatTheDecoderWritesWithinItsHeader) {
  for (const char *name : {"plain.flac", "hires-24-96k.flac"}) {
    ByteSource flac = ByteSource::OfText(Fixture(name));
    const unsigned long long forecast =
        SpaceForecast("flac").DecodedWavBytes(ReadOriginalLength("flac", flac), flac.size());
    // flac -d of them: 44 bytes of header at 16 bits, 68 above.
    const unsigned long long decoded = name[0] == 'p' ? 44 + 2205 * 4 : kDecoded.size();
    // The forecast may be too large but not too small, as the work folder has to hold the whole
    // WAV. For plain.flac the decoder writes 44 + 2205 * 4 = 8864 bytes, and the excess may be no
    // more than the allowance for a longer header.
    EXPECT_GE(forecast, decoded) << name;
    EXPECT_LE(forecast, decoded + (kDecodedWavHeaderBytes - 44)) << name;
  }
}

TEST(LosslessForecast, TheMp3IsForecastAsAWavsOfTheSameLength) {
  for (const char *kind : {"flac", "aiff"}) {
    ByteSource original =
        ByteSource::OfText(Fixture(kind[0] == 'f' ? "hires-24-96k.flac" : "pcm.aiff"));
    const OriginalLength length = ReadOriginalLength(kind, original);
    ASSERT_TRUE(length.seconds) << kind;
    for (const char *quality : {"96", "320", "V0"}) {
      // The optional is dereferenced unchecked, so the list may hold only names that
      // Mp3QualityNamed knows.
      const Mp3Quality q = *Mp3QualityNamed(quality);
      // Both sides get the same length and file size and differ in kind alone, so how well the
      // original was compressed must not change the forecast.
      EXPECT_EQ(SpaceForecast(kind, q).FromLength(length, original.size()),
                SpaceForecast("wav", q).FromLength(length, original.size()))
          << kind << " " << quality;
    }
  }
}

TEST(LosslessForecast, OnlyAFlacIsDecodedFirst) {
  OriginalLength length;
  length.seconds = 60;
  length.sampleRate = 44100;
  length.channels = 2;
  length.bitsPerSample = 16;
  // This agrees with the 60 s above: 2646000 samples of each channel.
  length.samples = 60 * 44100;
  // At 4 bytes a frame that is 10584000 bytes and the header. The file size of 1000000 plays no
  // part once the samples are counted.
  EXPECT_EQ(SpaceForecast("flac").DecodedWavBytes(length, 1000000),
            kDecodedWavHeaderBytes + 60ULL * 44100 * 4);
  for (const char *kind : {"aiff", "wav", "mp3"})
    EXPECT_EQ(SpaceForecast(kind).DecodedWavBytes(length, 1000000), 0u) << kind;
}

TEST(LosslessForecast, AFlacThatDoesNotCountItsSamplesIsTakenAtTheLargerRatio) {
  ByteSource flac = ByteSource::OfText(Fixture("unknown-length.flac"));
  const OriginalLength length = ReadOriginalLength("flac", flac);
  // Without a count the size of the file is all there is to go by. It is scaled and rounded up, so
  // 1000 bytes would be taken as 11025.
  const unsigned long long pcm = static_cast<unsigned long long>(std::ceil(flac.size() * 11.025));
  EXPECT_EQ(SpaceForecast("flac").DecodedWavBytes(length, flac.size()),
            kDecodedWavHeaderBytes + pcm);
  // Its MP3: of as long as that WAV lasts.
  OriginalLength asLong = length;
  // 16-bit stereo at 44100 Hz takes 176400 bytes a second, which turns the forecast WAV back into
  // a length.
  asLong.seconds = static_cast<double>(pcm) / (44100 * 4);
  // The WAV side is given a file size of 0, so the two can agree only if the forecast comes from
  // the seconds.
  EXPECT_EQ(SpaceForecast("flac").FromLength(length, flac.size()),
            SpaceForecast("wav").FromLength(asLong, 0));
}

TEST(LosslessForecast, FromTheSizeAloneAFlacIsHalfItsCdAudio) {
  // Doubled, 882000 bytes are 1764000, or 10 s at 176400 bytes a second. The 120000 bytes of MP3
  // are then 12000 a second, 96 kbit/s at the quality used when none is named.
  EXPECT_EQ(SpaceForecast("flac").FromSize(882000), 120000u + kMp3OverheadBytes);
  // AIFF and WAV are taken as uncompressed, so their size is not doubled, and 1764000 bytes of
  // either come to the same 10 s.
  EXPECT_EQ(SpaceForecast("aiff").FromSize(1764000), SpaceForecast("wav").FromSize(1764000));
  EXPECT_EQ(SpaceForecast("wav").FromSize(1764000), 120000u + kMp3OverheadBytes);
}

} // namespace
