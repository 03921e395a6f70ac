// scripts/convert's own command line: its usage and the kinds it names, an
// option it does not know, a file whose name looks like an option, and where
// the originals went.
#include "EndToEnd.h"

using testing::HasSubstr;

namespace {

class ConvertCommand : public EndToEnd {
protected:
  struct Said {
    int status = -1;
    std::string out, err;
  };
  // scripts/convert with `arguments`, run in this test's folder.
  Said Convert(const std::string &arguments) const {
    const fs::path out = Folder() / "out.txt", err = Folder() / "err.txt";
    Said said;
    said.status =
        Shell("cd " + ShellQuoted(Folder().string()) + " && " +
              ShellQuoted(Required("DROPCONVERT_CONVERT")) + " " + arguments + " >" +
              ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string()) + " </dev/null");
    said.out = Bytes(out);
    said.err = Bytes(err);
    fs::remove(out);
    fs::remove(err);
    return said;
  }
};

class Usage : public ConvertCommand, public testing::WithParamInterface<const char *> {};

TEST_P(Usage, IsPrintedAndNothingIsConverted) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");

  const Said said = Convert(std::string(GetParam()) + " take.wav");

  EXPECT_EQ(said.status, 0);
  EXPECT_THAT(said.out, HasSubstr("usage: scripts/convert [--mp3 QUALITY] [--keep] [--to DIR] [--] "
                                  "[FILE|FOLDER...]"));
  // The kinds it converts, and what each becomes.
  EXPECT_THAT(said.out,
              HasSubstr("Converts each .mp3 file to .wav, and each .wav, .flac (FLAC), "
                        ".aif, .aiff,\n.aifc (AIFF), .m4a, .m4b, .mp4, .m4p (M4A), .aac (AAC), "
                        ".ogg, .oga,\n.opus (Ogg Vorbis, Opus or FLAC), .wma (WMA), .ape (Monkey's "
                        "Audio) and .wv\n(WavPack) file to .mp3"));
  EXPECT_EQ(said.err, "");
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
}

INSTANTIATE_TEST_SUITE_P(Asked, Usage, testing::Values("--help", "-h"),
                         [](const testing::TestParamInfo<const char *> &info) {
                           return info.param[1] == '-' ? "Long" : "Short";
                         });

TEST_F(ConvertCommand, AnOptionItDoesNotKnowIsSaidWithTheUsageAndNothingIsConverted) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");

  const Said said = Convert("take.wav --fast");

  EXPECT_EQ(said.status, 2);
  EXPECT_EQ(said.out, "");
  EXPECT_THAT(said.err, HasSubstr("unknown option: --fast"));
  EXPECT_THAT(said.err, HasSubstr("usage: scripts/convert"));
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
}

// The program's /to:? asks with a folder picker, which a terminal has not.
TEST_F(ConvertCommand, ToAQuestionMarkIsRefusedWithTheUsageAndNothingIsConverted) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");

  for (const char *to : {"--to ?", "--to=?"}) {
    const Said said = Convert(std::string(to) + " take.wav");

    EXPECT_EQ(said.status, 2) << to;
    EXPECT_EQ(said.out, "") << to;
    EXPECT_THAT(said.err, HasSubstr("--to needs a folder's path: it has no folder picker")) << to;
    EXPECT_THAT(said.err, HasSubstr("usage: scripts/convert")) << to;
  }
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_FALSE(fs::exists(Folder() / "take.mp3"));
}

TEST_F(ConvertCommand, AFileNamedLikeAnOptionConvertsAfterTheDoubleDash) {
  const fs::path wav = PutTone(Folder() / "-h.wav", "tone.wav");

  const Said said = Convert("-- -h.wav");

  EXPECT_EQ(said.status, 0) << said.out << said.err;
  EXPECT_FALSE(fs::exists(wav));
  ExpectMp3OfTone(Folder() / "-h.mp3");
}

// In a dropped folder the command finds the originals as the program does,
// and says where each converted one went; a hidden one is passed over. The
// folder is on C:, which the trash's records name by the Wine prefix's link.
TEST_F(ConvertCommand, SaysWhereEachOriginalInADroppedFolderWent) {
  const fs::path wav = PutTone(Folder() / "album" / "take.WAV", "tone.wav");
  const fs::path mp3 = PutTone(Folder() / "album" / "CD 2" / "song.mp3", "tone.mp3");
  const fs::path hidden = PutTone(Folder() / "album" / ".hidden.wav", "tone.wav");

  const Said said = Convert("album");

  EXPECT_EQ(said.status, 0) << said.out << said.err;
  for (const fs::path &original : {wav, mp3}) {
    EXPECT_FALSE(fs::exists(original)) << original;
    EXPECT_THAT(said.out, HasSubstr("[original] " + original.string() + " is in the trash: "));
  }
  EXPECT_TRUE(SameBytes(hidden, Fixtures() / "tone.wav"));
  EXPECT_THAT(said.out, testing::Not(HasSubstr(".hidden.wav")));
}

// --to takes a Linux path that need not be there yet, with a blank in it,
// and hands it over as Wine names it; the originals stay.
TEST_F(ConvertCommand, KeepAndToHandTheOptionsOverWithTheFolderAsWineNamesIt) {
  const fs::path wav = PutTone(Folder() / "Lib" / "take.wav", "tone.wav");
  const fs::path other = PutTone(Folder() / "other.wav", "tone.wav");

  const Said to = Convert("--to 'car music/new' Lib");
  const Said keep = Convert("--keep other.wav");

  EXPECT_EQ(to.status, 0) << to.out << to.err;
  ExpectMp3OfTone(Folder() / "car music" / "new" / "Lib" / "take.mp3");
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_FALSE(fs::exists(Folder() / "Lib" / "take.mp3"));
  EXPECT_EQ(keep.status, 0) << keep.out << keep.err;
  ExpectMp3OfTone(Folder() / "other.mp3");
  EXPECT_TRUE(SameBytes(other, Fixtures() / "tone.wav"));
  EXPECT_THAT(to.out + keep.out, testing::Not(HasSubstr("is in the trash")));
}

} // namespace
