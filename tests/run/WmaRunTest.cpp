// Whole runs of one WMA on the fake disk: FFmpeg's decoder writes a work WAV
// (32-bit floating point of a lossy one, 16-bit integers of a Lossless one of
// 16 bits), held to the header's length, the encoder makes the MP3 of it,
// the MP3 carries the WMA's tags; and a WMA the program cannot take is kept
// before anything runs, with its reason.
#include "AsfBytes.h"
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

const char kSource[] = "C:\\Music\\song.wma";
const char kTarget[] = "C:\\Music\\song.mp3";
// WMA v2 of one channel at 48 kHz from ffmpeg: its header gives 6192
// samples; what FFmpeg decodes it to is a frame and a millisecond fewer.
const std::string kWma = testaudio::Fixture("wmav2-48k-mono.wma");
const std::string kDecodedWma = testaudio::Wav(4096.0 / 48000, 48000, 1);

// An MP3 as long as `seconds`, as LAME's frames allow.
std::string Mp3Of(double seconds) {
  const int frames = testaudio::Mp3FramesFor(seconds);
  return testaudio::Mp3(frames, frames);
}

const char kDecoderRun[] =
    "run C:\\lame-3.93\\ffmpeg.exe | C:\\lame-3.93\\ffmpeg.exe -nostdin -hide_banner -v error "
    "-xerror -i \"C:\\Music\\song.wma\" -map 0:a:0 -vn -map_metadata -1 -c:a pcm_f32le -f wav -y "
    "\"C:\\song.wav\"";
const char kEncoderRun[] = "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 -S "
                           "\"C:\\song.wav\" \"C:\\song.mp3\"";

class WmaRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::PutGeneralDecoder();
    Put(kWma, kDecodedWma, 4096.0 / 48000);
    fake::Get().calls.clear();
  }
  static void Put(const std::string &wma, const std::string &decoded, double seconds) {
    fake::PutFile(kSource, wma);
    fake::Get().decodedFor[kSource] = decoded;
    fake::Get().encoderOutput = Mp3Of(seconds);
  }
  static std::string BoxText() {
    EXPECT_EQ(fake::Get().boxes.size(), 1u);
    return fake::Get().boxes.empty() ? "" : fake::Get().boxes[0].text;
  }
};

TEST_F(WmaRun, IsDecodedThenEncodedAndItsMp3Placed) {
  EXPECT_EQ(Drop(kSource), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              ElementsAre("reserve C:\\song.wav", "reserve C:\\song.mp3", kDecoderRun, kEncoderRun,
                          "remove C:\\song.wav", "copy C:\\song.mp3 -> C:\\Music\\song.mp3",
                          "remove C:\\song.mp3", "recycle C:\\Music\\song.wma"));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(kSource)), kWma);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
}

// A lossy one's WAV may be off by two of its frames (of 2048 samples here).
TEST_F(WmaRun, LossyIsHeldToItsLengthWithinTwoFrames) {
  Put(kWma, testaudio::Wav((6192.0 + 4097) / 48000, 48000, 1), (6192.0 + 4097) / 48000);
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(BoxText(), HasSubstr("It holds 10289 samples of each channel, and the WMA's header "
                                   "counts 6192."));
  flacs::ExpectKeptAndNothingLeft(kSource, kTarget, kWma);
}

// Lossless is decoded to its own bits, and held to within two milliseconds
// (88 samples at 44.1 kHz) of its header's length, which is in whole ones.
TEST_F(WmaRun, LosslessIsDecodedToItsBitsAndHeldToTwoMilliseconds) {
  asfbytes::File file;
  file.after = asfbytes::StreamProperties({0x163, 2, 44100, 16, std::string(18, '\0'), 1});
  const std::string lossless = file.Bytes();
  Put(lossless, testaudio::Wav((44100.0 + 45) / 44100, 44100, 2), 1.0);
  EXPECT_EQ(Drop(kSource), ExitConverted) << (fake::Get().boxes.empty() ? "" : BoxText());
  EXPECT_THAT(fake::Get().calls, testing::Contains(HasSubstr("-c:a pcm_s16le -f wav")));

  Put(lossless, testaudio::Wav((44100.0 + 90) / 44100, 44100, 2), 1.0);
  fake::Get().calls.clear();
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(BoxText(), HasSubstr("It holds 44190 samples of each channel, and the WMA's header "
                                   "counts 44100."));
}

// Kept before anything runs: nothing is reserved, nothing is started.
struct KeptCase {
  const char *name;
  const char *fixture;
  const char *reason;
};
void PrintTo(const KeptCase &c, std::ostream *os) {
  *os << c.name;
}

class WmaRunKept : public WmaRun, public testing::WithParamInterface<KeptCase> {};

TEST_P(WmaRunKept, BeforeAnythingRunsWithItsReason) {
  const std::string wma = testaudio::Fixture(GetParam().fixture);
  Put(wma, kDecodedWma, 4096.0 / 48000);
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(fake::Get().calls, ElementsAre("box DropConvert"));
  EXPECT_THAT(BoxText(), HasSubstr(GetParam().reason));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was changed."));
  flacs::ExpectKeptAndNothingLeft(kSource, kTarget, wma);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, WmaRunKept,
    testing::Values(KeptCase{"Cut", "cut-data.wma", "It is damaged or incomplete. "},
                    KeptCase{"Protected", "protected.wma", "It is protected (DRM)"},
                    KeptCase{"SixChannels", "six-channels.wma", "It has 6 channels"},
                    KeptCase{"TextUnderAWmaName", "text.wma", "It is not a WMA file."}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

// Its tags reach the MP3 as ID3v2.3, as every kind's do.
TEST_F(WmaRun, ItsTagsAreTheMp3s) {
  // mutagen's tags of ffmpeg's WMA v2 of one channel at 44.1 kHz.
  Put(testaudio::Fixture("tagged.wma"), testaudio::Wav(4096.0 / 44100, 44100, 1), 4096.0 / 44100);
  ASSERT_EQ(Drop(kSource), ExitConverted) << (fake::Get().boxes.empty() ? "" : BoxText());
  const RecordingTags tags = Id3v2Fields(fake::Contents(kTarget));
  EXPECT_EQ(tags[Field::Title], "Song \xe6\x9b\xb2");
  EXPECT_EQ(tags[Field::Album], "Album");
  EXPECT_EQ(tags.pictures.size(), 2u);
}

} // namespace
