// The headers of WMA originals: what the File Properties object and the
// first audio stream's format say of the audio, the length they give,
// whether the file is all there, protected files, and files that are no
// ASF; and the length the run holds a WMA to, or why it refuses one.
#include "audio/AsfHeader.h"
#include "AsfBytes.h"
#include "TestAudio.h"
#include "audio/AudioCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace asfbytes;
using testaudio::Fixture;
using testing::HasSubstr;

AsfFacts Read(const std::string &bytes) {
  ByteSource file = ByteSource::OfText(bytes);
  return ReadAsfFacts(file);
}

// ---- Real files from Debian's ffmpeg, and one that mutagen tagged.

struct WmaCase {
  const char *file;
  WmaCodec codec;
  long rate;
  int channels;
  std::uint32_t frameLength;
  std::uint64_t samples;
};
void PrintTo(const WmaCase &c, std::ostream *os) {
  *os << c.file;
}

class WmaHeaders : public testing::TestWithParam<WmaCase> {};

TEST_P(WmaHeaders, SayWhatTheFileHolds) {
  const WmaCase &c = GetParam();
  const AsfFacts asf = Read(Fixture(c.file));
  EXPECT_TRUE(asf.found) << asf.problem;
  EXPECT_FALSE(asf.encrypted);
  EXPECT_EQ(asf.codec, c.codec);
  EXPECT_EQ(asf.sampleRate, c.rate);
  EXPECT_EQ(asf.channels, c.channels);
  EXPECT_EQ(asf.bitsPerSample, 16);
  EXPECT_EQ(asf.frameLength, c.frameLength);
  EXPECT_EQ(asf.preroll, 3100u); // ffmpeg's
  EXPECT_EQ(asf.packets, 1u);
  EXPECT_EQ(asf.packetSize, 3200u);
  ASSERT_TRUE(asf.samples) << asf.problem;
  EXPECT_EQ(*asf.samples, c.samples);
  ASSERT_TRUE(asf.seconds);
  EXPECT_DOUBLE_EQ(*asf.seconds, static_cast<double>(c.samples) / c.rate);
  EXPECT_TRUE(asf.complete) << asf.problem;
  EXPECT_EQ(asf.problem, "");
}

// ffprobe gives each file's duration as the play duration less the
// preroll, in whole milliseconds: 0.138 s, 0.129 s and 0.138 s.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, WmaHeaders,
    testing::Values(WmaCase{"wmav1-44k-stereo.wma", WmaCodec::V1, 44100, 2, 2048, 6086},
                    WmaCase{"wmav2-48k-mono.wma", WmaCodec::V2, 48000, 1, 2048, 6192},
                    // At 22.05 kHz a frame is half as long.
                    WmaCase{"wmav2-22k-stereo.wma", WmaCodec::V2, 22050, 2, 1024, 3043},
                    // mutagen made the header larger, and left its file size as it was.
                    WmaCase{"tagged.wma", WmaCodec::V2, 44100, 1, 2048, 6086}));

// ---- Pro and Lossless, of made-up headers: their rates and bits, and
// Pro's frames as its decode flags make them.

struct CodecCase {
  const char *name;
  Audio audio;
  WmaCodec codec;
  std::uint32_t frameLength;
};
void PrintTo(const CodecCase &c, std::ostream *os) {
  *os << c.name;
}

class WmaCodecs : public testing::TestWithParam<CodecCase> {};

TEST_P(WmaCodecs, AreToldByTheFormatTag) {
  const CodecCase &c = GetParam();
  File file;
  file.after = StreamProperties(c.audio);
  const AsfFacts asf = Read(file.Bytes());
  EXPECT_EQ(asf.codec, c.codec);
  EXPECT_EQ(asf.formatTag, c.audio.tag);
  EXPECT_EQ(asf.sampleRate, static_cast<long>(c.audio.rate));
  EXPECT_EQ(asf.channels, c.audio.channels);
  EXPECT_EQ(asf.bitsPerSample, c.audio.bits);
  EXPECT_EQ(asf.frameLength, c.frameLength);
  ASSERT_TRUE(asf.samples);
  EXPECT_EQ(*asf.samples, c.audio.rate); // a second
  EXPECT_TRUE(asf.complete) << asf.problem;
}

// Pro's 18 bytes of codec data: its decode flags are the WORD at 14.
std::string ProData(unsigned flags) {
  return std::string(14, '\0') + Le(flags, 2) + std::string(2, '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Made, WmaCodecs,
    testing::Values(
        CodecCase{"v1-32k", {0x160, 2, 32000, 16, "", 1}, WmaCodec::V1, 1024},
        CodecCase{"v2-32k", {0x161, 2, 32000, 16, "", 1}, WmaCodec::V2, 2048},
        CodecCase{"v2-8k", {0x161, 1, 8000, 16, "", 1}, WmaCodec::V2, 512},
        CodecCase{"pro-44k", {0x162, 2, 44100, 24, ProData(0), 1}, WmaCodec::Pro, 2048},
        CodecCase{"pro-44k-longer", {0x162, 2, 44100, 24, ProData(0x2), 1}, WmaCodec::Pro, 4096},
        CodecCase{"pro-96k-shorter", {0x162, 2, 96000, 24, ProData(0x4), 1}, WmaCodec::Pro, 2048},
        CodecCase{"pro-192k", {0x162, 2, 192000, 24, ProData(0x6), 1}, WmaCodec::Pro, 2048},
        CodecCase{"lossless-24-96k",
                  {0x163, 2, 96000, 24, std::string(18, '\0'), 1},
                  WmaCodec::Lossless,
                  0},
        CodecCase{"mp3-in-asf", {0x55, 2, 44100, 0, "", 1}, WmaCodec::Other, 0}));

// ---- WmaProtected files: by either encryption object in the header, PlayReady's
// in its extension, or the stream's own flag.

struct ProtectedCase {
  const char *name;
  std::string before;
  std::uint16_t flags;
};
void PrintTo(const ProtectedCase &c, std::ostream *os) {
  *os << c.name;
}

class WmaProtected : public testing::TestWithParam<ProtectedCase> {};

TEST_P(WmaProtected, FilesAreTold) {
  File file;
  file.before = GetParam().before;
  Audio audio;
  audio.flags = GetParam().flags;
  file.after = StreamProperties(audio);
  const AsfFacts asf = Read(file.Bytes());
  EXPECT_TRUE(asf.encrypted);
  ByteSource bytes = ByteSource::OfText(file.Bytes());
  EXPECT_EQ(LengthOfAsf(bytes).refused, "It is protected (DRM): no decoder may read its audio.");
}

INSTANTIATE_TEST_SUITE_P(
    Made, WmaProtected,
    testing::Values(
        ProtectedCase{"content", Object(kAsfContentEncryption, std::string(16, '\0')), 1},
        ProtectedCase{"extended", Object(kAsfExtendedContentEncryption, Le(4, 4) + "abcd"), 1},
        ProtectedCase{"advanced", HeaderExtension(Object(kAsfAdvancedContentEncryption, "x")), 1},
        ProtectedCase{"stream-flag", "", 0x8001}));

TEST(WmaProtected, TheFixtureIsRefusedAndItsTwinWithoutTheObjectIsNot) {
  ByteSource locked = ByteSource::OfText(Fixture("protected.wma"));
  EXPECT_EQ(LengthOfAsf(locked).refused, "It is protected (DRM): no decoder may read its audio.");
  ByteSource open = ByteSource::OfText(Fixture("wmav1-44k-stereo.wma"));
  EXPECT_EQ(LengthOfAsf(open).refused, "");
}

// ---- Damage: cut files, and sizes that claim more than what holds them.

struct DamageCase {
  const char *name;
  std::string bytes;
  const char *problem;
};
void PrintTo(const DamageCase &c, std::ostream *os) {
  *os << c.name;
}

class WmaDamaged : public testing::TestWithParam<DamageCase> {};

TEST_P(WmaDamaged, FilesAreNotComplete) {
  const AsfFacts asf = Read(GetParam().bytes);
  EXPECT_TRUE(asf.found);
  EXPECT_FALSE(asf.complete);
  EXPECT_THAT(asf.problem, HasSubstr(GetParam().problem));
  ByteSource bytes = ByteSource::OfText(GetParam().bytes);
  EXPECT_THAT(LengthOfAsf(bytes).refused, HasSubstr("It is damaged or incomplete."));
}

// The Simple Index object, which follows the Data Object.
const AsfGuid kSimpleIndex = {{0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11, 0x89, 0xF4, 0x00,
                               0xA0, 0xC9, 0x03, 0x49, 0xCB}};

std::string Cut(std::string bytes, std::size_t less) {
  bytes.resize(bytes.size() - less);
  return bytes;
}
File WithIndex() {
  File file;
  file.trailing = Object(kSimpleIndex, std::string(40, '\0'));
  return file;
}
std::string ShrunkHeader(File file) {
  const std::size_t whole = file.Bytes().size();
  file.properties.fileSize = whole + 300; // as before a tagger made it 300 bytes smaller
  return file.Bytes();
}
INSTANTIATE_TEST_SUITE_P(
    Cases, WmaDamaged,
    testing::Values(
        DamageCase{"cut-fixture", Fixture("cut-data.wma"), "Its audio data claims 3250 bytes"},
        DamageCase{"cut-in-the-header", Cut(Fixture("wmav2-48k-mono.wma"), 3300),
                   "Its header claims 494 bytes, and the file holds 444."},
        DamageCase{"cut-in-the-index", Cut(WithIndex().Bytes(), 10), "Its header says the file is"},
        DamageCase{"no-data-object", Fixture("wmav2-48k-mono.wma").substr(0, 494),
                   "the file ends after its header"},
        DamageCase{"more-packets",
                   [] {
                     File file;
                     file.properties.packets = 2;
                     std::string bytes = file.Bytes();
                     // The File Properties' count made 3, of a Data Object of 2.
                     const std::size_t at = bytes.find(Le(2, 8), 30 + 24 + 16 + 16);
                     return bytes.replace(at, 8, Le(3, 8));
                   }(),
                   "Its header counts 3 packets of 100 bytes, more than its audio data holds."},
        DamageCase{"object-past-the-header",
                   [] {
                     File file;
                     file.after = Object(kAsfStreamProperties, "", 1u << 20);
                     return file.Bytes();
                   }(),
                   "An object in its header claims more bytes than the header holds."}));

TEST(WmaDamaged, AHeaderMadeSmallerByATaggerIsWholeWithItsIndex) {
  const AsfFacts asf = Read(ShrunkHeader(WithIndex()));
  EXPECT_TRUE(asf.complete) << asf.problem;
  const AsfFacts cut = Read(Cut(ShrunkHeader(WithIndex()), 1));
  EXPECT_FALSE(cut.complete);
}

// ---- No length, or no ASF.

TEST(WmaUnlengthed, ABroadcastsHeaderGivesNoLengthAndIsRefused) {
  File file;
  file.properties.flags = 1;
  const AsfFacts asf = Read(file.Bytes());
  EXPECT_TRUE(asf.broadcast);
  EXPECT_FALSE(asf.samples);
  EXPECT_THAT(asf.problem, HasSubstr("broadcast"));
  ByteSource bytes = ByteSource::OfText(file.Bytes());
  EXPECT_THAT(LengthOfAsf(bytes).refused, HasSubstr("A cut file could not be told"));
}

TEST(WmaUnlengthed, ADurationWithinThePrerollHoldsNoAudio) {
  File file;
  file.properties.playDuration = 31000000;
  ByteSource bytes = ByteSource::OfText(file.Bytes());
  const OriginalLength length = LengthOfAsf(bytes);
  EXPECT_EQ(length.samples, std::uint64_t{0});
  EXPECT_THAT(length.refused, HasSubstr("It holds no audio"));
}

struct RefusedCase {
  const char *name;
  std::string bytes;
  const char *refused;
};
void PrintTo(const RefusedCase &c, std::ostream *os) {
  *os << c.name;
}
class WmaRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(WmaRefused, WithTheirReason) {
  ByteSource bytes = ByteSource::OfText(GetParam().bytes);
  const OriginalLength length = LengthOfAsf(bytes);
  EXPECT_EQ(length.refused, GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WmaRefused,
    testing::Values(RefusedCase{"text", Fixture("text.wma"), "It is not a WMA file."},
                    RefusedCase{"empty", "", "It is not a WMA file."},
                    RefusedCase{"six-channels", Fixture("six-channels.wma"),
                                "It has 6 channels: the encoder takes only one or two."},
                    RefusedCase{"no-channels",
                                [] {
                                  File file;
                                  file.after = StreamProperties({0x161, 0, 44100, 16, "", 1});
                                  return file.Bytes();
                                }(),
                                "It is damaged or incomplete. Its audio stream has no channels."},
                    RefusedCase{"no-audio-stream",
                                [] {
                                  File file;
                                  file.after = "";
                                  return file.Bytes();
                                }(),
                                "It holds no audio stream."},
                    RefusedCase{
                        "mp3-in-asf",
                        [] {
                          File file;
                          file.after = StreamProperties({0x55, 2, 44100, 0, "", 1});
                          return file.Bytes();
                        }(),
                        "Its audio is of a kind that is not converted (format 0x0055): only WMA, "
                        "WMA Pro and WMA Lossless are."}));

// ---- The length the run holds each to: a lossy one's decoded WAV within two
// of its frames, Lossless's within two milliseconds (its header's duration
// is in whole ones); the decoded length stands for a lossy one's.

struct ToleranceCase {
  const char *name;
  Audio audio;
  bool lossy;
  std::uint64_t tolerated;
  int bits;
};
void PrintTo(const ToleranceCase &c, std::ostream *os) {
  *os << c.name;
}
class WmaHeld : public testing::TestWithParam<ToleranceCase> {};

TEST_P(WmaHeld, ToTheirHeadersLength) {
  const ToleranceCase &c = GetParam();
  File file;
  file.after = StreamProperties(c.audio);
  ByteSource bytes = ByteSource::OfText(file.Bytes());
  const OriginalLength length = LengthOfAsf(bytes);
  EXPECT_EQ(length.refused, "");
  EXPECT_EQ(length.lossy, c.lossy);
  EXPECT_EQ(length.toleratedSamples, c.tolerated);
  EXPECT_EQ(length.bitsPerSample, c.bits);
  EXPECT_EQ(length.samples, std::uint64_t{c.audio.rate});
  EXPECT_EQ(length.channels, c.audio.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Made, WmaHeld,
    testing::Values(
        ToleranceCase{"v2-44k", {0x161, 2, 44100, 16, "", 1}, true, 4096, 0},
        ToleranceCase{"v1-22k", {0x160, 1, 22050, 16, "", 1}, true, 2048, 0},
        ToleranceCase{"pro-96k", {0x162, 2, 96000, 24, ProData(0), 1}, true, 8192, 0},
        ToleranceCase{
            "lossless-16-44k", {0x163, 2, 44100, 16, std::string(18, '\0'), 1}, false, 89, 16},
        ToleranceCase{
            "lossless-24-48k", {0x163, 1, 48000, 24, std::string(18, '\0'), 1}, false, 96, 24}));

} // namespace
