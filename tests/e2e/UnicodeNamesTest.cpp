// Names outside Wine's ANSI code page here (1252, which holds é but not Ω or
// 曲), and the original's way to the Recycle Bin: Wine's is the desktop's
// trash under $XDG_DATA_HOME, which scripts/test points at a folder of its own.
#include "EndToEnd.h"
#include "Trash.h"

using testing::HasSubstr;

namespace {

// The stand-ins the program gives the encoder for names it cannot take, left in C:\.
std::size_t StandInsLeft(const fs::path &driveC) {
  std::size_t left = 0;
  for (const fs::directory_entry &entry : fs::directory_iterator(driveC))
    left += entry.path().filename().string().rfind("DropConvert-", 0) == 0;
  return left;
}

class UnicodeNames : public EndToEnd {};

struct NameCase {
  const char *name;
  const char *folder;     // UTF-8, below the test's folder
  const char *source;     // UTF-8
  const char *sourceText; // as the command line gives it, with \u{HEX} for each character
  const char *result;     // UTF-8
};
void PrintTo(const NameCase &c, std::ostream *os) {
  *os << c.name;
}

class NamesConvert : public UnicodeNames, public testing::WithParamInterface<NameCase> {};

TEST_P(NamesConvert, InPlaceBesideTheOriginalsName) {
  const NameCase &c = GetParam();
  const bool fromMp3 = fs::path(c.result).extension() == ".wav";
  const fs::path source =
      PutTone(Folder() / c.folder / c.source, fromMp3 ? "tone.mp3" : "tone.wav");

  const ProgramRun run = RunDropConvert(
      Quoted(InFolder(std::string(c.folder) + "\\" + c.sourceText)), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  if (fromMp3)
    ExpectWavOfTone(Folder() / c.folder / c.result);
  else
    ExpectMp3OfTone(Folder() / c.folder / c.result);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_FALSE(fs::exists(DriveC() / c.result)) << "the work file is left in C:\\";
  EXPECT_EQ(StandInsLeft(DriveC()), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder() / c.folder), fs::directory_iterator()), 1)
      << "only the result is in its folder";
}

INSTANTIATE_TEST_SUITE_P(Names, NamesConvert,
                         testing::Values(NameCase{"Han", "Music", "e2e_\xe6\x9b\xb2.wav",
                                                  "e2e_\\u{66F2}.wav", "e2e_\xe6\x9b\xb2.mp3"},
                                         NameCase{"Omega", "Music", "e2e_\xce\xa9.mp3",
                                                  "e2e_\\u{3A9}.mp3", "e2e_\xce\xa9.wav"},
                                         NameCase{"MixedLongNameInAFolderWithBlanks", "My Music",
                                                  "Caf\xc3\xa9 \xe6\x9b\xb2 long name.wav",
                                                  "Caf\\u{E9} \\u{66F2} long name.wav",
                                                  "Caf\xc3\xa9 \xe6\x9b\xb2 long name.mp3"}),
                         [](const testing::TestParamInfo<NameCase> &info) {
                           return info.param.name;
                         });

TEST_F(UnicodeNames, AWorkFileNameOutsideTheCodePageThatIsTakenIsLeftAlone) {
  const fs::path source = PutTone(Folder() / "e2e_\xe6\x9b\xb2taken.mp3", "tone.mp3");
  const fs::path work = DriveC() / "e2e_\xe6\x9b\xb2taken.wav";
  Write(work, "somebody else's file");

  const ProgramRun run =
      RunDropConvert(Quoted(InFolder("e2e_\\u{66F2}taken.mp3")), OverwriteAnswer::No);
  const std::string workAfter = Bytes(work);
  fs::remove(work);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(workAfter, "somebody else's file");
  ExpectWavOfTone(Folder() / "e2e_\xe6\x9b\xb2taken.wav");
  EXPECT_FALSE(fs::exists(source));
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_\xe6\x9b\xb2taken (2).wav"));
}

TEST_F(UnicodeNames, AFullWidthNameNeverTouchesTheAsciiFileBesideIt) {
  // Best fit would make U+FF41 an a.
  const fs::path source = PutTone(Folder() / "\xef\xbd\x81.mp3", "tone.mp3");
  Write(Folder() / "a.mp3", "the other file");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("\\u{FF41}.mp3")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  ExpectWavOfTone(Folder() / "\xef\xbd\x81.wav");
  EXPECT_EQ(Bytes(Folder() / "a.mp3"), "the other file");
  EXPECT_FALSE(fs::exists(Folder() / "a.wav"));
  EXPECT_FALSE(fs::exists(source));
}

TEST_F(UnicodeNames, TheOriginalGoesToTheTrashWithItsRestoreRecord) {
  const std::string name = "e2e_trash_\xe6\x9b\xb2.wav";
  PutTone(Folder() / name, "tone.wav");
  fs::remove(Trash() / "files" / name);
  fs::remove(Trash() / "info" / (name + ".trashinfo"));

  const ProgramRun run =
      RunDropConvert(Quoted(InFolder("e2e_trash_\\u{66F2}.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(Folder() / name));
  EXPECT_TRUE(Bytes(Trash() / "files" / name) == Bytes(Fixtures() / "tone.wav"))
      << "the original is in the trash, byte for byte";
  const std::string record = Bytes(Trash() / "info" / (name + ".trashinfo"));
  EXPECT_THAT(record, HasSubstr("[Trash Info]"));
  EXPECT_THAT(record, HasSubstr("Path="));
  EXPECT_THAT(record, HasSubstr("e2e_trash_%E6%9B%B2.wav"));
}

TEST_F(UnicodeNames, WithoutARecycleBinTheShellAsksAndNoKeepsTheOriginal) {
  const fs::path source = PutTone(Folder() / "e2e_kept.wav", "tone.wav");
  // No trash to move it to: the shell asks before deleting it for good.
  const std::string trash = Required("XDG_DATA_HOME");
  setenv("XDG_DATA_HOME", (Folder() / "no such folder").c_str(), 1);
  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_kept.wav")), OverwriteAnswer::No);
  setenv("XDG_DATA_HOME", trash.c_str(), 1);

  ASSERT_GE(run.dialogs.size(), 2u) << run.output;
  EXPECT_EQ(run.dialogs[0].kind, "question") << run.output;
  EXPECT_THAT(run.output, HasSubstr("[answer] no"));
  const Dialog &box = run.dialogs.back();
  EXPECT_EQ(box.title, "DropConvert");
  EXPECT_THAT(box.text, HasSubstr("could not move the original file to the Recycle Bin"));
  EXPECT_THAT(box.text, HasSubstr("Your original file is still at " + InFolder("e2e_kept.wav") +
                                  ", and the converted file is at " + InFolder("e2e_kept.mp3")));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(SameBytes(source, Fixtures() / "tone.wav"));
  ExpectMp3OfTone(Folder() / "e2e_kept.mp3");
}

} // namespace
