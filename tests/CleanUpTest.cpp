// The record each run keeps of the files it makes, and the clean-up after
// runs that were ended before they could remove them.
#include "text/BoxesAndExitCodes.h"
#include "FakeSystem.h"
#include "audio/FileBytes.h"
#include "run/Program.h"
#include "run/RunRecord.h"
#include "TestAudio.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const RunId kEndedRun{500, 1};

std::string RecordOf(const RunId &run) {
  return fake::kRecordFolder + RecordNameFor(run);
}

FileIdentity IdentityAt(const std::string &path) {
  return LookAtPath(path).identity;
}

TEST(RunRecord, ReplaysToWhatIsStillOpen) {
  const RecordedRun run = ReadRecord("made 43-1 C:\\a.mp3\n"
                                     "made 43-2 C:\\b 100%.mp3\n"
                                     "made 43-3 C:\\two%0Alines.wav\n"
                                     "gone C:\\a.mp3\n"
                                     "copying 43-2 D:\\x\\b.mp3\n"
                                     "copying 43-3 D:\\x\\c.wav\n"
                                     "copied D:\\x\\c.wav\n"
                                     "a line that means nothing\n"
                                     "made not-an-identity C:\\z.wav\n");
  EXPECT_EQ(run.files.size(), 2u);
  EXPECT_EQ(run.files.at("C:\\b 100%.mp3"), (FileIdentity{0x43, 2}));
  EXPECT_EQ(run.files.at("C:\\two\nlines.wav"), (FileIdentity{0x43, 3}));
  EXPECT_EQ(run.targets.size(), 1u);
  EXPECT_EQ(run.targets.at("D:\\x\\b.mp3"), (FileIdentity{0x43, 2}));
}

TEST(RunRecord, WritesPathsThatReadBackExactly) {
  fake::Reset();
  {
    RunRecord record;
    record.Made("C:\\100% \"odd\"\nname.wav", FileIdentity{7, 0x1234567890});
    record.Copying(FileIdentity{7, 0x1234567890}, "D:\\%0A.wav");
  }
  const RecordedRun run = ReadRecord(fake::Contents(RecordOf(fake::Get().thisRun)));
  EXPECT_EQ(run.files.at("C:\\100% \"odd\"\nname.wav"), (FileIdentity{7, 0x1234567890}));
  EXPECT_EQ(run.targets.at("D:\\%0A.wav"), (FileIdentity{7, 0x1234567890}));
}

TEST(RunRecord, IsRemovedOnceEverythingInItHasGone) {
  fake::Reset();
  {
    RunRecord record;
    record.Made("C:\\a.mp3", FileIdentity{7, 1});
    record.Copying(FileIdentity{7, 1}, "D:\\a.mp3");
    record.Copied("D:\\a.mp3");
    record.Gone("C:\\a.mp3");
    EXPECT_TRUE(fake::Exists(RecordOf(fake::Get().thisRun)));
  }
  EXPECT_FALSE(fake::Exists(RecordOf(fake::Get().thisRun)));
}

TEST(RunRecord, NamesItsFileAfterTheRun) {
  EXPECT_EQ(RecordNameFor(RunId{244, 0x1d9a0b3c4e5f607}), "run-244-1d9a0b3c4e5f607.txt");
  EXPECT_EQ(RunOfRecordName("run-244-1d9a0b3c4e5f607.txt"), (RunId{244, 0x1d9a0b3c4e5f607}));
  for (const char *other :
       {"run-244-1d9a.txt.bak", "run-244.txt", "notes.txt", "run--1-2.txt", "run-0244-1d9a.txt"})
    EXPECT_FALSE(RunOfRecordName(other)) << other;
}

TEST(FileBytes, StartsLikeIsTrueOnlyOfTheFirstBytesOfTheWhole) {
  fake::Reset();
  fake::PutFile("C:\\whole", "abcdefgh");
  fake::PutFile("C:\\start", "abc");
  fake::PutFile("C:\\empty", "");
  fake::PutFile("C:\\other", "abd");
  fake::PutFile("C:\\longer", "abcdefghi");
  EXPECT_TRUE(StartsLike("C:\\start", "C:\\whole").same);
  EXPECT_TRUE(StartsLike("C:\\empty", "C:\\whole").same);
  EXPECT_TRUE(StartsLike("C:\\whole", "C:\\whole").same);
  EXPECT_FALSE(StartsLike("C:\\other", "C:\\whole").same);
  EXPECT_FALSE(StartsLike("C:\\longer", "C:\\whole").same);
  EXPECT_FALSE(CompareFileBytes("C:\\start", "C:\\whole").same);
  EXPECT_FALSE(StartsLike("C:\\missing", "C:\\whole").result.ok);
}

// Whole runs after an ended one.

class AfterAnEndedRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::PutFile(kSource, testaudio::Wav(1.0));
    fake::Get().encoderOutput = testaudio::Mp3(30, 30);
  }

  // Writes what the ended run had recorded, as that run's own writer does.
  template <typename Writes> static void EndedRunRecorded(Writes writes) {
    const RunId thisRun = fake::Get().thisRun;
    fake::Get().thisRun = kEndedRun;
    {
      RunRecord record;
      writes(record);
    }
    fake::Get().thisRun = thisRun;
  }

  static int DropTake() {
    fake::Get().commandLine = u"DropConvert.exe C:\\Music\\take.wav";
    return RunProgram();
  }

  static constexpr const char *kSource = "C:\\Music\\take.wav";
  static constexpr const char *kWork = "C:\\take.mp3";
  static constexpr const char *kTarget = "C:\\Music\\take.mp3";
};

TEST_F(AfterAnEndedRun, ItsWorkFileIsRemovedAndItsNameServesAgain) {
  fake::PutFile(kWork, testaudio::Mp3(10)); // what its encoder wrote before it was ended
  EndedRunRecorded([](RunRecord &record) { record.Made(kWork, IdentityAt(kWork)); });

  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_EQ(fake::Contents(kTarget), testaudio::Mp3(30, 30));
  EXPECT_EQ(fake::Get().calls.front(), "remove C:\\take.mp3");
  EXPECT_THAT(fake::Get().calls, testing::Contains("reserve C:\\take.mp3"));
  EXPECT_FALSE(fake::Exists(kWork));
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

TEST_F(AfterAnEndedRun, AFileThatIsNoLongerTheOneItMadeIsLeftAlone) {
  fake::PutFile(kWork, "the ended run's");
  EndedRunRecorded([](RunRecord &record) { record.Made(kWork, IdentityAt(kWork)); });
  // Since removed by someone, and a file of the user's own put there.
  fake::Get().files.erase(fake::Resolve(kWork));
  fake::PutFile(kWork, "the user's own");

  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_EQ(fake::Contents(kWork), "the user's own");
  EXPECT_EQ(fake::Contents(kTarget), testaudio::Mp3(30, 30));
  EXPECT_THAT(fake::Get().calls, testing::Contains("reserve C:\\take (2).mp3"));
  EXPECT_THAT(fake::RecordNames(), IsEmpty()) << "nothing of it is left to see to";
}

TEST_F(AfterAnEndedRun, TheFilesOfARunStillGoingAreLeftAlone) {
  fake::PutFile(kWork, "being written");
  EndedRunRecorded([](RunRecord &record) { record.Made(kWork, IdentityAt(kWork)); });
  fake::Get().processesGoing = {kEndedRun.process};

  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_EQ(fake::Contents(kWork), "being written");
  EXPECT_THAT(fake::RecordNames(), ElementsAre(RecordNameFor(kEndedRun)));
}

TEST_F(AfterAnEndedRun, ACopyItLeftPartWayIsRemovedButNotAFileThatIsNotItsCopy) {
  const std::string work = "C:\\other.wav", copied = "D:\\x\\other.wav";
  const std::string work2 = "C:\\song.wav", notACopy = "D:\\x\\song.wav";
  fake::PutFile(work, "RIFF the whole converted file");
  fake::PutFile(copied, "RIFF the wh"); // where the shell's copy had got to
  fake::PutFile(work2, "RIFF another converted file");
  fake::PutFile(notACopy, "the user's older song.wav");
  EndedRunRecorded([&](RunRecord &record) {
    for (const std::string &path : {work, work2})
      record.Made(path, IdentityAt(path));
    record.Copying(IdentityAt(work), copied);
    record.Copying(IdentityAt(work2), notACopy);
  });

  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_FALSE(fake::Exists(copied));
  EXPECT_FALSE(fake::Exists(work));
  EXPECT_FALSE(fake::Exists(work2));
  EXPECT_EQ(fake::Contents(notACopy), "the user's older song.wav");
}

TEST_F(AfterAnEndedRun, AFileItMadeThatCannotBeRemovedNowIsTriedAgainLater) {
  fake::PutFile(kWork, "the ended run's");
  EndedRunRecorded([](RunRecord &record) { record.Made(kWork, IdentityAt(kWork)); });
  fake::Get().failing = {"remove C:\\take.mp3"};

  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_EQ(fake::Contents(kWork), "the ended run's");
  EXPECT_THAT(fake::RecordNames(), ElementsAre(RecordNameFor(kEndedRun)));
}

TEST_F(AfterAnEndedRun, ThisRunRecordsItsWorkFileWhileItConvertsAndNotAfter) {
  std::map<std::string, FileIdentity> recorded;
  FileIdentity work;
  fake::Get().whileEncoding = [&] {
    recorded = ReadRecord(fake::Contents(RecordOf(fake::Get().thisRun))).files;
    work = IdentityAt(kWork);
  };

  EXPECT_EQ(DropTake(), ExitConverted);

  ASSERT_EQ(recorded.count(kWork), 1u);
  EXPECT_EQ(recorded.at(kWork), work);
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

TEST_F(AfterAnEndedRun, WithoutARecordFolderTheRunStillConverts) {
  fake::Get().failing = {"record folder"};
  EXPECT_EQ(DropTake(), ExitConverted);
  EXPECT_EQ(fake::Contents(kTarget), testaudio::Mp3(30, 30));
}

} // namespace
