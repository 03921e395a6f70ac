// Originals whose own faults keep them: an MP3 cut short of what its Info
// frame counts is converted as far as it goes and kept beside its WAV, and a
// source of any kind that holds no audio is kept with one box that says so.
// Each is made by the tools that make such files (sox, flac's ffmpeg, the
// encoder itself).
#include "Originals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

class OriginalFaults : public Originals {
protected:
  static void SetUpTestSuite() {
    Originals::SetUpTestSuite();
    // A WAV of no samples, by sox; what each tool makes of it.
    Make("no-audio.wav", [](const std::string &out) {
      return "sox -q -n -r 44100 -c 2 -b 16 -t wav " + out + " trim 0 0";
    });
    Make("no-audio.aiff", [](const std::string &out) {
      return "sox -q -n -r 44100 -c 2 -b 16 -t aiff " + out + " trim 0 0";
    });
    // flac itself refuses a WAV of no samples: ffmpeg's encoder writes one.
    Make("no-audio.flac", [](const std::string &out) {
      return "ffmpeg -v error -y -i " + In("no-audio.wav") + " -c:a flac -f flac " + out;
    });
    Make("no-audio.m4a", [](const std::string &out) {
      return "ffmpeg -v error -y -i " + In("no-audio.wav") + " -c:a aac -f mp4 " + out;
    });
    // The encoder's MP3 of it: an Info frame, and two frames of its delay
    // and padding but for the few samples of its resampling, which its LAME
    // tag is made to count as padding too, as in an MP3 of none.
    Make("encoder-no-audio.mp3",
         [](const std::string &out) { return Lame("-h -b 96 -S", "no-audio.wav", out); });
    const fs::path mp3 = Fixtures() / "no-audio.mp3";
    if (!fs::exists(mp3)) {
      std::string bytes = Bytes(Fixtures() / "encoder-no-audio.mp3");
      const std::size_t lame = bytes.find("LAME");
      ASSERT_EQ(bytes.size(), 3u * 432) << "not an Info frame and two frames";
      ASSERT_NE(lame, std::string::npos);
      const unsigned delay = 576, padding = 2 * 1152 - delay;
      bytes[lame + 21] = static_cast<char>(delay >> 4);
      bytes[lame + 22] = static_cast<char>((delay & 0x0F) << 4 | padding >> 8);
      bytes[lame + 23] = static_cast<char>(padding & 0xFF);
      Write(mp3, bytes);
    }
  }
};

// The tone's MP3 (an Info frame of 432 bytes, then frames of 432 bytes: 96
// kbit/s at 32 kHz) cut after its first 20 frames: whole frames to the end,
// fewer than the Info frame counts.
TEST_F(OriginalFaults, AnMp3CutShortOfItsFrameCountIsConvertedAndKeptBesideItsWav) {
  const std::string cut = Bytes(Fixtures() / "tone.mp3").substr(0, 21 * 432);
  const fs::path original = Folder() / "cut.mp3";
  Write(original, cut);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder("cut.mp3")), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "DropConvert could not convert all of the file."));
  const std::string &text = run.dialogs[0].text;
  EXPECT_THAT(text, HasSubstr("\nFile: " + InFolder("cut.mp3") + "\n"));
  EXPECT_THAT(text, HasSubstr("\nReason: It is cut short: its header says it holds 3."));
  EXPECT_THAT(text,
              HasSubstr(" of audio, and it holds 0.72 s. All that it holds was converted.\n"));
  EXPECT_THAT(text,
              testing::EndsWith("The converted file is at " + InFolder("cut.wav") +
                                ". Your original file was kept: " + InFolder("cut.mp3") + "."));
  EXPECT_EQ(Bytes(original), cut);
  const WavInfo wav = ReadWav((Folder() / "cut.wav").string());
  ASSERT_TRUE(wav.valid);
  EXPECT_NEAR(wav.seconds, 20 * kOneFrame, 2 * kOneFrame);
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

struct NoAudioCase {
  const char *fixture;
};
void PrintTo(const NoAudioCase &c, std::ostream *os) {
  *os << c.fixture;
}

class NoAudio : public OriginalFaults, public testing::WithParamInterface<NoAudioCase> {};

TEST_P(NoAudio, IsKeptWithOneBoxThatSaysSo) {
  const std::string name = std::string("take") + fs::path(GetParam().fixture).extension().string();
  const fs::path original = Put(name, GetParam().fixture);
  const std::string bytes = Bytes(original);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder(name)), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(
      ExpectOneErrorBox(run, "\nReason: It holds no audio: there is nothing in it to convert.\n"));
  EXPECT_THAT(run.dialogs[0].text, testing::StartsWith("DropConvert could not convert the file."));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("\nFile: " + InFolder(name) + "\n"));
  EXPECT_EQ(Bytes(original), bytes) << "the original was changed";
  for (const char *result : {".mp3", ".wav"}) {
    if (original.extension() != result) {
      EXPECT_FALSE(fs::exists(fs::path(original).replace_extension(result))) << result;
    }
  }
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoAudio,
                         testing::Values(NoAudioCase{"no-audio.wav"}, NoAudioCase{"no-audio.aiff"},
                                         NoAudioCase{"no-audio.mp3"}, NoAudioCase{"no-audio.flac"},
                                         NoAudioCase{"no-audio.m4a"}),
                         [](const testing::TestParamInfo<NoAudioCase> &info) {
                           return fs::path(info.param.fixture).extension().string().substr(1);
                         });

} // namespace
