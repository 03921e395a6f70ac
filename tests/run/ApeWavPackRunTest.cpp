// Whole runs of one WavPack or Monkey's Audio file on the fake disk: FFmpeg's
// decoder writes a work WAV of the original's own bits, held to every sample
// its header counts, the encoder makes the MP3 of it, and the MP3 carries
// its APEv2 tags; what the program cannot take is kept before anything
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

using flacs::Drop;

const char kSource[] = "C:\\Music\\song.wv";
const char kTarget[] = "C:\\Music\\song.mp3";

class ApeWavPackRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::PutGeneralDecoder();
    fake::Get().calls.clear();
  }
  static void Put(const char *source, const std::string &original, const std::string &decoded) {
    fake::PutFile(source, original);
    fake::Get().decodedFor[source] = decoded;
    fake::Get().encoderOutput = testaudio::Mp3(4, 4);
  }
  static std::string BoxText() {
    EXPECT_EQ(fake::Get().boxes.size(), 1u);
    return fake::Get().boxes.empty() ? "" : fake::Get().boxes[0].text;
  }
};

// 24-bit mono at 48 kHz: a work WAV of 24 bits, of every one of its 2400
// samples; one short of them is no whole decoding.
TEST_F(ApeWavPackRun, IsDecodedToItsBitsAndHeldToEverySample) {
  const std::string wv = testaudio::Fixture("wv-24-48k-mono.wv");
  Put(kSource, wv, testaudio::Wav(2400.0 / 48000, 48000, 1));
  EXPECT_EQ(Drop(kSource), ExitConverted);
  EXPECT_THAT(fake::Get().calls,
              testing::Contains("run C:\\lame-3.93\\ffmpeg.exe | C:\\lame-3.93\\ffmpeg.exe "
                                "-nostdin -hide_banner -v error -xerror -i \"C:\\Music\\song.wv\" "
                                "-map 0:a:0 -vn -map_metadata -1 -c:a pcm_s24le -f wav -y "
                                "\"C:\\song.wav\""));
  EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(kSource)), wv);

  SetUp(); // a fresh disk
  Put(kSource, wv, testaudio::Wav(2399.0 / 48000, 48000, 1));
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(BoxText(), HasSubstr("It holds 2399 samples of each channel, and the WavPack's "
                                   "header counts 2400."));
  flacs::ExpectKeptAndNothingLeft(kSource, kTarget, wv);
}

TEST_F(ApeWavPackRun, OfAMonkeysAudioFileIsTooHeldToEverySample) {
  const char source[] = "C:\\Music\\song.ape";
  const std::string ape = testaudio::MonkeysAudio{}.Bytes(); // 162496 samples of stereo
  Put(source, ape, testaudio::Wav(162495.0 / 44100, 44100, 2));
  EXPECT_EQ(Drop(source), ExitFailed);
  EXPECT_THAT(BoxText(), HasSubstr("It holds 162495 samples of each channel, and the Monkey's "
                                   "Audio's header counts 162496."));
  flacs::ExpectKeptAndNothingLeft(source, kTarget, ape);
}

TEST_F(ApeWavPackRun, ItsApeTagsAreTheMp3s) {
  Put(kSource, testaudio::Fixture("wv-tagged.wv"), testaudio::Wav(2205.0 / 44100, 44100, 2));
  ASSERT_EQ(Drop(kSource), ExitConverted) << (fake::Get().boxes.empty() ? "" : BoxText());
  const RecordingTags tags = Id3v2Fields(fake::Contents(kTarget));
  EXPECT_EQ(tags[Field::Title], "Packed");
  EXPECT_EQ(tags.pictures.size(), 1u);
}

// Kept before anything runs: nothing is reserved, nothing is started.
TEST_F(ApeWavPackRun, AHybridOneIsKeptBeforeAnythingRuns) {
  const std::string wv = testaudio::Fixture("wv-hybrid.wv");
  Put(kSource, wv, testaudio::Wav(2205.0 / 44100, 44100, 2));
  EXPECT_EQ(Drop(kSource), ExitFailed);
  EXPECT_THAT(fake::Get().calls, ElementsAre("box DropConvert"));
  EXPECT_THAT(BoxText(), HasSubstr("It is a hybrid WavPack"));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was changed."));
  flacs::ExpectKeptAndNothingLeft(kSource, kTarget, wv);
}

} // namespace
