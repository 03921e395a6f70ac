// The pages of Ogg originals: what the first audio stream's header says of
// its audio, the length its last page's granule gives, and the files that
// are not whole, chained, or no Ogg of Vorbis, Opus or FLAC.
#include "audio/OggHeader.h"
#include "OggBytes.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::Fixture;
using testing::HasSubstr;

// ---- Real files from oggenc, opusenc, flac --ogg and ffmpeg.

struct OggCase {
  const char *file;
  OggCodec codec;
  long rate, inputRate;
  int channels, bits;
  std::uint32_t preSkip;
  std::uint64_t samples;
};
void PrintTo(const OggCase &c, std::ostream *os) {
  *os << c.file;
}

class OggHeaders : public testing::TestWithParam<OggCase> {};

TEST_P(OggHeaders, SayWhatTheFileHolds) {
  const OggCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const OggFacts ogg = ReadOggFacts(file);
  EXPECT_TRUE(ogg.found) << ogg.problem;
  EXPECT_EQ(ogg.codec, c.codec);
  EXPECT_EQ(ogg.sampleRate, c.rate);
  EXPECT_EQ(ogg.inputRate, c.inputRate);
  EXPECT_EQ(ogg.channels, c.channels);
  EXPECT_EQ(ogg.bitsPerSample, c.bits);
  EXPECT_EQ(ogg.preSkip, c.preSkip);
  EXPECT_EQ(ogg.startOffset, 0u);
  EXPECT_FALSE(ogg.chained);
  ASSERT_TRUE(ogg.samples) << ogg.problem;
  EXPECT_EQ(*ogg.samples, c.samples);
  ASSERT_TRUE(ogg.seconds);
  EXPECT_DOUBLE_EQ(*ogg.seconds, static_cast<double>(c.samples) / c.rate);
  EXPECT_TRUE(ogg.complete);
  EXPECT_EQ(ogg.problem, "");
}

// The samples are what ffprobe gives as the stream's duration_ts (for Opus
// less its pre-skip of 312), and what Debian's ffmpeg decodes of the FLAC
// and Opus ones: 0.1 s and 0.05 s of sox's tone. (Of the Vorbis ones it
// decodes 128 fewer at 44.1 kHz and 64 more at 48 kHz.)
INSTANTIATE_TEST_SUITE_P(
    Fixtures, OggHeaders,
    testing::Values(OggCase{"vorbis-44k-stereo.ogg", OggCodec::Vorbis, 44100, 44100, 2, 0, 0, 4410},
                    OggCase{"vorbis-48k-mono.ogg", OggCodec::Vorbis, 48000, 48000, 1, 0, 0, 4800},
                    OggCase{"opus-48k-stereo.opus", OggCodec::Opus, 48000, 48000, 2, 0, 312, 2400},
                    // Opus decodes at 48 kHz whatever its input's rate was.
                    OggCase{"opus-44k-mono.opus", OggCodec::Opus, 48000, 44100, 1, 0, 312, 4800},
                    OggCase{"flac-44k-stereo.oga", OggCodec::Flac, 44100, 44100, 2, 16, 0, 4410},
                    OggCase{"flac-24-48k-mono.oga", OggCodec::Flac, 48000, 48000, 1, 24, 0, 2400},
                    // Its first stream is Theora's; the Opus one after it is described.
                    OggCase{"theora-and-opus.ogg", OggCodec::Opus, 48000, 48000, 1, 0, 312, 4800},
                    OggCase{"tagged-vorbis.ogg", OggCodec::Vorbis, 44100, 44100, 2, 0, 0, 4410}));

struct KeptCase {
  const char *file;
  bool found;
  OggCodec codec;
  bool chained, hasLength;
  const char *problem;
};
void PrintTo(const KeptCase &c, std::ostream *os) {
  *os << c.file;
}

class NotWholeOggs : public testing::TestWithParam<KeptCase> {};

TEST_P(NotWholeOggs, SayWhy) {
  const KeptCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const OggFacts ogg = ReadOggFacts(file);
  EXPECT_EQ(ogg.found, c.found);
  EXPECT_EQ(ogg.codec, c.codec);
  EXPECT_EQ(ogg.chained, c.chained);
  EXPECT_FALSE(ogg.complete);
  EXPECT_EQ(ogg.samples.has_value(), c.hasLength);
  EXPECT_THAT(ogg.problem, HasSubstr(c.problem));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, NotWholeOggs,
    testing::Values(
        KeptCase{"text.ogg", false, OggCodec::None, false, false, "It is not an Ogg file."},
        KeptCase{"speex.ogg", true, OggCodec::None, false, false, "no Vorbis, Opus or FLAC"},
        // The Opus stream, then a Vorbis one: the last page is the Vorbis's.
        KeptCase{"chained.ogg", true, OggCodec::Opus, true, false, "chained"},
        // 300 bytes of its last page are gone: the one before does not end the stream.
        KeptCase{"cut.ogg", true, OggCodec::Vorbis, false, true, "does not end its stream"},
        KeptCase{"no-end.ogg", true, OggCodec::Vorbis, false, true, "does not end its stream"}));

TEST(OggHeaders, SpeexIsNamed) {
  ByteSource file = ByteSource::OfText(Fixture("speex.ogg"));
  EXPECT_EQ(ReadOggFacts(file).otherCodec, "Speex");
}

// ---- Pages made by hand.

using namespace oggbytes;

TEST(OggHeaders, OpusLengthIsTheGranuleLessItsPreSkip) {
  const std::string file = Page(kBegins, 0, 9, 0, {OpusHead(2, 3840)}) +
                           Page(0, 0, 9, 1, {"OpusTags"}) +
                           Page(kEnds, 3840 + 48000, 9, 2, {std::string(10, 'a')});
  ByteSource bytes = ByteSource::OfText(file);
  const OggFacts ogg = ReadOggFacts(bytes);
  ASSERT_TRUE(ogg.samples) << ogg.problem;
  EXPECT_EQ(*ogg.samples, 48000u);
  EXPECT_DOUBLE_EQ(*ogg.seconds, 1.0);
  EXPECT_TRUE(ogg.complete);
}

TEST(OggHeaders, AnOpusShorterThanItsPreSkipHoldsNothing) {
  const std::string file = Page(kBegins, 0, 9, 0, {OpusHead(1, 312)}) +
                           Page(kEnds, 100, 9, 1, {"OpusTags", std::string(10, 'a')});
  ByteSource bytes = ByteSource::OfText(file);
  EXPECT_EQ(ReadOggFacts(bytes).samples, std::uint64_t{0});
}

// A Vorbis stream whose first audio page says more samples than its packets
// can decode to began that much later: the length counts from there.
TEST(OggHeaders, AVorbisStreamThatBeganLaterIsCountedFromItsStart) {
  const std::vector<std::string> headers = {VorbisHead(2, 44100), "\x03vorbis", "\x05vorbis"};
  // Four audio packets: three decode, of 128 to 1,024 samples each.
  const std::vector<std::string> audio(4, std::string(20, 'x'));
  const std::uint64_t firstGranule = 1000000;
  const std::string file =
      Page(kBegins, 0, 5, 0, {headers[0]}) + Page(0, 0, 5, 1, {headers[1], headers[2]}) +
      Page(0, firstGranule, 5, 2, audio) + Page(kEnds, firstGranule + 44100, 5, 3, audio);
  ByteSource bytes = ByteSource::OfText(file);
  const OggFacts ogg = ReadOggFacts(bytes);
  ASSERT_TRUE(ogg.samples) << ogg.problem;
  EXPECT_EQ(ogg.startOffset, firstGranule - (3 * 128 + 3 * 1024) / 2);
  EXPECT_EQ(ogg.startUncertainty, (3 * 1024 - 3 * 128) / 2u);
  EXPECT_EQ(*ogg.samples, 44100u + (3 * 128 + 3 * 1024) / 2);
  EXPECT_TRUE(ogg.complete);
}

TEST(OggHeaders, AVorbisStreamFromZeroHasNoStart) {
  const std::vector<std::string> audio(4, std::string(20, 'x'));
  const std::string file = Page(kBegins, 0, 5, 0, {VorbisHead(1, 8000)}) +
                           Page(0, 0, 5, 1, {"\x03vorbis", "\x05vorbis"}) +
                           Page(kEnds, 2000, 5, 2, audio);
  ByteSource bytes = ByteSource::OfText(file);
  const OggFacts ogg = ReadOggFacts(bytes);
  EXPECT_EQ(ogg.startOffset, 0u);
  EXPECT_EQ(ogg.samples, std::uint64_t{2000});
}

// A page whose CRC is wrong is no page: the one before it is the last.
TEST(OggHeaders, APageOfAWrongCrcIsNotTheLast) {
  std::string last = Page(kEnds, 96000, 9, 2, {std::string(10, 'a')});
  last[30] ^= 1;
  const std::string file =
      Page(kBegins, 0, 9, 0, {OpusHead(2, 0)}) + Page(0, 48000, 9, 1, {"OpusTags", "x"}) + last;
  ByteSource bytes = ByteSource::OfText(file);
  const OggFacts ogg = ReadOggFacts(bytes);
  EXPECT_EQ(ogg.samples, std::uint64_t{48000});
  EXPECT_FALSE(ogg.complete);
}

// Multiplexed streams: the first audio one is described, and another
// stream's pages at the end are passed over to reach its last.
TEST(OggHeaders, TheLastPageOfTheAudioStreamIsFoundAmongOthers) {
  const std::string file = Page(kBegins, 0, 1, 0, {"\x80theora"}) +
                           Page(kBegins, 0, 2, 0, {OpusHead(1, 0)}) +
                           Page(0, 0, 2, 1, {"OpusTags"}) + Page(kEnds, 4800, 2, 2, {"a"}) +
                           Page(kEnds, 77, 1, 1, {std::string(100, 'v')});
  ByteSource bytes = ByteSource::OfText(file);
  const OggFacts ogg = ReadOggFacts(bytes);
  EXPECT_EQ(ogg.codec, OggCodec::Opus);
  EXPECT_EQ(ogg.serial, 2u);
  EXPECT_EQ(ogg.samples, std::uint64_t{4800});
  EXPECT_TRUE(ogg.complete);
  EXPECT_FALSE(ogg.chained);
}

// The last page is looked for back from the end, window after window, past
// bytes that are no page.
TEST(OggHeaders, TheLastPageIsFoundBehindWindowsOfOtherBytes) {
  const std::string file = Page(kBegins, 0, 9, 0, {OpusHead(2, 0)}) +
                           Page(kEnds, 480, 9, 1, {"OpusTags", "x"}) +
                           std::string(3 * kOggSearchWindow, 'z');
  ByteSource bytes = ByteSource::OfText(file);
  const OggFacts ogg = ReadOggFacts(bytes);
  EXPECT_EQ(ogg.samples, std::uint64_t{480});
  EXPECT_TRUE(ogg.complete);
}

} // namespace
