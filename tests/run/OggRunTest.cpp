// Whole runs of one Ogg on the fake disk: FFmpeg's decoder writes a work WAV
// (32-bit floating point of Vorbis and Opus, integers of FLAC's bits), held
// to the last page's granule (exactly for FLAC, within what FFmpeg was
// measured to leave for Vorbis and Opus); the MP3 carries the Ogg's
// comments and pictures; and an Ogg the program cannot take is kept before
// anything runs, with its reason.
#include "FakeSystem.h"
#include "FlacOriginals.h"
#include "TestAudio.h"
#include "tags/Id3v2.h"
#include "text/BoxesAndExitCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

using flacs::Drop;

const char kSource[] = "C:\\Music\\song.ogg";
const char kTarget[] = "C:\\Music\\song.mp3";

class OggRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::PutGeneralDecoder();
    fake::Get().calls.clear();
  }
  // The original, and what the decoder makes of it: `samples` of each of
  // `channels` at `rate`.
  static void Put(const std::string &ogg, double samples, long rate, int channels) {
    fake::PutFile(kSource, ogg);
    fake::Get().decodedFor[kSource] = testaudio::Wav(samples / rate, rate, channels);
    fake::Get().encoderOutput = testaudio::Mp3(4, 4);
  }
  static std::string BoxText() {
    EXPECT_EQ(fake::Get().boxes.size(), 1u);
    return fake::Get().boxes.empty() ? "" : fake::Get().boxes[0].text;
  }
};

struct DecodedCase {
  const char *name;
  const char *file;
  long rate;
  int channels;
  const char *samples; // the work WAV's
  std::uint64_t counted;
  std::int64_t mostOff; // samples the decoded WAV may be off by
};
void PrintTo(const DecodedCase &c, std::ostream *os) {
  *os << c.name;
}

class OggDecoded : public OggRun, public testing::WithParamInterface<DecodedCase> {};

// As long as the granule says, or as far off as tolerated, it is converted;
// a sample further, and it is kept with the decoder's count and the header's.
TEST_P(OggDecoded, IsHeldToItsGranule) {
  const DecodedCase &c = GetParam();
  const std::string ogg = testaudio::Fixture(c.file);
  for (const std::int64_t off : {-c.mostOff, c.mostOff}) {
    SetUp();
    Put(ogg, static_cast<double>(static_cast<std::int64_t>(c.counted) + off), c.rate, c.channels);
    EXPECT_EQ(Drop(kSource), ExitConverted) << off << (fake::Get().boxes.empty() ? "" : BoxText());
    EXPECT_THAT(fake::Get().calls,
                Contains(HasSubstr(std::string("-c:a ") + c.samples + " -f wav")));
    EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(kSource)), ogg);
  }
  SetUp();
  const std::uint64_t over = c.counted + static_cast<std::uint64_t>(c.mostOff) + 1;
  Put(ogg, static_cast<double>(over), c.rate, c.channels);
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(BoxText(), HasSubstr("It holds " + std::to_string(over) +
                                   " samples of each channel, and the Ogg's header counts " +
                                   std::to_string(c.counted) + "."));
  flacs::ExpectKeptAndNothingLeft(kSource, kTarget, ogg);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, OggDecoded,
    testing::Values(
        // Half of oggenc's long block of 2,048.
        DecodedCase{"Vorbis", "vorbis-44k-stereo.ogg", 44100, 2, "pcm_f32le", 4410, 1024},
        // Opus at 48 kHz, whatever its input's rate, to a frame of 20 ms.
        DecodedCase{"Opus", "opus-44k-mono.opus", 48000, 1, "pcm_f32le", 4800, 960},
        DecodedCase{"FlacOf24Bits", "flac-24-48k-mono.oga", 48000, 1, "pcm_s24le", 2400, 0},
        DecodedCase{"FlacOf16Bits", "flac-44k-stereo.oga", 44100, 2, "pcm_s16le", 4410, 0}),
    [](const testing::TestParamInfo<DecodedCase> &info) { return info.param.name; });

// Kept before anything runs: nothing is reserved, nothing is started.
struct KeptCase {
  const char *name;
  const char *file;
  const char *reason;
};
void PrintTo(const KeptCase &c, std::ostream *os) {
  *os << c.name;
}

class OggKept : public OggRun, public testing::WithParamInterface<KeptCase> {};

TEST_P(OggKept, BeforeAnythingRunsWithItsReason) {
  const std::string ogg = testaudio::Fixture(GetParam().file);
  Put(ogg, 4410, 44100, 2);
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(fake::Get().calls, ElementsAre("box DropConvert"));
  EXPECT_THAT(BoxText(), HasSubstr(GetParam().reason));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was changed."));
  flacs::ExpectKeptAndNothingLeft(kSource, kTarget, ogg);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, OggKept,
    testing::Values(
        KeptCase{"Cut", "cut.ogg",
                 "It is damaged or incomplete. Its last page does not end its stream: the file "
                 "is cut short."},
        KeptCase{"NotEnded", "no-end.ogg", "It is damaged or incomplete. "},
        KeptCase{"Chained", "chained.ogg",
                 "It is a chained Ogg: several streams one after another, which are not "
                 "converted as one."},
        KeptCase{"SixChannels", "six-channels.ogg",
                 "It has 6 channels: the encoder takes only one or two."},
        KeptCase{"Speex", "speex.ogg",
                 "Its audio is \"Speex\", which is not Vorbis, Opus or FLAC."},
        KeptCase{"TextUnderAnOggName", "text.ogg", "It is not an Ogg file."}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

// Its comments and pictures reach the MP3 as ID3v2.3, as every kind's do.
TEST_F(OggRun, ItsTagsAreTheMp3s) {
  Put(testaudio::Fixture("tagged-vorbis.ogg"), 4410, 44100, 2);
  ASSERT_EQ(Drop(kSource), ExitConverted) << (fake::Get().boxes.empty() ? "" : BoxText());
  const RecordingTags tags = Id3v2Fields(fake::Contents(kTarget));
  EXPECT_EQ(tags[Field::Title], "Vorbis title");
  EXPECT_EQ(tags[Field::Track], "3/12");
  ASSERT_EQ(tags.pictures.size(), 2u);
  EXPECT_EQ(tags.pictures[0].type, 3u);
  EXPECT_EQ(tags.pictures[1].type, 4u);
}

} // namespace
