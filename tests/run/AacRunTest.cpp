// Whole runs of one AAC of ADTS frames on the fake disk: FFmpeg's decoder
// writes a work WAV of 32-bit floating point held to every raw data block's
// 1,024 samples (twice that, at twice the rate, of HE-AAC), the encoder makes
// the MP3 of it, the MP3 carries the ID3v2 tag in front of the frames; and
// an AAC the program cannot take is kept before anything runs.
#include "FakeSystem.h"
#include "FlacOriginals.h"
#include "TestAudio.h"
#include "tags/Id3v2.h"
#include "text/BoxesAndExitCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using flacs::Drop;
using flacs::FilesInTheWorkFolder;

const char kSource[] = "C:\\Radio\\show.aac";
const char kTarget[] = "C:\\Radio\\show.mp3";
// Six frames of ffmpeg's AAC encoder, stereo at 44.1 kHz, behind mutagen's
// ID3v2.3 tag; what its decoder makes of them: 6,144 samples of each channel.
const std::string kAac = testaudio::Fixture("id3v2.aac");
const std::string kDecoded = testaudio::Wav(6144.0 / 44100, 44100, 2);

const char kDecoderRun[] =
    "run C:\\lame-3.93\\ffmpeg.exe | C:\\lame-3.93\\ffmpeg.exe -nostdin -hide_banner -v error "
    "-xerror -i \"C:\\Radio\\show.aac\" -map 0:a:0 -vn -map_metadata -1 -c:a pcm_f32le -f wav -y "
    "\"C:\\show.wav\"";
const char kEncoderRun[] = "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 -S "
                           "\"C:\\show.wav\" \"C:\\show.mp3\"";

class AacRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::PutGeneralDecoder();
    Put(kAac, kDecoded);
    fake::Get().calls.clear();
  }
  static void Put(const std::string &aac, const std::string &decoded) {
    flacs::PutDecodedFirst(kSource, aac, decoded, testaudio::Mp3(4, 4));
  }
};

TEST_F(AacRun, IsDecodedThenEncodedAndItsMp3PlacedWithItsTag) {
  EXPECT_EQ(Drop(kSource), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              ElementsAre("reserve C:\\show.wav", "reserve C:\\show.mp3", kDecoderRun, kEncoderRun,
                          "remove C:\\show.wav", "copy C:\\show.mp3 -> C:\\Radio\\show.mp3",
                          "remove C:\\show.mp3", "recycle C:\\Radio\\show.aac"));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(kSource)), kAac);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  // mutagen's ID3v2.3 tag, carried whole.
  EXPECT_EQ(fake::Contents(kTarget).substr(0, 177), kAac.substr(0, 177));
  EXPECT_EQ(Id3v2Fields(fake::Contents(kTarget))[Field::Title], "On the Air");
}

// Every sample its frames count, no more and no fewer.
TEST_F(AacRun, IsHeldToEverySampleOfItsFrames) {
  for (const int samples : {6143, 6145}) {
    Put(kAac, testaudio::Wav(samples / 44100.0, 44100, 2));
    fake::Get().calls.clear();
    EXPECT_EQ(Drop(kSource), ExitFailed) << samples;
    EXPECT_THAT(flacs::OnlyBoxText(),
                HasSubstr("It holds " + std::to_string(samples) +
                          " samples of each channel, and the AAC's header counts "
                          "6144."));
    flacs::ExpectKeptAndNothingLeft(kSource, kTarget, kAac);
    fake::Get().boxes.clear();
  }
}

// HE-AAC's header gives its core's rate: the decoder writes twice that, of
// twice the samples, and two channels of HE-AACv2's one.
TEST_F(AacRun, OfHeAacIsTakenAtTwiceTheHeadersRate) {
  Put(testaudio::Adts(3, {7, 1}), testaudio::Wav(6144.0 / 44100, 44100, 2));
  ASSERT_EQ(Drop(kSource), ExitConverted)
      << (fake::Get().boxes.empty() ? "" : flacs::OnlyBoxText());
  EXPECT_TRUE(fake::Exists(kTarget));
}

// Kept before anything runs: nothing is reserved, nothing is started.
struct KeptCase {
  const char *name;
  std::string aac;
  const char *reason;
};
void PrintTo(const KeptCase &c, std::ostream *os) {
  *os << c.name;
}

class AacKept : public AacRun, public testing::WithParamInterface<KeptCase> {};

TEST_P(AacKept, BeforeAnythingRunsWithItsReason) {
  Put(GetParam().aac, kDecoded);
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(fake::Get().calls, ElementsAre("box DropConvert"));
  EXPECT_THAT(flacs::OnlyBoxText(), HasSubstr("Reason: " + std::string(GetParam().reason)));
  EXPECT_THAT(flacs::OnlyBoxText(), HasSubstr("Nothing was changed."));
  flacs::ExpectKeptAndNothingLeft(kSource, kTarget, GetParam().aac);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, AacKept,
    testing::Values(KeptCase{"Cut", testaudio::Fixture("cut-frame.aac"),
                             "It is damaged or incomplete. Its last ADTS frame is cut short"},
                    KeptCase{"FramesThatStop", testaudio::Fixture("frames-stop.aac"),
                             "It is damaged or incomplete. "},
                    KeptCase{"TextUnderAnAacName", testaudio::Fixture("text.aac"),
                             "It is not an AAC file. It holds no ADTS frames."},
                    KeptCase{"FiveOne", testaudio::Adts(3, {4, 6}), "It has 6 channels"}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

} // namespace
