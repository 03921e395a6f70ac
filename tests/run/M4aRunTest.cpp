// Whole runs of one M4A on the fake disk: FFmpeg's decoder writes a work WAV
// (32-bit floating point of an AAC, integers of an ALAC's bits), the encoder
// makes the MP3 of it with a WAV's own command line, the MP3 carries the
// M4A's tags; and an M4A the program cannot take is kept before anything
// runs, with its reason.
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

const char kSource[] = "C:\\Music\\song.m4a";
const char kTarget[] = "C:\\Music\\song.mp3";
// 4410 samples of each of two channels at 44.1 kHz, from ffmpeg's AAC
// encoder; the WAV its decoder makes (a frame's padding longer, as FFmpeg
// leaves it); an MP3 of it, as long as LAME's frames allow.
const std::string kAac = testaudio::Fixture("aac-44k-stereo.m4a");
const std::string kDecodedAac = testaudio::Wav(5120.0 / 44100, 44100, 2);
const std::string kMp3OfAac = testaudio::Mp3(4, 4);

const char kDecoderRun[] =
    "run C:\\lame-3.93\\ffmpeg.exe | C:\\lame-3.93\\ffmpeg.exe -nostdin -hide_banner -v error "
    "-xerror -i \"C:\\Music\\song.m4a\" -map 0:a:0 -vn -map_metadata -1 -c:a pcm_f32le -f wav -y "
    "\"C:\\song.wav\"";
const char kEncoderRun[] = "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 -S "
                           "\"C:\\song.wav\" \"C:\\song.mp3\"";

class M4aRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::PutGeneralDecoder();
    Put(kAac, kDecodedAac);
    fake::Get().calls.clear();
  }
  static void Put(const std::string &m4a, const std::string &decoded) {
    fake::PutFile(kSource, m4a);
    fake::Get().decodedFor[kSource] = decoded;
    fake::Get().encoderOutput = kMp3OfAac;
  }
  // The original is as it was dropped, and nothing of the run is left.
  static void ExpectKeptAndNothingLeft(const std::string &original) {
    flacs::ExpectKeptAndNothingLeft(kSource, kTarget, original);
  }
  static std::string BoxText() {
    EXPECT_EQ(fake::Get().boxes.size(), 1u);
    return fake::Get().boxes.empty() ? "" : fake::Get().boxes[0].text;
  }
};

TEST_F(M4aRun, IsDecodedThenEncodedAndItsMp3Placed) {
  EXPECT_EQ(Drop(kSource), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              ElementsAre("reserve C:\\song.wav", "reserve C:\\song.mp3", kDecoderRun, kEncoderRun,
                          "remove C:\\song.wav", "copy C:\\song.mp3 -> C:\\Music\\song.mp3",
                          "remove C:\\song.mp3", "recycle C:\\Music\\song.m4a"));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_FALSE(fake::Exists(kSource));
  EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(kSource)), kAac);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
}

// ALAC is lossless: its WAV is of its own bits, and to the sample.
TEST_F(M4aRun, OfAlacIsDecodedToItsBitsAndHeldToEverySample) {
  Put(testaudio::Fixture("alac-24-48k-mono.m4a"), testaudio::Wav(2400.0 / 48000, 48000, 1));
  EXPECT_EQ(Drop(kSource), ExitConverted);
  EXPECT_THAT(fake::Get().calls, testing::Contains(HasSubstr("-c:a pcm_s24le -f wav")));

  Put(testaudio::Fixture("alac-24-48k-mono.m4a"), testaudio::Wav(2399.0 / 48000, 48000, 1));
  fake::Get().calls.clear();
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(BoxText(), HasSubstr("It holds 2399 samples of each channel, and the M4A's header "
                                   "counts 2400."));
}

// An AAC's WAV may be off by its priming and padding, two frames at most.
TEST_F(M4aRun, OfAacIsHeldToItsLengthWithinTwoFrames) {
  Put(kAac, testaudio::Wav((4410.0 + 2049) / 44100, 44100, 2));
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(BoxText(), HasSubstr("It holds 6459 samples of each channel, and the M4A's header "
                                   "counts 4410."));
  ExpectKeptAndNothingLeft(kAac);
}

TEST_F(M4aRun, WithoutTheDecoderIsKeptAndSaysWhereItLooked) {
  fake::Reset();
  Put(kAac, kDecodedAac);
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(BoxText(), HasSubstr("could not find the decoder"));
  EXPECT_THAT(BoxText(), HasSubstr("put FFmpeg's ffmpeg.exe at C:\\lame-3.93\\ffmpeg.exe."));
  ExpectKeptAndNothingLeft(kAac);
}

// Kept before anything runs: nothing is reserved, nothing is started.
struct KeptCase {
  const char *name;
  std::string m4a;
  const char *reason;
};
void PrintTo(const KeptCase &c, std::ostream *os) {
  *os << c.name;
}

std::string Protected() {
  std::string m4a = kAac;
  m4a.replace(m4a.find("mp4a"), 4, "drms");
  return m4a;
}

class M4aKept : public M4aRun, public testing::WithParamInterface<KeptCase> {};

TEST_P(M4aKept, BeforeAnythingRunsWithItsReason) {
  Put(GetParam().m4a, kDecodedAac);
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(fake::Get().calls, ElementsAre("box DropConvert"));
  EXPECT_THAT(BoxText(), HasSubstr(GetParam().reason));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was changed."));
  ExpectKeptAndNothingLeft(GetParam().m4a);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, M4aKept,
    testing::Values(
        KeptCase{"Cut", testaudio::Fixture("cut-mdat.m4a"), "It is damaged or incomplete. "},
        KeptCase{"ItsSamplesPastItsEnd", testaudio::Fixture("stco-past-end.m4a"),
                 "It is damaged or incomplete. "},
        KeptCase{"Protected", Protected(), "It is protected (DRM)"},
        KeptCase{"TextUnderAnM4aName", testaudio::Fixture("text.m4a"), "It is not an MP4 file."}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

// Its tags reach the MP3 as ID3v2.3, as every kind's do.
TEST_F(M4aRun, ItsTagsAreTheMp3s) {
  // 8820 samples of one channel at 44.1 kHz, tagged by mutagen.
  Put(testaudio::Fixture("tagged-aac.m4a"), testaudio::Wav(8820.0 / 44100, 44100, 1));
  fake::Get().encoderOutput = testaudio::Mp3(6, 6);
  ASSERT_EQ(Drop(kSource), ExitConverted) << (fake::Get().boxes.empty() ? "" : BoxText());
  const RecordingTags tags = Id3v2Fields(fake::Contents(kTarget));
  EXPECT_FALSE(tags[Field::Title].empty());
  EXPECT_FALSE(tags.pictures.empty());
}

} // namespace
