// The real program when the world around it misbehaves: the encoder killed
// part way, a disk that fills up, a folder in the way, another program saving
// over the original. Whatever happens, the original stays byte for byte, or
// the result is whole; no partial copy and no work file is left.
#include "EndToEnd.h"
#include "Killer.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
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

// Disks that are too small, and disks that fill up. The program forecasts
// each converted file and starts none that does not fit; a disk that another
// program fills meanwhile is still met by the checks before anything goes.

// Space a program of ours leaves free on every file system.
const long kReserveKb = 1024;

// Once an encoder whose command line names `marker` runs, fills the disk that
// holds `folder`, as another program writing there would, all but `leaveKb`.
class DiskFiller {
public:
  DiskFiller(std::string marker, fs::path folder, long leaveKb)
      : marker_(std::move(marker)), folder_(std::move(folder)), leaveKb_(leaveKb),
        thread_([this] { Watch(); }) {}
  ~DiskFiller() {
    stop_ = true;
    thread_.join();
  }
  bool filled() const { return filled_; }

private:
  void Watch() {
    while (!stop_) {
      if (!EncoderProcesses(marker_).empty()) {
        const fs::space_info space = fs::space(folder_);
        const long long fill = static_cast<long long>(space.available) - leaveKb_ * 1024;
        if (fill > 0) {
          std::ofstream out(folder_ / "another program's file.bin", std::ios::binary);
          const std::string chunk(1 << 16, 'x');
          for (long long written = 0; written < fill && out; written += chunk.size())
            out.write(chunk.data(), static_cast<std::streamsize>(
                                        std::min<long long>(chunk.size(), fill - written)));
        }
        filled_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::string marker_;
  fs::path folder_;
  long leaveKb_;
  std::atomic<bool> stop_{false}, filled_{false};
  std::thread thread_;
};

TEST_F(Hostile, OfFourFilesOnADiskWithRoomForTwoTheOtherTwoAreNotStarted) {
  // Each 3-s MP3 decodes to 384 KB: the disk holds the originals, the reserve
  // and two of them.
  const SmallDisk disk(Folder() / "small", 4 * 40 + kReserveKb + 2 * 400 + 100);
  ASSERT_TRUE(disk.mounted());
  std::string items;
  for (int i = 1; i <= 4; ++i) {
    PutTone(Folder() / "small" / ("e2e_room" + std::to_string(i) + ".mp3"), "tone.mp3");
    items += " " + InFolder("small\\e2e_room" + std::to_string(i) + ".mp3");
  }

  const ProgramRun run = RunDropConvert(items, OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "DropConvert converted 2 of 4 files."));
  for (int i = 1; i <= 2; ++i)
    ExpectWavOfTone(Folder() / "small" / ("e2e_room" + std::to_string(i) + ".wav"));
  for (int i = 3; i <= 4; ++i) {
    const std::string name = "e2e_room" + std::to_string(i);
    EXPECT_THAT(run.dialogs[0].text,
                HasSubstr(InFolder("small\\" + name + ".mp3") +
                          ": could not convert the file.\nReason: There is not enough free space "
                          "on " +
                          InFolder("small\\") + " for the converted file"));
    EXPECT_TRUE(SameBytes(Folder() / "small" / (name + ".mp3"), Fixtures() / "tone.mp3"));
    EXPECT_FALSE(fs::exists(Folder() / "small" / (name + ".wav"))) << "a copy was tried";
  }
}

TEST_F(Hostile, ACopyOntoADiskThatFilledMeanwhileSaysItIsFullAndLeavesNoPartialCopy) {
  const SmallDisk disk(Folder() / "small", 10240);
  ASSERT_TRUE(disk.mounted());
  const fs::path source = PutTone(Folder() / "small" / "e2e_full.mp3", "long.mp3");

  ProgramRun run;
  {
    const DiskFiller filler("e2e_full", Folder() / "small", 2048);
    run = RunDropConvert(Quoted(InFolder("small\\e2e_full.mp3")), OverwriteAnswer::No);
    EXPECT_TRUE(filler.filled());
  }
  fs::remove(Folder() / "small" / "another program's file.bin");

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "could not copy the converted file into place"));
  const std::string &box = run.dialogs[0].text;
  EXPECT_THAT(box, HasSubstr("Reason: There is not enough free space on " + InFolder("small\\") +
                             " for the converted file: it needs about 7.7 MB, and "));
  EXPECT_THAT(box, testing::Not(HasSubstr("cancelled")));
  EXPECT_THAT(
      box, HasSubstr("An incomplete copy at " + InFolder("small\\e2e_full.wav") + " was removed."));
  EXPECT_THAT(box, testing::Not(HasSubstr("was not replaced")));
  ExpectOnlyTheOriginal(source, "long.mp3", "e2e_full.wav");
}

TEST_F(Hostile, ACopyOntoAFullDiskOverAnOlderFileSaysTheOlderFileIsGone) {
  const SmallDisk disk(Folder() / "small", 10240);
  ASSERT_TRUE(disk.mounted());
  const fs::path source = PutTone(Folder() / "small" / "e2e_older.mp3", "long.mp3");
  Write(Folder() / "small" / "e2e_older.wav", std::string(100000, 'o'));

  ProgramRun run;
  {
    const DiskFiller filler("e2e_older", Folder() / "small", 2048);
    run = RunDropConvert(Quoted(InFolder("small\\e2e_older.mp3")), OverwriteAnswer::Yes);
  }
  fs::remove(Folder() / "small" / "another program's file.bin");

  ASSERT_FALSE(run.dialogs.empty()) << run.output;
  EXPECT_EQ(run.dialogs.front().title, "Confirm file overwrite");
  EXPECT_THAT(run.dialogs.back().text,
              HasSubstr("The older file at " + InFolder("small\\e2e_older.wav") +
                        " was replaced by an incomplete copy, which was removed."))
      << run.output;
  EXPECT_EQ(run.exitCode, 1);
  ExpectOnlyTheOriginal(source, "long.mp3", "e2e_older.wav");
}

class SmallWorkFolder : public Hostile {
protected:
  void SetUp() override {
    Hostile::SetUp();
    folder_ = fs::path(Required("DROPCONVERT_E2E_DIR")) / "full c";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // C:\ moved onto a tmpfs of `kilobytes` for as long as that lives.
  std::unique_ptr<SmallDriveC> MakeDriveC(int kilobytes) const {
    return std::make_unique<SmallDriveC>(
        DriveC(), fs::path(Required("DROPCONVERT_E2E_DIR")) / "small c", kilobytes);
  }
  static fs::path SmallC() { return fs::path(Required("DROPCONVERT_E2E_DIR")) / "small c"; }
  fs::path folder_;
};

TEST_F(SmallWorkFolder, EightDecodesThatFitOneOrTwoAtATimeAllConvert) {
  std::string items;
  std::vector<fs::path> sources;
  for (int i = 1; i <= 8; ++i) {
    sources.push_back(PutTone(folder_ / ("e2e_c" + std::to_string(i) + ".mp3"), "tone.mp3"));
    items += " " + Quoted(WindowsPath(sources.back().string()));
  }
  // Room for the reserve and two 384-KB work files, not three.
  const auto driveC = MakeDriveC(static_cast<int>(kReserveKb) + 2 * 400 + 150);
  ASSERT_TRUE(driveC->ready());

  std::size_t most = 0;
  std::atomic<bool> done{false};
  std::thread count([&] {
    while (!done) {
      most = std::max(most, EncoderProcesses("e2e_c").size());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const ProgramRun run = RunDropConvert(items, OverwriteAnswer::No);
  done = true;
  count.join();

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  for (const fs::path &source : sources) {
    EXPECT_FALSE(fs::exists(source)) << source;
    fs::path result = source;
    ExpectWavOfTone(result.replace_extension(".wav"));
  }
  EXPECT_LE(most, 2u);
}

TEST_F(SmallWorkFolder, ADecodeThatCannotFitIsNotStarted) {
  const fs::path source = PutTone(folder_ / "e2e_fullc.mp3", "long.mp3");
  const auto driveC = MakeDriveC(2048);
  ASSERT_TRUE(driveC->ready());

  const ProgramRun run = RunDropConvert(Quoted(WindowsPath(source.string())), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(
      run, "Reason: There is not enough free space on C:\\ for its work file: it needs about 7.7 "
           "MB, and "));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("It was left as it was."));
  EXPECT_TRUE(SameBytes(source, Fixtures() / "long.mp3"));
  EXPECT_FALSE(fs::exists(SmallC() / "e2e_fullc.wav"));
}

TEST_F(SmallWorkFolder, ADecodeOntoAWorkFolderThatFillsMeanwhileLeavesTheOriginal) {
  const fs::path source = PutTone(folder_ / "e2e_fillc.mp3", "long.mp3");
  const auto driveC = MakeDriveC(10240);
  ASSERT_TRUE(driveC->ready());

  ProgramRun run;
  {
    const DiskFiller filler("e2e_fillc", SmallC(), 1024);
    run = RunDropConvert(Quoted(WindowsPath(source.string())), OverwriteAnswer::No);
  }

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "The converted file is not complete."));
  // Its work file was removed, and is not named.
  EXPECT_THAT(run.dialogs[0].text, testing::Not(HasSubstr("C:\\e2e_fillc.wav")));
  EXPECT_TRUE(SameBytes(source, Fixtures() / "long.mp3"));
  EXPECT_EQ(FilesIn(folder_), 1u);
  EXPECT_FALSE(fs::exists(SmallC() / "e2e_fillc.wav"));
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
