// The MP3 quality of the user's choice, as a shortcut's own argument before
// the dropped file, with the real encoder.
#include "EndToEnd.h"

using testing::HasSubstr;

namespace {

struct QualityCase {
  const char *name;
  const char *option; // before the file, or none
  const char *lameTag;
  int kbps; // every frame's, for a constant rate; 0 for a variable one
};
void PrintTo(const QualityCase &c, std::ostream *os) {
  *os << c.name;
}

class Mp3Quality : public EndToEnd, public testing::WithParamInterface<QualityCase> {};

TEST_P(Mp3Quality, MakesTheMp3ItNames) {
  const QualityCase &c = GetParam();
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");
  const std::string option = c.option[0] != '\0' ? std::string(c.option) + " " : "";

  const ProgramRun run = RunDropConvert(option + Quoted(InFolder("take.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_FALSE(fs::exists(wav));
  const fs::path mp3 = Folder() / "take.mp3";
  const Mp3Info info = ReadMp3(mp3.string());
  ASSERT_TRUE(info.valid);
  EXPECT_EQ(info.lameTag, c.lameTag);
  if (c.kbps != 0) {
    EXPECT_EQ(info.minKbps, c.kbps);
    EXPECT_EQ(info.maxKbps, c.kbps);
  }
  // As long as the tone, by a decoder of its own.
  const fs::path decoded = Folder() / "decoded.wav";
  ASSERT_EQ(
      Shell("mpg123 -q -w " + ShellQuoted(decoded.string()) + " " + ShellQuoted(mp3.string())), 0);
  EXPECT_NEAR(ReadWav(decoded.string()).seconds, kToneSeconds, kOneFrame);
}

INSTANTIATE_TEST_SUITE_P(Qualities, Mp3Quality,
                         testing::Values(QualityCase{"VariableV2", "/mp3:V2", "Xing", 0},
                                         QualityCase{"Constant320", "/mp3:320", "Info", 320},
                                         QualityCase{"Default", "", "Info", 96}),
                         [](const testing::TestParamInfo<QualityCase> &info) {
                           return info.param.name;
                         });

TEST_F(EndToEnd, WithoutAnOptionTheMp3IsTheOneTheEncoderAlwaysMade) {
  PutTone(Folder() / "take.wav", "tone.wav");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("take.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  // tone.mp3 is the encoder's own `-h -b 96 -S` of tone.wav.
  EXPECT_TRUE(SameBytes(Folder() / "take.mp3", Fixtures() / "tone.mp3"));
}

TEST_F(EndToEnd, AnOptionItDoesNotKnowGetsItsBoxAndChangesNothing) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");

  const ProgramRun run =
      RunDropConvert("/mp3:V10 " + Quoted(InFolder("take.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 2) << run.output;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.output;
  EXPECT_EQ(run.dialogs[0].title, "DropConvert");
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("/mp3:V10"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("Nothing was changed."));
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_FALSE(fs::exists(Folder() / "take.mp3"));
}

} // namespace
