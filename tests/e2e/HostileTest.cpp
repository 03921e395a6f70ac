// The real program when the world around it misbehaves: the encoder killed
// part way, a disk that fills up, a folder in the way, another program saving
// over the original. Whatever happens, the original stays byte for byte, or
// the result is whole; no partial copy and no work file is left.
#include "EndToEnd.h"
#include "Killer.h"

#include <unistd.h>

using testing::HasSubstr;

namespace {

// A minute of tone, long enough for the encoder to be caught at work.
const double kLongSeconds = 60.0;

bool IsRoot() {
  return geteuid() == 0;
}

// A small tmpfs mounted at `where` for as long as this lives. Mounting
// takes root, which CI has.
class SmallDisk {
public:
  SmallDisk(const fs::path &where, int kilobytes) : where_(where) {
    fs::create_directories(where_);
    mounted_ = Shell("mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k dropconvert-e2e '" +
                     where_.string() + "'") == 0;
  }
  ~SmallDisk() {
    if (mounted_)
      Shell("umount '" + where_.string() + "'");
  }
  bool mounted() const { return mounted_; }

private:
  fs::path where_;
  bool mounted_ = false;
};

// Wine's C: drive moved onto a small disk for as long as this lives: a tmpfs
// holding links to everything in the prefix's drive_c, so that only files
// written to C:\ itself land on it.
class SmallDriveC {
public:
  SmallDriveC(const fs::path &driveC, const fs::path &scratch, int kilobytes)
      : link_(driveC.parent_path() / "dosdevices" / "c:"), disk_(scratch, kilobytes) {
    if (!disk_.mounted())
      return;
    for (const fs::directory_entry &entry : fs::directory_iterator(driveC))
      fs::create_directory_symlink(entry.path(), scratch / entry.path().filename());
    original_ = fs::read_symlink(link_);
    fs::remove(link_);
    fs::create_directory_symlink(scratch, link_);
  }
  ~SmallDriveC() {
    if (original_.empty())
      return;
    fs::remove(link_);
    fs::create_directory_symlink(original_, link_);
  }
  bool ready() const { return !original_.empty(); }

private:
  fs::path link_;
  SmallDisk disk_;
  fs::path original_;
};

class Hostile : public EndToEnd {
protected:
  static void SetUpTestSuite() {
    EndToEnd::SetUpTestSuite();
    MakeTone("long", kLongSeconds);
  }

  void SetUp() override {
    EndToEnd::SetUp();
    if (!IsRoot())
      GTEST_SKIP() << "these tests mount small disks, which takes root";
  }

  static std::size_t FilesIn(const fs::path &folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  // The original is as it was, and nothing else is left beside it or in C:\.
  void ExpectOnlyTheOriginal(const fs::path &source, const char *fixture, const char *result) {
    EXPECT_TRUE(SameBytes(source, Fixtures() / fixture)) << "the original changed";
    EXPECT_EQ(FilesIn(source.parent_path()), 1u) << "something is left beside the original";
    EXPECT_FALSE(fs::exists(DriveC() / result)) << "the work file is left in C:\\";
  }
};

// The encoder ended part way, which can end with exit code 0.

TEST_F(Hostile, AnEncoderEndedPartWayLeavesTheOriginal) {
  const fs::path source = PutTone(Folder() / "e2e_ended.wav", "long.wav");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_ended.wav")), OverwriteAnswer::No,
                                        "--kill-encoder-after 1000");

  EXPECT_THAT(run.output, HasSubstr("[kill] the encoder was ended with exit code 0"));
  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "The converted file is not complete."));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("Your original file was kept"));
  ExpectOnlyTheOriginal(source, "long.wav", "e2e_ended.mp3");
}

TEST_F(Hostile, AnEncoderKilledByASignalLeavesTheOriginal) {
  const fs::path source = PutTone(Folder() / "e2e_signalled.wav", "long.wav");

  ProgramRun run;
  bool killed = false;
  {
    const Killer killer(Killer::AnEncoder, "e2e_signalled", 1, 1000);
    run = RunDropConvert(Quoted(InFolder("e2e_signalled.wav")), OverwriteAnswer::No);
    killed = killer.killed();
  }

  EXPECT_TRUE(killed) << run.output;
  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "Your original file was kept"));
  ExpectOnlyTheOriginal(source, "long.wav", "e2e_signalled.mp3");
}

// Disks that fill up.

TEST_F(Hostile, ACopyOntoAFullDiskLeavesNoPartialCopy) {
  // The MP3 fits; the ten megabytes of its WAV do not.
  const SmallDisk disk(Folder() / "small", 4096);
  ASSERT_TRUE(disk.mounted());
  const fs::path source = PutTone(Folder() / "small" / "e2e_full.mp3", "long.mp3");

  const ProgramRun run =
      RunDropConvert(Quoted(InFolder("small\\e2e_full.mp3")), OverwriteAnswer::No);

  ASSERT_FALSE(run.dialogs.empty()) << run.output;
  const Dialog &box = run.dialogs.back();
  EXPECT_EQ(box.title, "DropConvert") << run.output;
  EXPECT_THAT(box.text, HasSubstr("could not copy the converted file into place"));
  EXPECT_THAT(box.text, HasSubstr("An incomplete copy at " + InFolder("small\\e2e_full.wav") +
                                  " was removed."));
  EXPECT_THAT(box.text, testing::Not(HasSubstr("was not replaced")));
  EXPECT_EQ(run.exitCode, 1);
  ExpectOnlyTheOriginal(source, "long.mp3", "e2e_full.wav");
}

TEST_F(Hostile, ACopyOntoAFullDiskOverAnOlderFileSaysTheOlderFileIsGone) {
  const SmallDisk disk(Folder() / "small", 4096);
  ASSERT_TRUE(disk.mounted());
  const fs::path source = PutTone(Folder() / "small" / "e2e_older.mp3", "long.mp3");
  Write(Folder() / "small" / "e2e_older.wav", std::string(100000, 'o'));

  const ProgramRun run =
      RunDropConvert(Quoted(InFolder("small\\e2e_older.mp3")), OverwriteAnswer::Yes);

  ASSERT_FALSE(run.dialogs.empty()) << run.output;
  EXPECT_EQ(run.dialogs.front().title, "Confirm file overwrite");
  EXPECT_THAT(run.dialogs.back().text,
              HasSubstr("The older file at " + InFolder("small\\e2e_older.wav") +
                        " was replaced by an incomplete copy, which was removed."))
      << run.output;
  EXPECT_EQ(run.exitCode, 1);
  ExpectOnlyTheOriginal(source, "long.mp3", "e2e_older.wav");
}

TEST_F(Hostile, ADecodeOntoAFullWorkFolderLeavesTheOriginal) {
  // The original lies on Z:, and C:\ has room for a tenth of its WAV.
  const fs::path folder = fs::path(Required("DROPCONVERT_E2E_DIR")) / "full c";
  fs::remove_all(folder);
  const fs::path source = PutTone(folder / "e2e_fullc.mp3", "long.mp3");
  const SmallDriveC driveC(DriveC(), fs::path(Required("DROPCONVERT_E2E_DIR")) / "small c", 1024);
  ASSERT_TRUE(driveC.ready());

  const ProgramRun run = RunDropConvert(Quoted(WindowsPath(source.string())), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "The converted file is not complete."));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("The work file C:\\e2e_fullc.wav was removed."));
  EXPECT_TRUE(SameBytes(source, Fixtures() / "long.mp3"));
  EXPECT_EQ(FilesIn(folder), 1u);
  EXPECT_FALSE(fs::exists(fs::path(Required("DROPCONVERT_E2E_DIR")) / "small c" / "e2e_fullc.wav"));
}

// Something in the way, or in the middle.

TEST_F(Hostile, AFolderWithTheConvertedFilesNameIsLeftAlone) {
  const fs::path source = PutTone(Folder() / "s.mp3", "tone.mp3");
  fs::create_directories(Folder() / "s.wav");
  Write(Folder() / "s.wav" / "s.wav", "the user's own file");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("s.mp3")), OverwriteAnswer::Yes);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "A folder (or something else that is not a file) "
                                                 "has the converted file's name"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("Nothing in " + InFolder("s.wav") + " was changed."));
  EXPECT_EQ(Bytes(Folder() / "s.wav" / "s.wav"), "the user's own file");
  EXPECT_EQ(FilesIn(Folder() / "s.wav"), 1u);
  EXPECT_TRUE(SameBytes(source, Fixtures() / "tone.mp3"));
  EXPECT_FALSE(fs::exists(DriveC() / "s.wav"));
}

TEST_F(Hostile, AnotherProgramCannotSaveOverTheOriginalWhileItConverts) {
  const fs::path source = PutTone(Folder() / "e2e_take.wav", "long.wav");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_take.wav")), OverwriteAnswer::No,
                                        "--save-over '" + InFolder("e2e_take.wav") + "'");

  EXPECT_THAT(run.output, HasSubstr("[save-over] refused"));
  EXPECT_THAT(run.output, HasSubstr("[replace] refused"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const Mp3Info mp3 = ReadMp3((Folder() / "e2e_take.mp3").string());
  ASSERT_TRUE(mp3.valid);
  EXPECT_NEAR(mp3.frames * kOneFrame, kLongSeconds, 4 * kOneFrame);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_FALSE(fs::exists(Folder() / "e2e_take.wav.new"));
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_take.mp3"));
}

} // namespace
