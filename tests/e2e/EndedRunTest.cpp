// The real program ended in the middle of a drop, from outside: by
// TerminateProcess, as Task Manager ends it, and by a Unix signal, as the OOM
// killer would. Its encoders end with it, and the next drop of the same files
// converts every one of them, with nothing of the ended run left in C:\.
#include "EndToEnd.h"
#include "Killer.h"
#include "MarkedFiles.h"

#include <chrono>
#include <thread>

using testing::HasSubstr;

namespace {

const int kFiles = 8;

class EndedRun : public EndToEnd {
protected:
  static void SetUpTestSuite() {
    EndToEnd::SetUpTestSuite();
    MakeTone("long", 60.0);
  }

  void SetUp() override {
    EndToEnd::SetUp();
    marked_ = std::make_unique<MarkedFiles>("e2e_");
    names_ = marked_->Names(kFiles, ".wav");
    for (const std::string &name : names_)
      PutTone(Folder() / name, "long.wav");
  }

  std::string Marker() const { return marked_->marker(); }

  std::string Items() const {
    std::string text;
    for (const std::string &name : names_)
      text += (text.empty() ? "" : " ") + InFolder(name);
    return text;
  }

  static std::size_t RecordsOfRuns() {
    std::size_t records = 0;
    for (const fs::directory_entry &user : fs::directory_iterator(DriveC() / "users")) {
      const fs::path runs = user.path() / "AppData" / "Local" / "DropConvert" / "Runs";
      if (fs::is_directory(runs))
        records += static_cast<std::size_t>(
            std::distance(fs::directory_iterator(runs), fs::directory_iterator()));
    }
    return records;
  }

  // After the first run was ended: its encoders are gone, the originals are
  // whole, and the same drop again converts every file.
  void ExpectTheNextDropToConvertEveryFile() {
    EXPECT_TRUE(marked_->ProgramsGoneWithin(2)) << "an encoder outlived the program";
    for (const std::string &name : names_)
      EXPECT_TRUE(SameBytes(Folder() / name, Fixtures() / "long.wav")) << name;

    const ProgramRun again = RunDropConvert(Items(), OverwriteAnswer::No);

    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(again.dialogs.empty()) << again.output;
    for (const std::string &name : names_) {
      EXPECT_FALSE(fs::exists(Folder() / name)) << name;
      const Mp3Info mp3 = ReadMp3((Folder() / fs::path(name).replace_extension(".mp3")).string());
      EXPECT_TRUE(mp3.valid) << name;
      EXPECT_NEAR(mp3.frames * kOneFrame, 60.0, 4 * kOneFrame) << name;
    }
    EXPECT_THAT(marked_->LeftIn(DriveC()), testing::IsEmpty());
    EXPECT_EQ(RecordsOfRuns(), 0u);
  }

  std::unique_ptr<MarkedFiles> marked_;
  std::vector<std::string> names_;
};

TEST_F(EndedRun, EndedAsTaskManagerEndsItItsEncodersEndAndTheNextDropConvertsAll) {
  const ProgramRun run = RunDropConvert(Items(), OverwriteAnswer::No, "--end-program-after 3000");

  EXPECT_THAT(run.output, HasSubstr("[end] the program was ended"));
  ExpectTheNextDropToConvertEveryFile();
}

TEST_F(EndedRun, KilledByASignalItsEncodersEndAndTheNextDropConvertsAll) {
  ProgramRun run;
  bool killed = false;
  {
    const Killer killer(Killer::TheProgram, Marker(), 2, 2000);
    run = RunDropConvert(Items(), OverwriteAnswer::No);
    killed = killer.killed();
  }

  ASSERT_TRUE(killed) << run.output;
  ExpectTheNextDropToConvertEveryFile();
}

} // namespace
