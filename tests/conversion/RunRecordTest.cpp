// The record each run keeps of the files it makes, and the clean-up after
// runs that were ended before they could remove them.
#include "conversion/RunRecord.h"
#include "FakeSystem.h"
#include "TestAudio.h"
#include "audio/FileBytes.h"
#include "conversion/RunRecord.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Checks that a run's leftovers are removed later, and that nothing else is. The first tests take
// the record's text, its file name and the byte comparison alone. The others plant a record under
// another run's id with EndedRunRecorded, then start the program through DropTake or CleanUp and
// look at the files, the log of calls and the records that remain. Two rules run through them: a
// file goes only if its recorded identity or its bytes prove it the ended run's, and a record
// stays while something in it is unsettled. Tests with two runs in a row need ALaterRunStarts
// between them.
const RunId kEndedRun{500, 1};

// The name comes from the run's id alone, so a test can find any run's record: kEndedRun's is
// run-500-1.txt.
std::string RecordOf(const RunId &run) {
  return fake::kRecordFolder + RecordNameFor(run);
}

// An identity belongs to the file and not to its path: another file put at the same path later has
// a different one. It must therefore be taken while the file meant is still there.
FileIdentity IdentityAt(const std::string &path) {
  return LookAtPath(path).identity;
}

// Each gone closes a made, and each copied closes a copying. So a.mp3 drops out of the files and
// c.wav out of the targets, but two-lines.wav stays, since its copy being finished does not mean
// the work file was removed. The two lines that cannot be read are skipped and do not spoil the
// rest.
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
  // Identities are written in hexadecimal, so 43 reads as 0x43. The percent sign in this name
  // begins no valid escape and stands for itself, while %0A in the next one becomes a line break.
  EXPECT_EQ(run.files.at("C:\\b 100%.mp3"), (FileIdentity{0x43, 2}));
  EXPECT_EQ(run.files.at("C:\\two\nlines.wav"), (FileIdentity{0x43, 3}));
  EXPECT_EQ(run.targets.size(), 1u);
  EXPECT_EQ(run.targets.at("D:\\x\\b.mp3"), (FileIdentity{0x43, 2}));
}

// A path must survive the trip whatever it holds. A line break would split the record's line if
// written as it is, and a name that really contains %0A must not come back with a line break in
// it.
TEST(RunRecord, WritesPathsThatReadBackExactly) {
  fake::Reset();
  {
    // The block ends the record with both entries still open, which leaves its file on the disk to
    // be read. The second number of the identity needs more than 32 bits, so a narrower type
    // anywhere would show.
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
    // Nothing is open any more, but the file is still there: it goes when the record object does,
    // at the end of the block.
    EXPECT_TRUE(fake::Exists(RecordOf(fake::Get().thisRun)));
  }
  EXPECT_FALSE(fake::Exists(RecordOf(fake::Get().thisRun)));
}

// The process number is written in decimal and the start in hexadecimal without padding. Both
// directions are checked, as a later run learns whose record it has from the name.
TEST(RunRecord, NamesItsFileAfterTheRun) {
  EXPECT_EQ(RecordNameFor(RunId{244, 0x1d9a0b3c4e5f607}), "run-244-1d9a0b3c4e5f607.txt");
  EXPECT_EQ(RunOfRecordName("run-244-1d9a0b3c4e5f607.txt"), (RunId{244, 0x1d9a0b3c4e5f607}));
  // Names a run would not write are refused, so that a stranger's file is not read as a record.
  // The last has a leading zero: process 244 is written as 244, never as 0244.
  for (const char *other :
       {"run-244-1d9a.txt.bak", "run-244.txt", "notes.txt", "run--1-2.txt", "run-0244-1d9a.txt"})
    EXPECT_FALSE(RunOfRecordName(other)) << other;
}

// The first file must be the beginning of the second. An empty file counts, as does an equal one;
// abd differs at its third byte, and the nine bytes of longer cannot be the start of eight.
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
  // A full comparison also wants equal lengths, so the same pair that passes above fails here.
  EXPECT_FALSE(CompareFileBytes("C:\\start", "C:\\whole").same);
  // A file that cannot be read is reported in result, apart from the answer, so a failure is not
  // taken for a mere difference.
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
    RecordedBy(kEndedRun, writes);
  }
  // Lets the real writer make another run's record by lending it that run's id for a while, so the
  // planted text cannot drift from the real format.
  template <typename Writes> static void RecordedBy(const RunId &run, Writes writes) {
    const RunId thisRun = fake::Get().thisRun;
    fake::Get().thisRun = run;
    {
      // The inner block ends this record while the borrowed id still holds. Entries left open by
      // writes stay in the file, just as when a run is cut short.
      RunRecord record;
      writes(record);
    }
    // Put back, or the program started next would take itself for the ended run.
    fake::Get().thisRun = thisRun;
  }

  static int DropTake() {
    fake::Get().commandLine = u"DropConvert.exe C:\\Music\\take.wav";
    return RunProgram();
  }

  // This run has ended, and another run of the program starts.
  static void ALaterRunStarts() {
    const RunId ended = fake::Get().thisRun;
    // Both numbers move on by one, so the new run has a record name of its own and the old one
    // counts as another run's.
    fake::Get().thisRun = RunId{ended.process + 1, ended.started + 1};
    // Files and records stay, as they are what the later run has to deal with. Only the log and
    // the boxes are emptied, so that calls.front() is the later run's first call.
    fake::Get().calls.clear();
    fake::Get().boxes.clear();
  }

  static constexpr const char *kSource = "C:\\Music\\take.wav";
  // The work file takes the source's name but lies in the work folder, so a leftover there stands
  // in the way of the next run's.
  static constexpr const char *kWork = "C:\\take.mp3";
  static constexpr const char *kTarget = "C:\\Music\\take.mp3";
};

// The work file an ended run had recorded, and what has become of it since.

struct EndedRunCase {
  const char *name;
  std::string itsWorkFile;                // what its encoder had written
  // Null where nothing has happened. It is called after the record is written, so the record still
  // has the old identity.
  void (*since)(const std::string &work); // what has happened since, if anything
  std::optional<std::string> workAfter;   // what is at its path after this run, if anything
  bool removalTried;                      // by this run's clean-up, before anything else
  // The plain name where the clean-up has freed it, else the next one, with (2).
  std::string thisRunsWork;               // the name this run's encoder writes to
  // True where the file may still be the ended run's and a later run must try again.
  bool recordStays;
};
void PrintTo(const EndedRunCase &c, std::ostream *os) {
  *os << c.name;
}

// The base is already a test fixture for the plain tests, so only the parameter interface is
// added; TestWithParam would bring in testing::Test a second time.
class AfterAnEndedRunItsWorkFile : public AfterAnEndedRun,
                                   public testing::WithParamInterface<EndedRunCase> {};

TEST_P(AfterAnEndedRunItsWorkFile, IsRemovedOnlyWhereItIsStillProvablyThatRunsAndCanBe) {
  const EndedRunCase &c = GetParam();
  fake::PutFile(kWork, c.itsWorkFile);
  // Recorded before since is called: a file put there afterwards then has another identity than
  // the record says.
  EndedRunRecorded([](RunRecord &record) { record.Made(kWork, IdentityAt(kWork)); });
  if (c.since != nullptr)
    c.since(kWork);

  // Whatever becomes of the leftover, this run's own conversion must succeed.
  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_EQ(fake::Contents(kTarget), testaudio::Mp3(30, 30));
  if (c.workAfter)
    EXPECT_EQ(fake::Contents(kWork), *c.workAfter);
  else
    EXPECT_FALSE(fake::Exists(kWork));
  // The clean-up has to come first, before a work name is reserved, or the freed name could not
  // serve again.
  if (c.removalTried)
    EXPECT_EQ(fake::Get().calls.front(), "remove C:\\take.mp3");
  else
    EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains("remove C:\\take.mp3")));
  EXPECT_THAT(fake::Get().calls, testing::Contains("reserve " + c.thisRunsWork));
  // The quotes tie the name to the encoder's command line, so it is both the name reserved and the
  // name written to.
  EXPECT_THAT(fake::Get().calls, testing::Contains(HasSubstr("\"" + c.thisRunsWork + "\"")));
  if (c.recordStays)
    EXPECT_THAT(fake::RecordNames(), ElementsAre(RecordNameFor(kEndedRun)));
  else
    EXPECT_THAT(fake::RecordNames(), IsEmpty()) << "nothing of it is left to see to";
}

// Since removed by someone, and a file of the user's own put there.
void ReplacedByTheUsersOwn(const std::string &work) {
  // Erased from the fake's files directly and not through a removal, as the test later denies that
  // any removal of this path was logged.
  fake::Get().files.erase(fake::Resolve(work));
  fake::PutFile(work, "the user's own");
}
void TheRunIsStillGoing(const std::string &) {
  fake::Get().processesGoing = {kEndedRun.process};
}
void CannotBeRemovedNow(const std::string &work) {
  // Failures are named by the same text as the call has in the log.
  fake::Get().failing = {"remove " + work};
}

// In the second case the file stays but the record goes: the file is no longer the ended run's, so
// there is nothing left to try. In the last two the file may still be its own, so the record stays
// and this run steps aside to the name with (2).
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AfterAnEndedRunItsWorkFile,
    testing::Values(
        EndedRunCase{"IsRemovedAndItsNameServesAgain", testaudio::Mp3(10), nullptr, std::nullopt,
                     true, "C:\\take.mp3", false},
        EndedRunCase{"IsLeftAloneWhenItIsNoLongerTheOneItMade", "the ended run's",
                     ReplacedByTheUsersOwn, "the user's own", false, "C:\\take (2).mp3", false},
        EndedRunCase{"IsLeftAloneWhileThatRunIsStillGoing", "being written", TheRunIsStillGoing,
                     "being written", false, "C:\\take (2).mp3", true},
        EndedRunCase{"IsTriedAgainLaterWhenItCannotBeRemovedNow", "the ended run's",
                     CannotBeRemovedNow, "the ended run's", true, "C:\\take (2).mp3", true}),
    [](const testing::TestParamInfo<EndedRunCase> &info) { return info.param.name; });

// The uninstaller's start: the clean-up alone, without a word, and of a
// going run nothing.
TEST_F(AfterAnEndedRun, TheUninstallersCleanUpRemovesWhatItLeftAndItsRecordAndNothingElse) {
  fake::PutFile(kWork, testaudio::Mp3(10));
  fake::PutFile("C:\\going.mp3", "being written");
  EndedRunRecorded([](RunRecord &record) { record.Made(kWork, IdentityAt(kWork)); });
  // Another process number than the ended run's, 507 against 500, so one can be going while the
  // other is not.
  const RunId going{kEndedRun.process + 7, 9};
  fake::Get().processesGoing = {going.process};
  RecordedBy(going,
             [](RunRecord &record) { record.Made("C:\\going.mp3", IdentityAt("C:\\going.mp3")); });
  fake::Get().commandLine = u"DropConvert.exe /CleanUp";

  // The exit code is the one for success, though nothing was converted.
  EXPECT_EQ(RunProgram(), ExitConverted);

  EXPECT_FALSE(fake::Exists(kWork));
  EXPECT_EQ(fake::Contents("C:\\going.mp3"), "being written");
  EXPECT_EQ(fake::Contents(kSource), testaudio::Wav(1.0));
  EXPECT_THAT(fake::RecordNames(), ElementsAre(RecordNameFor(going)));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  // Exactly one call: no attempt on the going run's file, and none on the source, which was not
  // part of the start.
  EXPECT_THAT(fake::Get().calls, ElementsAre("remove C:\\take.mp3"));
}

// With anything else it is no option: the uninstaller's alone.
TEST_F(AfterAnEndedRun, TheCleanUpWithAFileIsAWrongOption) {
  fake::Get().commandLine = u"DropConvert.exe /cleanup C:\\Music\\take.wav";
  // Neither the clean-up nor the conversion of the file goes ahead, and the box repeats the option
  // as it was typed.
  EXPECT_EQ(RunProgram(), ExitNotStarted);
  EXPECT_EQ(fake::Contents(kSource), testaudio::Wav(1.0));
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("does not know the option: /cleanup"));
}

// A copy cannot be known by an identity recorded beforehand, so its bytes must be the beginning of
// its work file. RIFF the wh is; the older song is not, and it stays although the record names it
// as a target.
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
    // A copy's entry names its source by identity and not by path, so the clean-up finds the work
    // file through the matching made entry.
    record.Copying(IdentityAt(work), copied);
    record.Copying(IdentityAt(work2), notACopy);
  });

  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_FALSE(fake::Exists(copied));
  // The work files go as well, but only after the copies have been judged, as they are the proof.
  EXPECT_FALSE(fake::Exists(work));
  EXPECT_FALSE(fake::Exists(work2));
  EXPECT_EQ(fake::Contents(notACopy), "the user's older song.wav");
}

// A run's own files that it could not remove stay in its record, and a
// later run removes them; a file it made that became the user's does not.

struct UnremovableWorkCase {
  const char *name;
  unsigned long exitCode; // the encoder's
  // Part of the box text that tells the user which file was left behind.
  std::string said;
};
void PrintTo(const UnremovableWorkCase &c, std::ostream *os) {
  *os << c.name;
}

class AWorkFileThatCouldNotBeRemoved : public AfterAnEndedRun,
                                       public testing::WithParamInterface<UnremovableWorkCase> {};

// Two runs: the first fails to remove its work file and keeps it in its record; the second finds
// that record, removes the file and converts as usual. The second can only succeed if the first
// left the source where it was.
TEST_P(AWorkFileThatCouldNotBeRemoved, StaysInTheRecordAndALaterRunRemovesIt) {
  fake::Get().encoderExitCode = GetParam().exitCode;
  fake::Get().failing = {"remove C:\\take.mp3"};

  EXPECT_EQ(DropTake(), ExitFailed);

  ASSERT_TRUE(fake::Exists(kWork));
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr(GetParam().said));
  // The record's name is this run's own, and it has outlived the run because an entry is still
  // open.
  EXPECT_THAT(fake::RecordNames(), ElementsAre(RecordNameFor(fake::Get().thisRun)))
      << "the record says the work file has gone";

  ALaterRunStarts();
  fake::Get().encoderExitCode = 0;
  fake::Get().failing.clear();

  EXPECT_EQ(DropTake(), ExitConverted);

  // The leftover goes before anything else, so the new work file can have the plain name again.
  EXPECT_EQ(fake::Get().calls.front(), "remove C:\\take.mp3");
  EXPECT_FALSE(fake::Exists(kWork));
  EXPECT_EQ(fake::Contents(kTarget), testaudio::Mp3(30, 30));
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

// In the first case the encoder succeeds and only the tidying fails, yet the run counts as failed.
// In the second the encoder itself ends with a nonzero code, and the leftover is reported along
// with that.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AWorkFileThatCouldNotBeRemoved,
    testing::Values(UnremovableWorkCase{"AfterItWasCopiedIntoPlace", 0,
                                        "could not remove a file it made while converting.\r\n\r\n"
                                        "File: C:\\take.mp3\r\n"},
                    UnremovableWorkCase{"AfterTheEncoderFailed", 3,
                                        "The part-made file C:\\take.mp3 was left behind: it "
                                        "could not be removed. Access is denied. Delete it "
                                        "yourself."}),
    [](const testing::TestParamInfo<UnremovableWorkCase> &info) { return info.param.name; });

// So does an incomplete copy that the run could not remove, while the work
// file it is the start of is there to prove it the run's.
TEST_F(AfterAnEndedRun, AnIncompleteCopyThatCouldNotBeRemovedStaysInTheRecord) {
  fake::Get().copyStopsPartWay = true;
  // Both removals must fail: if the work file were gone, nothing would be left to prove the half
  // copy is the run's.
  fake::Get().failing = {"remove C:\\Music\\take.mp3", "remove C:\\take.mp3"};
  const std::string whole = fake::Get().encoderOutput;

  EXPECT_EQ(DropTake(), ExitFailed);

  // The fake stops the copy at half its size, rounded down, which leaves a true beginning of the
  // work file.
  ASSERT_EQ(fake::Contents(kTarget), whole.substr(0, whole.size() / 2));
  ASSERT_TRUE(fake::Exists(kWork));
  EXPECT_EQ(ReadRecord(fake::Contents(RecordOf(fake::Get().thisRun))).targets.count(kTarget), 1u)
      << "the record says the copy is over";

  ALaterRunStarts();
  fake::Get().copyStopsPartWay = false;
  fake::Get().failing.clear();

  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              testing::IsSupersetOf({"remove C:\\Music\\take.mp3", "remove C:\\take.mp3"}));
  // The copy goes before the work file it is compared with; in the other order the proof would be
  // lost and the copy would stay for good.
  EXPECT_EQ(fake::Get().calls.front(), "remove C:\\Music\\take.mp3")
      << "the incomplete copy was left for the new one to replace";
  EXPECT_EQ(fake::Contents(kTarget), whole);
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

// A file converted where it sits, in the work folder, is the encoder's work
// file kept as the user's: a later run must not take it for a leftover.
TEST_F(AfterAnEndedRun, AFileConvertedInTheWorkFolderOutlivesALaterRunsCleanUp) {
  fake::PutFile("C:\\song.wav", testaudio::Wav(1.0));
  fake::Get().commandLine = u"DropConvert.exe C:\\song.wav";

  EXPECT_EQ(RunProgram(), ExitConverted);

  ASSERT_EQ(fake::Contents("C:\\song.mp3"), testaudio::Mp3(30, 30));
  EXPECT_EQ(fake::Get().recycleBin.count(fake::Resolve("C:\\song.wav")), 1u);
  // The file stays on the disk but must leave the record. Its identity would still match, so the
  // later run would otherwise delete the user's converted file.
  EXPECT_THAT(fake::RecordNames(), IsEmpty()) << "the converted file is still in the record";

  ALaterRunStarts();
  EXPECT_EQ(DropTake(), ExitConverted);

  ASSERT_TRUE(fake::Exists("C:\\song.mp3")) << "the later run removed the converted file";
  EXPECT_EQ(fake::Contents("C:\\song.mp3"), testaudio::Mp3(30, 30));
  // Not even tried: a removal that failed would also have left the file there.
  EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains("remove C:\\song.mp3")));
}

TEST_F(AfterAnEndedRun, ThisRunRecordsItsWorkFileWhileItConvertsAndNotAfter) {
  std::map<std::string, FileIdentity> recorded;
  FileIdentity work;
  // Called by the fake in the middle of the conversion, the only time when both the record and the
  // work file are there to be looked at. Both are kept in locals for the checks after the run.
  fake::Get().whileEncoding = [&] {
    recorded = ReadRecord(fake::Contents(RecordOf(fake::Get().thisRun))).files;
    work = IdentityAt(kWork);
  };

  EXPECT_EQ(DropTake(), ExitConverted);

  ASSERT_EQ(recorded.count(kWork), 1u);
  // The path alone would not do: a later run needs the identity to tell this file from another of
  // the same name.
  EXPECT_EQ(recorded.at(kWork), work);
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

// The record is a help for later runs and not a condition for this one, so failing to keep it must
// not stop a conversion.
TEST_F(AfterAnEndedRun, WithoutARecordFolderTheRunStillConverts) {
  fake::Get().failing = {"record folder"};
  EXPECT_EQ(DropTake(), ExitConverted);
  EXPECT_EQ(fake::Contents(kTarget), testaudio::Mp3(30, 30));
}

// The uninstaller's clean-up, alone.
int CleanUp() {
  // Emptied at the start, so the log afterwards has this clean-up's calls alone, even when it is
  // the second in a test.
  fake::Get().calls.clear();
  fake::Get().commandLine = u"DropConvert.exe /CleanUp";
  return RunProgram();
}

// A copy's target is the ended run's only where the file at its work file's
// name is still that work file: another file there proves nothing.
TEST_F(AfterAnEndedRun, ATargetIsNotRemovedForAFileThatMerelyHasItsWorkFilesName) {
  const std::string work = "C:\\song.wav", target = "D:\\x\\song.wav";
  fake::PutFile(work, "RIFF the whole converted file");
  EndedRunRecorded([&](RunRecord &record) {
    record.Made(work, IdentityAt(work));
    record.Copying(IdentityAt(work), target);
  });
  // Since, the user's own song under both names.
  fake::Get().files.erase(fake::Resolve(work));
  fake::PutFile(work, "RIFF the user's own song");
  // Target and work file now have the same bytes, so a comparison by content would call the target
  // the run's copy. Only the changed identity at the work file's name speaks against it.
  fake::PutFile(target, "RIFF the user's own song");

  EXPECT_EQ(CleanUp(), ExitConverted);

  ASSERT_TRUE(fake::Exists(target)) << "the user's own song was removed";
  EXPECT_EQ(fake::Contents(target), "RIFF the user's own song");
  EXPECT_EQ(fake::Contents(work), "RIFF the user's own song");
  EXPECT_THAT(fake::Get().calls, IsEmpty());
  // Neither file can be shown to be the ended run's, and waiting would not change that, so the
  // record is dropped.
  EXPECT_THAT(fake::RecordNames(), IsEmpty()) << "nothing of it is left to see to";
}

// An ended run's record stays while anything in it may still be its own:
// each file is tried, and a later clean-up sees to what is left.
struct NotAllSeenToCase {
  const char *name;
  // Otherwise it is the text of the failing call itself, such as look C:\a.mp3.
  std::string failing;              // "RECORD" for the ended run's record
  std::vector<std::string> staying; // of C:\a.mp3 and C:\b.mp3
};
void PrintTo(const NotAllSeenToCase &c, std::ostream *os) {
  *os << c.name;
}

class NotAllSeenTo : public AfterAnEndedRun,
                     public testing::WithParamInterface<NotAllSeenToCase> {};

// The first clean-up meets a failure and must go on with the rest; the second, with the failure
// gone, must finish the work from the same record.
TEST_P(NotAllSeenTo, KeepsTheRecordForALaterCleanUpThatRemovesTheRest) {
  const NotAllSeenToCase &c = GetParam();
  for (const char *path : {"C:\\a.mp3", "C:\\b.mp3"})
    fake::PutFile(path, "the ended run's");
  EndedRunRecorded([](RunRecord &record) {
    for (const char *path : {"C:\\a.mp3", "C:\\b.mp3"})
      record.Made(path, IdentityAt(path));
  });
  fake::Get().failing = {c.failing == "RECORD" ? "read " + RecordOf(kEndedRun) : c.failing};

  // Success even where something was left: the clean-up shows no failure in its exit code.
  EXPECT_EQ(CleanUp(), ExitConverted);

  for (const char *path : {"C:\\a.mp3", "C:\\b.mp3"}) {
    // The comparison is with std::string elements, so it goes by the text and not by the pointer.
    const bool stays = std::find(c.staying.begin(), c.staying.end(), path) != c.staying.end();
    EXPECT_EQ(fake::Exists(path), stays) << path;
  }
  EXPECT_THAT(fake::RecordNames(), ElementsAre(RecordNameFor(kEndedRun)));

  fake::Get().failing.clear();
  EXPECT_EQ(CleanUp(), ExitConverted);

  EXPECT_FALSE(fake::Exists("C:\\a.mp3"));
  EXPECT_FALSE(fake::Exists("C:\\b.mp3"));
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

// In the first two cases a.mp3 gives trouble and b.mp3 is still removed, so one bad file does not
// end the clean-up. A file that cannot be looked at is not taken for one that has gone. With an
// unreadable record nothing is known of either file, so both stay, and so does the record.
INSTANTIATE_TEST_SUITE_P(
    Failures, NotAllSeenTo,
    testing::Values(NotAllSeenToCase{"AFileThatCannotBeLookedAt", "look C:\\a.mp3", {"C:\\a.mp3"}},
                    NotAllSeenToCase{"AFileThatCannotBeRemoved", "remove C:\\a.mp3", {"C:\\a.mp3"}},
                    NotAllSeenToCase{
                        "ARecordThatCannotBeRead", "RECORD", {"C:\\a.mp3", "C:\\b.mp3"}}),
    [](const testing::TestParamInfo<NotAllSeenToCase> &info) { return info.param.name; });

} // namespace
