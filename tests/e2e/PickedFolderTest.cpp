// A drop given /to:? with the real program under Wine: the system's folder
// picker, answered by its own controls as a user answers it (drive.exe
// --pick), and cancelled.
#include "EndToEnd.h"

#include <algorithm>

using testing::HasSubstr;
using testing::Not;

namespace {

// Ends in a line feed so that it matches a whole line of the report; DropPicking strips the
// carriage returns that would come before it.
const char kPicker[] = "[picker] Choose the folder for the converted files\n";

// The folder picked last is kept in a file on drive C:, outside the test's own folder, so it
// outlives a run of the program. It is removed before and after each test, or one test's pick
// would decide where the next one's picker opens.
class PickedFolder : public EndToEnd {
protected:
  void SetUp() override {
    EndToEnd::SetUp();
    ForgetTheFolderPickedLast();
  }
  void TearDown() override { ForgetTheFolderPickedLast(); }

  // The user's record folder keeps the folder picked last.
  static std::vector<fs::path> KeptFolderFiles() {
    // Looks under every user of drive C:, so the tests need not know which name the program runs
    // under.
    std::vector<fs::path> kept;
    for (const fs::directory_entry &user : fs::directory_iterator(DriveC() / "users")) {
      const fs::path file =
          user.path() / "AppData" / "Local" / "DropConvert" / "Runs" / "last-folder.txt";
      if (fs::exists(file))
        kept.push_back(file);
    }
    return kept;
  }
  static void ForgetTheFolderPickedLast() {
    for (const fs::path &file : KeptFolderFiles())
      fs::remove(file);
  }

  // The drop, with the picker answered; drive.exe's report with LF line ends.
  ProgramRun DropPicking(const std::string &file, const std::string &answer) const {
    // /mp3:V2 asks for a variable bit rate, which ExpectVariableMp3 then looks for: the option
    // must still count beside /to:?.
    ProgramRun run = RunDropConvert("/mp3:V2 /to:? " + Quoted(InFolder(file)), OverwriteAnswer::No,
                                    "--pick " + ShellQuoted(answer));
    run.output.erase(std::remove(run.output.begin(), run.output.end(), '\r'), run.output.end());
    return run;
  }

  static void ExpectVariableMp3(const fs::path &path) {
    const Mp3Info mp3 = ReadMp3(path.string());
    ASSERT_TRUE(mp3.valid) << path;
    // At a constant bit rate the two would be equal.
    EXPECT_LT(mp3.minKbps, mp3.maxKbps) << path;
  }
};

TEST_F(PickedFolder, TakesTheConvertedFilesAndIsWhereThePickerOpensNextTime) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");
  // The nested folder tells where the picker opened: the test's folder lists "Car", while "Car"
  // itself lists "In the car".
  fs::create_directories(Folder() / "Car" / "In the car");
  fs::create_directories(Folder() / "Other");

  const ProgramRun first = DropPicking("take.wav", InFolder("Car"));

  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_TRUE(first.dialogs.empty()) << first.output;
  // Opened where the file dropped is, the first time.
  EXPECT_THAT(first.output, HasSubstr(kPicker));
  EXPECT_THAT(first.output, HasSubstr("[picker item] Car\n"));
  ExpectVariableMp3(Folder() / "Car" / "take.mp3");
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_FALSE(fs::exists(Folder() / "take.mp3"));
  // Stops the test here if there is no file, as the next line takes the first element.
  ASSERT_EQ(KeptFolderFiles().size(), 1u);
  EXPECT_EQ(Bytes(KeptFolderFiles()[0]), InFolder("Car") + "\r\n");

  const fs::path second = PutTone(Folder() / "take 2.wav", "tone.wav");
  const ProgramRun next = DropPicking("take 2.wav", InFolder("Other"));

  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_TRUE(next.dialogs.empty()) << next.output;
  // Opened at the folder picked last.
  EXPECT_THAT(next.output, HasSubstr("[picker item] In the car\n"));
  // "Car" would be listed if the picker had opened beside the dropped file again.
  EXPECT_THAT(next.output, Not(HasSubstr("[picker item] Car\n")));
  ExpectVariableMp3(Folder() / "Other" / "take 2.mp3");
  EXPECT_TRUE(SameBytes(second, Fixtures() / "tone.wav"));
}

TEST_F(PickedFolder, CancelChangesNothingAndEndsWithTwo) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");
  // Made beforehand and left empty, so that a file converted into it despite the cancel would
  // show.
  fs::create_directories(Folder() / "Car");

  const ProgramRun run = DropPicking("take.wav", "cancel");

  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_THAT(run.output, HasSubstr(kPicker));
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_TRUE(fs::is_empty(Folder() / "Car"));
  EXPECT_FALSE(fs::exists(Folder() / "take.mp3"));
  EXPECT_TRUE(KeptFolderFiles().empty());
}

} // namespace
