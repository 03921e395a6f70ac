// The headers of AIFF and AIFF-C originals: what their COMM and SSND chunks
// say of their audio, their compressions, their rates in eighty bits, and
// files that are no AIFF.
#include "audio/AiffHeader.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testaudio::Aiff;
using testaudio::AiffChunk;
using testaudio::Comm;
using testaudio::Fixture;
using testaudio::Ssnd;
using testing::HasSubstr;

// ---- AIFF: real files from sox and ffmpeg, and files put together here.

struct AiffCase {
  const char *file;
  bool aifc;
  const char *compression, *compressionName;
  bool pcm;
  // The count that COMM and the sound data must both give: the test compares it with sampleFrames
  // and with framesInFile.
  std::uint32_t frames;
  // A fragment of the expected message, matched as a substring, so the rest of the wording may
  // change.
  const char *problem;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it, a failing case would be shown as the raw bytes of its parameter.
void PrintTo(const AiffCase &c, std::ostream *os) {
  *os << c.file;
}

class AiffHeaders : public testing::TestWithParam<AiffCase> {};

// Channels and rate are fixed here, not in the table, so a new fixture must be 44.1 kHz stereo,
// and 16-bit if its samples are uncompressed.
TEST_P(AiffHeaders, SayWhatTheFileHolds) {
  const AiffCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_TRUE(aiff.found) << aiff.problem;
  EXPECT_EQ(aiff.aifc, c.aifc);
  EXPECT_EQ(aiff.compression, c.compression);
  EXPECT_EQ(aiff.compressionName, c.compressionName);
  EXPECT_EQ(aiff.pcm, c.pcm);
  EXPECT_EQ(aiff.channels, 2);
  EXPECT_EQ(aiff.sampleRate, 44100);
  EXPECT_EQ(aiff.sampleFrames, c.frames);
  EXPECT_EQ(aiff.framesInFile, c.frames);
  if (c.pcm) {
    EXPECT_EQ(aiff.bitsPerSample, 16);
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(aiff.seconds);
    // For 882 frames this is 882 / 44100 = 0.02 s.
    EXPECT_DOUBLE_EQ(*aiff.seconds, c.frames / 44100.0);
  } else {
    // A compressed file still has its frames counted, but no length in seconds is given for it.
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
  // Both codes are four bytes, so the chunk sizes around them stay right. The search is
  // case-sensitive and passes over the name "not compressed". Were "NONE" not in the fixture,
  // replace would throw instead of testing an unchanged file.
  twos.replace(twos.find("NONE"), 4, "twos");
  ByteSource file = ByteSource::OfText(twos);
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_TRUE(aiff.pcm);
  EXPECT_TRUE(aiff.seconds);
}

// The length of the audio, where COMM and SSND disagree: a result of fewer
// frames than either is not the whole of it.
struct AiffLengthCase {
  // Also the suffix of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char *name;
  std::string bytes;
  // What COMM says, whatever sound data follows.
  std::uint32_t frames;
  // What the bytes of sound actually present come to, whatever size SSND claims.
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
  // The type is spelled out because the two counts differ in width and std::max could not deduce
  // one. With 100 counted and 50 present the length is 100 / 44100; with 0 counted and 1000
  // present it is 1000 / 44100.
  EXPECT_DOUBLE_EQ(*aiff.seconds, std::max<double>(c.frames, c.framesInFile) / 44100);
  EXPECT_THAT(aiff.problem, HasSubstr(c.problem));
}

// 16-bit stereo takes 4 bytes a frame, so 400 bytes of sound are 100 frames. The cut case keeps
// the 12-byte FORM header, the 26-byte COMM chunk, 16 bytes of SSND header, offset and block size,
// and 200 bytes of sound: 50 frames. In the offset case, 4 of the 404 bytes lie before the first
// sample and must not be counted.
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

// The whole sentence is compared here, with both the code and the readable name. Such a file is
// still found: that tells that its chunks were read, not that its audio can be encoded.
TEST(AiffHeader, ACompressionIsNamedInTheReason) {
  ByteSource file = ByteSource::OfText(Aiff(Comm(2, 100, "ima4", "IMA 4:1") + Ssnd(400), true));
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_TRUE(aiff.found);
  EXPECT_FALSE(aiff.pcm);
  EXPECT_EQ(aiff.problem, "Its audio is compressed as \"ima4\" (IMA 4:1): the encoder reads only "
                          "uncompressed AIFF (\"NONE\", \"twos\" or \"sowt\").");
}

// The form type says AIFF-C, but COMM is the short one of plain AIFF, with no compression field.
// The reader falls back to "NONE" instead of refusing the file.
TEST(AiffHeader, AnAiffWithoutItsCompressionIsUncompressed) {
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

// A refused file must give no length either, so that a caller cannot take one from a file that was
// not found.
TEST_P(NotAiff, IsNotFoundAndSaysWhy) {
  ByteSource file = ByteSource::OfText(GetParam().bytes);
  const AiffFacts aiff = ReadAiffFacts(file);
  EXPECT_FALSE(aiff.found);
  EXPECT_FALSE(aiff.seconds);
  EXPECT_THAT(aiff.problem, HasSubstr(GetParam().problem));
}

// The Amiga case shares the FORM container and differs only in its form type. A COMM of 10 bytes
// is too short for its 18 bytes of fields and counts as absent. The chunk claiming 1 << 30 bytes
// reaches past the end of the file, so the sound COMM behind it is not reached.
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
  // Zero stands for a value that is not usable as a rate, as well as for a true zero.
  double value;
};
void PrintTo(const ExtendedCase &c, std::ostream *os) {
  *os << c.name;
}

class ExtendedRates : public testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedRates, AreReadFromTheirEightyBits) {
  // ExtendedToDouble is given no length, so each case must hold ten bytes. The parameter owns them
  // for as long as the test runs.
  const auto *bytes = reinterpret_cast<const unsigned char *>(GetParam().bytes.data());
  EXPECT_DOUBLE_EQ(ExtendedToDouble(bytes), GetParam().value);
}

// The length is given because the literals contain zero bytes, at which a plain conversion from
// const char * would stop.
std::string Extended(const char *tenBytes) {
  return std::string(tenBytes, 10);
}

// The first two bytes are the sign and an exponent biased by 16383, the other eight the mantissa
// with its leading one written out. For 44100, 0x400E gives 16398 - 16383 = 15, and a mantissa
// starting 0xAC44, scaled by 2^15, is 44100. 0x403E gives 2^63, which is finite but is turned down
// as a rate, like the negative and infinite ones.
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
  // 16-bit mono takes 2 bytes a frame, so COMM and SSND agree on 22254 frames.
  std::string bytes = Aiff(Comm(1, 22254) + Ssnd(2 * 22254));
  // Swaps the 44100 Hz that Comm wrote for the fractional rate, ten bytes for ten, which keeps the
  // chunk sizes valid.
  bytes.replace(bytes.find("\x40\x0E\xAC\x44"), 10,
                Extended("\x40\x0D\xAD\xDD\x17\x45\xD1\x74\x5D\xD1"));
  ByteSource file = ByteSource::OfText(bytes);
  const AiffFacts aiff = ReadAiffFacts(file);
  ASSERT_TRUE(aiff.seconds) << aiff.problem;
  // 22254 frames at 22254 Hz last exactly one second. Had the fraction been kept, 22254 /
  // 22254.5454 would give about 0.99998 and fail.
  EXPECT_DOUBLE_EQ(*aiff.seconds, 1.0);
}

} // namespace
