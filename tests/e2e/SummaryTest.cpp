// The boxes as a user with a common screen sees them (the tests' display is
// 1024x768): the summary of a large failing drop, and the largest box of a
// drop of one file, lie wholly on the screen, with their OK button, at 96 and
// at 120 dots per inch; the summary names every file not converted, and its
// Copy gives its whole text.
#include "EndToEnd.h"

using testing::HasSubstr;

namespace {

// The screen's DPI set for the programs started while this lives.
class ScreenDpi {
public:
  explicit ScreenDpi(int dpi) {
    Shell("wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
          std::to_string(dpi) + " /f >/dev/null 2>&1");
  }
  ~ScreenDpi() {
    Shell("wine reg delete 'HKCU\\Control Panel\\Desktop' /v LogPixels /f >/dev/null 2>&1");
  }
};

class Summary : public EndToEnd {
protected:
  // Twenty files the encoder rejects and twenty of another kind.
  std::string FailingDrop() {
    std::string items;
    for (int i = 1; i <= 20; ++i) {
      const std::string bad = "e2e bad " + std::to_string(i) + ".mp3";
      const std::string notes = "e2e_notes" + std::to_string(i) + ".txt";
      Write(Folder() / bad, std::string(3000, static_cast<char>('a' + i)));
      Write(Folder() / notes, "my notes");
      names_.push_back(InFolder(bad));
      names_.push_back(InFolder(notes));
      items += " " + Quoted(InFolder(bad)) + " " + InFolder(notes);
    }
    return items;
  }

  static void ExpectOnTheScreen(const Dialog &dialog) {
    ASSERT_FALSE(dialog.work.Empty()) << "no place was printed";
    EXPECT_TRUE(dialog.frame.Within(dialog.work))
        << dialog.frame.left << "," << dialog.frame.top << "," << dialog.frame.right << ","
        << dialog.frame.bottom;
    EXPECT_FALSE(dialog.ok.Empty()) << "no OK button";
    EXPECT_TRUE(dialog.ok.Within(dialog.frame));
  }

  void ExpectTheSummaryOfTheFailingDrop(const ProgramRun &run) {
    ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "DropConvert converted 0 of 40 files."));
    const Dialog &summary = run.dialogs[0];
    ExpectOnTheScreen(summary);
    EXPECT_THAT(summary.text, HasSubstr("40 files were not converted:\n20 \xc3\x97 The encoder "
                                        "said: Error reading headers in mp3 input file ...\n"));
    EXPECT_THAT(summary.text,
                HasSubstr("20 \xc3\x97 Only .mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, "
                          ".mp4, .m4p, .aac, .ogg, .oga, .opus, .wma, .ape and .wv files are "
                          "converted.\n"));
    for (const std::string &name : names_)
      EXPECT_THAT(summary.text, HasSubstr(name + ": could not convert")) << name;
    EXPECT_EQ(run.copied, summary.text);
  }

  std::vector<std::string> names_;
};

TEST_F(Summary, OfALargeFailingDropLiesOnTheScreenAndNamesEveryFile) {
  const ProgramRun run = RunDropConvert(FailingDrop(), OverwriteAnswer::No, "--place --copy");
  ExpectTheSummaryOfTheFailingDrop(run);
}

TEST_F(Summary, OfALargeFailingDropLiesOnTheScreenAt120DotsPerInch) {
  const std::string items = FailingDrop();
  const ProgramRun at96 = RunDropConvert(items, OverwriteAnswer::No, "--place");
  ProgramRun run;
  {
    const ScreenDpi dpi(120);
    run = RunDropConvert(items, OverwriteAnswer::No, "--place --copy");
  }
  ExpectTheSummaryOfTheFailingDrop(run);
  // It was drawn larger, as the screen's DPI asks.
  ASSERT_FALSE(at96.dialogs.empty()) << at96.output;
  EXPECT_GT(run.dialogs[0].frame.right - run.dialogs[0].frame.left,
            at96.dialogs[0].frame.right - at96.dialogs[0].frame.left);
}

TEST_F(Summary, TheLargestBoxOfADropOfOneFileLiesOnTheScreen) {
  // The longest names Windows takes, in the box with the most to say: an
  // older converted file not replaced.
  fs::path folder = Folder();
  std::string windowsFolder = InFolder("");
  for (int i = 0; windowsFolder.size() < 180; ++i) {
    const std::string part = "a long folder name of a music collection " + std::to_string(i);
    folder /= part;
    windowsFolder += part + "\\";
  }
  const std::string stem = "e2e the take of a long evening in one file";
  const fs::path source = PutTone(folder / (stem + ".mp3"), "tone.mp3");
  Write(folder / (stem + ".wav"), "an older conversion");

  const ProgramRun run =
      RunDropConvert(Quoted(windowsFolder + stem + ".mp3"), OverwriteAnswer::No, "--place");

  ASSERT_EQ(run.dialogs.size(), 2u) << run.output;
  EXPECT_EQ(run.dialogs[0].title, "Confirm file overwrite");
  const Dialog &box = run.dialogs[1];
  EXPECT_THAT(box.text, HasSubstr(windowsFolder + stem + ".wav was not replaced."));
  ExpectOnTheScreen(box);
  EXPECT_TRUE(SameBytes(source, Fixtures() / "tone.mp3"));
}

} // namespace
