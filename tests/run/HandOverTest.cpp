// Whole runs with folders dropped, and with later starts handing their drops
// to the run that is going.
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "TestAudio.h"
#include "run/Drop.h"
#include "run/DropPlan.h"
#include "run/HandOverMessages.h"
#include "run/HandOvers.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

using namespace originals; // kWav, Put, Converted, ...

class Runs : public testing::Test {
protected:
  void SetUp() override { fake::Reset(); }

  static int Start(const std::string &text) {
    fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(text);
    return RunProgram();
  }
  static std::size_t Ran() {
    const auto &calls = fake::Get().calls;
    return static_cast<std::size_t>(std::count_if(
        calls.begin(), calls.end(), [](const std::string &c) { return c.rfind("run ", 0) == 0; }));
  }
  static const fake::MessageBoxShown *BoxTitled(const std::string &title, bool question = false) {
    for (const fake::MessageBoxShown &box : fake::Get().boxes)
      if (box.title == title && box.question == question)
        return &box;
    return nullptr;
  }
  // What a later start drops, as the message it hands over.
  static std::string DropOfALaterStart(const std::vector<std::string> &items) {
    return EncodePlan(PlanDrop(items, false));
  }
  // What the run told the later start `sender`, entry by entry, and whether
  // the last of it came.
  static std::vector<std::string> ToldTo(unsigned sender, bool *lastCame = nullptr) {
    std::vector<std::string> said;
    bool last = false;
    for (const fake::Told &told : fake::Get().told)
      if (told.sender == sender) {
        said.push_back(told.message);
        last = last || told.last;
      }
    if (lastCame != nullptr)
      *lastCame = last;
    return said;
  }
};

// Folders.

TEST_F(Runs, AFolderOfTwoLevelsConvertsEveryFileInItWithNoBox) {
  Put("C:\\Album\\1.wav");
  Put("C:\\Album\\CD2\\2.mp3");
  fake::PutFile("C:\\Album\\cover.jpg", "a picture");

  EXPECT_EQ(Start("C:\\Album"), ExitConverted);

  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_TRUE(Converted("C:\\Album\\1.wav"));
  EXPECT_TRUE(Converted("C:\\Album\\CD2\\2.mp3"));
  EXPECT_EQ(fake::Contents("C:\\Album\\cover.jpg"), "a picture");
}

TEST_F(Runs, AFolderBesideLooseFilesAndAnEmptyOneAreOneDrop) {
  Put("C:\\Album\\1.wav");
  Put("C:\\Loose\\2.wav");
  fake::PutFolder("C:\\Empty");

  EXPECT_EQ(Start("C:\\Loose\\2.wav C:\\Album C:\\Empty"), ExitFailed);

  EXPECT_TRUE(Converted("C:\\Album\\1.wav"));
  EXPECT_TRUE(Converted("C:\\Loose\\2.wav"));
  ASSERT_NE(BoxTitled("DropConvert"), nullptr);
  EXPECT_THAT(BoxTitled("DropConvert")->text,
              HasSubstr("converted 2 of 3 files.\r\n\r\n1 file was not converted:\r\n1 \xc3\x97 "
                        "It holds no .mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4 or "
                        ".m4p files.\r\n\r\nC:\\Empty: could not find files "
                        "to convert in this folder.\r\nReason: It holds no .mp3, .wav, .flac, "
                        ".aif, .aiff, .aifc, .m4a, .m4b, .mp4 or .m4p files."));
}

TEST_F(Runs, ADropWithNothingToConvertInItsFolderIsSorry) {
  fake::PutFile("C:\\Photos\\a.jpg", "a picture");
  EXPECT_EQ(Start("C:\\Photos"), ExitNotStarted);
  EXPECT_THAT(fake::Get().calls, ElementsAre("box Sorry,"));
}

TEST_F(Runs, AFolderThatCannotBeReadIsNamedAndTheRestConverts) {
  Put("C:\\Album\\1.wav");
  Put("C:\\Album\\Locked\\2.wav");
  fake::Get().failing = {"list C:\\Album\\Locked\\"};

  EXPECT_EQ(Start("C:\\Album"), ExitFailed);

  EXPECT_TRUE(Converted("C:\\Album\\1.wav"));
  EXPECT_TRUE(Untouched("C:\\Album\\Locked\\2.wav"));
  ASSERT_NE(BoxTitled("DropConvert"), nullptr);
  EXPECT_THAT(BoxTitled("DropConvert")->text,
              HasSubstr("C:\\Album\\Locked: could not read the folder.\r\nReason: Access is "
                        "denied.\r\nNothing in it was changed."));
}

// The user is asked before more than 100 files found in folders are
// converted, counted over every folder of the drop; files dropped themselves
// are never asked about.
struct QuestionCase {
  const char *name;
  std::vector<int> inFolders; // how many files each folder dropped holds
  int loose;                  // files dropped themselves
  const char *question;       // how the question begins; none where none is asked
  bool yes;
  int exitCode;
};
void PrintTo(const QuestionCase &c, std::ostream *os) {
  *os << c.name;
}

class ManyFiles : public Runs, public testing::WithParamInterface<QuestionCase> {};

TEST_P(ManyFiles, InFoldersAreConvertedOnlyOnceTheUserSaysYes) {
  const QuestionCase &c = GetParam();
  const std::vector<std::string> folders = {"C:\\Takes", "C:\\More"};
  std::vector<std::string> files;
  std::string text;
  for (std::size_t f = 0; f < c.inFolders.size(); ++f) {
    for (int i = 0; i < c.inFolders[f]; ++i)
      files.push_back(folders.at(f) + "\\" + std::to_string(i) + ".wav");
    text += " " + folders.at(f);
  }
  for (int i = 0; i < c.loose; ++i) {
    files.push_back("C:\\Loose\\" + std::to_string(i) + ".wav");
    text += " " + files.back();
  }
  for (const std::string &file : files)
    Put(file);
  fake::Get().answerYes = c.yes;

  EXPECT_EQ(Start(text), c.exitCode);

  const auto asks =
      std::count(fake::Get().calls.begin(), fake::Get().calls.end(), "ask DropConvert");
  const std::size_t expected = c.question != nullptr && !c.yes ? 0 : files.size();
  if (c.question != nullptr) {
    ASSERT_NE(BoxTitled("DropConvert", true), nullptr);
    EXPECT_THAT(BoxTitled("DropConvert", true)->text, HasSubstr(c.question));
    EXPECT_EQ(asks, 1);
  } else {
    EXPECT_EQ(BoxTitled("DropConvert", true), nullptr);
    EXPECT_EQ(asks, 0);
  }
  EXPECT_EQ(Ran(), expected);
  std::size_t converted = 0;
  for (const std::string &file : files)
    converted += Converted(file);
  EXPECT_EQ(converted, expected);
}

const char kInTheFolder[] =
    "DropConvert found 101 .wav files in the folder dropped:\r\nC:\\Takes\r\n";
const char kInTheFolders[] = "DropConvert found 101 .wav files in the folders dropped:"
                             "\r\nC:\\Takes\r\nC:\\More\r\n";

INSTANTIATE_TEST_SUITE_P(
    Answers, ManyFiles,
    testing::Values(
        QuestionCase{"HundredInAFolder", {100}, 0, nullptr, false, ExitConverted},
        QuestionCase{
            "HundredAndOneInAFolderDeclined", {101}, 0, kInTheFolder, false, ExitNotStarted},
        QuestionCase{"HundredAndOneInAFolderAgreed", {101}, 0, kInTheFolder, true, ExitConverted},
        QuestionCase{"HundredInTwoFolders", {50, 50}, 0, nullptr, false, ExitConverted},
        QuestionCase{
            "HundredAndOneInTwoFolders", {50, 51}, 0, kInTheFolders, false, ExitNotStarted},
        QuestionCase{"HundredInAFolderAndOneBeside", {100}, 1, nullptr, false, ExitConverted},
        QuestionCase{"HundredAndOneNotInFolders", {}, 101, nullptr, false, ExitConverted}),
    [](const testing::TestParamInfo<QuestionCase> &info) { return info.param.name; });

TEST_F(Runs, AFolderReachedByTwoPathsIsWalkedOnce) {
  for (int i = 0; i < 101; ++i)
    Put("C:\\Music\\" + std::to_string(i) + ".wav");
  fake::Get().leadsTo["m:"] = "c:\\music";

  EXPECT_EQ(Start("C:\\Music M:\\"), ExitNotStarted);

  ASSERT_NE(BoxTitled("DropConvert", true), nullptr);
  EXPECT_THAT(BoxTitled("DropConvert", true)->text,
              HasSubstr("found 101 .wav files in the folder dropped:\r\nC:\\Music\r\n\r\n"));
}

TEST_F(Runs, TheQuestionBeforeALargeDropLooksAtNoFileButOneOfEachFolder) {
  for (int i = 0; i < 300; ++i)
    Put("C:\\Takes\\" + std::to_string(i) + ".wav");
  Put("C:\\Takes\\More\\x.mp3");

  EXPECT_EQ(Start("C:\\Takes"), ExitNotStarted);

  EXPECT_EQ(fake::Get().opens, 2u) << "the first WAV, and the first MP3 of the folder below";
  EXPECT_LT(fake::Get().looks, 20u);
}

TEST_F(Runs, AFileDroppedAgainUnderAnotherNameIsOneConversion) {
  fake::Get().processors = 1;
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  // A second name of b, as a hard link makes one.
  fake::Get().files[fake::Resolve("C:\\Q\\b link.wav")] =
      fake::Get().files.at(fake::Resolve("C:\\P\\b.wav"));
  fake::PutFolder("C:\\Q");
  fake::Get().arriving = {{0, {77, DropOfALaterStart({"C:\\Q\\b link.wav"})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav C:\\P\\b.wav"), ExitConverted);

  EXPECT_EQ(Ran(), 2u) << "b was converted once";
  EXPECT_THAT(ToldTo(77), ElementsAre(EntryDoneMessage(0, true)));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
}

// A file whose conversion has ended stands for no later drop of it: one
// that failed is tried again, under any name.
TEST_F(Runs, AFileThatFailedIsTriedAgainWhenDroppedAgainUnderAnotherName) {
  fake::Get().processors = 1;
  Put("C:\\P\\b.wav");
  Put("C:\\P\\c.wav");
  fake::Get().exitCodeFor["C:\\P\\b.wav"] = 3;
  fake::Get().files[fake::Resolve("C:\\Q\\b link.wav")] =
      fake::Get().files.at(fake::Resolve("C:\\P\\b.wav"));
  fake::Get().outputFor["C:\\Q\\b link.wav"] = kMp3OfWav;
  fake::PutFolder("C:\\Q");
  // Once b has ended; its turn comes after c's, when b is done.
  fake::Get().arriving = {{1, {77, DropOfALaterStart({"C:\\Q\\b link.wav"})}}};

  EXPECT_EQ(Start("C:\\P\\b.wav C:\\P\\c.wav"), ExitFailed);

  EXPECT_EQ(Ran(), 3u) << "b's second name was converted";
  bool lastCame = false;
  EXPECT_THAT(ToldTo(77, &lastCame), ElementsAre(EntryDoneMessage(0, true)));
  EXPECT_TRUE(lastCame);
}

TEST_F(Runs, AFileDroppedAgainUnderAnotherNameIsCountedOnce) {
  fake::Get().processors = 1;
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  fake::Get().files[fake::Resolve("C:\\Q\\b link.wav")] =
      fake::Get().files.at(fake::Resolve("C:\\P\\b.wav"));
  fake::PutFile("C:\\Q\\notes.txt", "my notes");
  fake::Get().arriving = {{0, {77, DropOfALaterStart({"C:\\Q\\b link.wav", "C:\\Q\\notes.txt"})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav C:\\P\\b.wav"), ExitConverted);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("DropConvert converted 2 of 3 files."));
}

// The run that is going takes what later starts hand over.

TEST_F(Runs, ALaterStartsDropJoinsTheRunAndIsToldOfEachFile) {
  Put("C:\\P\\take 1.wav");
  Put("C:\\P\\take 2.wav");
  Put("C:\\Q\\take 1.wav"); // the same work file name as one of the first drop's
  Put("C:\\Q\\take 3.wav");
  fake::Get().exitCodeFor["C:\\Q\\take 3.wav"] = 3;
  fake::Get().arriving = {{1, {77, DropOfALaterStart({"C:\\Q\\take 1.wav", "C:\\Q\\take 3.wav"})}}};

  EXPECT_EQ(Start("\"C:\\P\\take 1.wav\" \"C:\\P\\take 2.wav\""), ExitConverted);

  EXPECT_TRUE(Converted("C:\\P\\take 1.wav"));
  EXPECT_TRUE(Converted("C:\\P\\take 2.wav"));
  EXPECT_TRUE(Converted("C:\\Q\\take 1.wav"));
  EXPECT_TRUE(Untouched("C:\\Q\\take 3.wav"));
  EXPECT_EQ(
      std::count(fake::Get().calls.begin(), fake::Get().calls.end(), "reserve C:\\take 1.mp3"), 2)
      << "the two of one work name ran one after the other";
  bool lastCame = false;
  EXPECT_THAT(ToldTo(77, &lastCame),
              testing::UnorderedElementsAre(EntryDoneMessage(0, true), EntryDoneMessage(1, false)));
  EXPECT_TRUE(lastCame);
  // One summary, of both drops, naming the later start's file.
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("DropConvert converted 3 of 4 files."));
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("C:\\Q\\take 3.wav: could not convert the file."));
  EXPECT_FALSE(fake::Get().takingHandOvers);
}

// What lets later starts reach the run is made once, after the first
// encoders' starts were given, so that it never holds them up; a drop that
// arrives at once is taken then.
TEST_F(Runs, ItOpensToLaterStartsOnceItsFirstStartsAreUnderWay) {
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  Put("C:\\Q\\c.wav");
  fake::Get().arriving = {{0, {77, DropOfALaterStart({"C:\\Q\\c.wav"})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav C:\\P\\b.wav"), ExitConverted);

  EXPECT_EQ(fake::Get().openedToLaterStarts, 1);
  EXPECT_EQ(fake::Get().besideGivenWhenOpened, 2u);
  EXPECT_TRUE(Converted("C:\\Q\\c.wav"));
}

TEST_F(Runs, EachDropIsEncodedAtItsOwnQuality) {
  Put("C:\\P\\a.wav");
  Put("C:\\Q\\b.wav");
  DropPlan later = PlanDrop({"C:\\Q\\b.wav"}, false);
  later.quality = *Mp3QualityNamed("V2");
  fake::Get().arriving = {{1, {77, EncodePlan(later)}}};

  EXPECT_EQ(Start("/mp3:320 C:\\P\\a.wav"), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              testing::Contains(HasSubstr("lame.exe -h -b 320 -S \"C:\\P\\a.wav\"")));
  EXPECT_THAT(fake::Get().calls,
              testing::Contains(HasSubstr("lame.exe -h -V 2 -S \"C:\\Q\\b.wav\"")));
  EXPECT_THAT(ToldTo(77), ElementsAre(EntryDoneMessage(0, true)));
}

TEST_F(Runs, NeverMoreEncodersThanProcessorsForAllTheDropsTogether) {
  fake::Get().processors = 3;
  std::vector<std::string> later;
  std::string own;
  for (int i = 0; i < 4; ++i) {
    Put("C:\\P\\" + std::to_string(i) + ".wav");
    Put("C:\\Q\\q" + std::to_string(i) + ".wav");
    own += " C:\\P\\" + std::to_string(i) + ".wav";
    later.push_back("C:\\Q\\q" + std::to_string(i) + ".wav");
  }
  fake::Get().arriving = {{1, {77, DropOfALaterStart(later)}}};

  EXPECT_EQ(Start(own), ExitConverted);

  EXPECT_EQ(fake::Get().mostRunningAtOnce, 3u);
  EXPECT_EQ(Ran(), 8u);
}

TEST_F(Runs, ADropThatArrivesWhileTheLastFileIsPlacedIsStillTaken) {
  Put("C:\\P\\a.wav");
  Put("C:\\Q\\b.wav");
  // Taken while the shell copies the last file, just before the run would end.
  fake::Get().arriving = {{1, {77, DropOfALaterStart({"C:\\Q\\b.wav"})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav"), ExitConverted);

  EXPECT_TRUE(Converted("C:\\Q\\b.wav"));
  EXPECT_THAT(ToldTo(77), ElementsAre(EntryDoneMessage(0, true)));
}

TEST_F(Runs, CancelCancelsTheDropsHandedOverToo) {
  fake::Get().processors = 1;
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  Put("C:\\Q\\c.wav");
  fake::Get().arriving = {{1, {77, DropOfALaterStart({"C:\\Q\\c.wav"})}}};
  // The waits: a started; a ended; then c has come when Cancel is pressed.
  fake::Get().cancelAtWait = 3;

  EXPECT_EQ(Start("C:\\P\\a.wav C:\\P\\b.wav"), ExitFailed);

  EXPECT_TRUE(Untouched("C:\\Q\\c.wav"));
  bool lastCame = false;
  EXPECT_THAT(ToldTo(77, &lastCame), ElementsAre(EntryDoneMessage(0, false)));
  EXPECT_TRUE(lastCame);
  ASSERT_FALSE(fake::Get().boxes.empty());
  EXPECT_THAT(fake::Get().boxes.back().text, HasSubstr("The conversion was cancelled."));
  EXPECT_THAT(fake::Get().boxes.back().text, HasSubstr("C:\\Q\\c.wav: could not convert"));
}

TEST_F(Runs, ALaterDropOfManyFilesInFoldersIsAskedAboutAndCanBeDeclined) {
  Put("C:\\P\\a.wav");
  std::vector<std::string> later;
  for (int i = 0; i < 101; ++i)
    Put("C:\\Takes\\" + std::to_string(i) + ".wav");
  fake::Get().arriving = {{1, {77, DropOfALaterStart({"C:\\Takes"})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav"), ExitConverted);

  EXPECT_NE(BoxTitled("DropConvert", true), nullptr);
  EXPECT_THAT(ToldTo(77), ElementsAre(DeclinedMessage()));
  EXPECT_TRUE(Untouched("C:\\Takes\\0.wav"));
  EXPECT_EQ(Ran(), 1u);
}

// A file in two drops is one conversion: each drop is told how it ended,
// and it is one file in the counts.
struct SharedCase {
  const char *name;
  int arrivesAfterEnds;    // when the later drop comes: b is waiting, or converted already
  unsigned long bExitCode; // how b's encoder ends
  int exitCode;            // of the run's own start
  bool bConverted;
  const char *counts;
};
void PrintTo(const SharedCase &c, std::ostream *os) {
  *os << c.name;
}

class SharedFile : public Runs, public testing::WithParamInterface<SharedCase> {};

TEST_P(SharedFile, IsOneConversionOfWhichEveryDropIsTold) {
  fake::Get().processors = 1;
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  Put("C:\\Q\\c.wav");
  fake::Get().exitCodeFor["C:\\P\\b.wav"] = GetParam().bExitCode;
  fake::Get().arriving = {
      {GetParam().arrivesAfterEnds, {77, DropOfALaterStart({"C:\\P\\b.wav", "C:\\Q\\c.wav"})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav C:\\P\\b.wav"), GetParam().exitCode);

  EXPECT_EQ(Ran(), 3u) << "b was converted once";
  EXPECT_EQ(Converted("C:\\P\\b.wav"), GetParam().bConverted);
  bool lastCame = false;
  EXPECT_THAT(ToldTo(77, &lastCame),
              testing::UnorderedElementsAre(EntryDoneMessage(0, GetParam().bConverted),
                                            EntryDoneMessage(1, true)));
  EXPECT_TRUE(lastCame);
  if (GetParam().bConverted) {
    EXPECT_THAT(fake::Get().boxes, IsEmpty());
    return;
  }
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  const std::string &summary = fake::Get().boxes[0].text;
  EXPECT_THAT(summary, HasSubstr(GetParam().counts));
  EXPECT_THAT(summary, Not(HasSubstr("another drop")));
  const std::string bFailed = "C:\\P\\b.wav: could not";
  EXPECT_EQ(summary.find(bFailed), summary.rfind(bFailed)) << "b is said once";
}

INSTANTIATE_TEST_SUITE_P(Drops, SharedFile,
                         testing::Values(SharedCase{"WhileItWaits", 1, 0, ExitConverted, true, ""},
                                         SharedCase{"OnceConverted", 2, 0, ExitConverted, true, ""},
                                         SharedCase{"WhenItFails", 1, 5, ExitFailed, false,
                                                    "DropConvert converted 2 of 3 files."}),
                         [](const testing::TestParamInfo<SharedCase> &info) {
                           return info.param.name;
                         });

// A file the run converted has gone to the Recycle Bin: a new take put at
// its path is another file, and a later drop of it is converted in its own
// right, never taken for the file converted before.
struct NewTakeCase {
  const char *name;
  // Else the first take's MP3 is still where the new take's goes, and the
  // shell asks whether to replace it.
  bool firstMp3MovedAway;
  bool userKeepsTheFirstMp3; // the shell's question is answered No
  bool converted;
};
void PrintTo(const NewTakeCase &c, std::ostream *os) {
  *os << c.name;
}

class NewTake : public Runs, public testing::WithParamInterface<NewTakeCase> {};

TEST_P(NewTake, AtAConvertedFilesPathIsConvertedWhenDroppedAgain) {
  fake::Get().processors = 1;
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  const std::string newTake = testaudio::Wav(2.0), newMp3 = testaudio::Mp3(58, 58);
  fake::Get().declineOverwrite = GetParam().userKeepsTheFirstMp3;
  // Once a has gone to the Recycle Bin, while b converts, the user records a
  // new take of a at its old path.
  bool recorded = false;
  fake::Get().whenEnded = [&] {
    if (recorded || fake::Exists("C:\\P\\a.wav"))
      return;
    recorded = true;
    if (GetParam().firstMp3MovedAway) {
      fake::PutFile("C:\\P\\a first take.mp3", fake::Contents("C:\\P\\a.mp3"));
      fake::Get().files.erase(fake::Resolve("C:\\P\\a.mp3"));
    }
    fake::PutFile("C:\\P\\a.wav", newTake);
    fake::Get().outputFor["C:\\P\\a.wav"] = newMp3;
  };
  fake::Get().arriving = {{2, {77, DropOfALaterStart({"C:\\P\\a.wav"})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav C:\\P\\b.wav"), ExitConverted);

  ASSERT_TRUE(recorded);
  EXPECT_TRUE(Converted("C:\\P\\b.wav"));
  EXPECT_EQ(Ran(), 3u) << "the new take was encoded";
  bool lastCame = false;
  EXPECT_THAT(ToldTo(77, &lastCame), ElementsAre(EntryDoneMessage(0, GetParam().converted)));
  EXPECT_TRUE(lastCame);
  const std::string firstMp3 =
      GetParam().firstMp3MovedAway ? "C:\\P\\a first take.mp3" : "C:\\P\\a.mp3";
  ASSERT_TRUE(fake::Exists(firstMp3));
  if (GetParam().converted) {
    EXPECT_FALSE(fake::Exists("C:\\P\\a.wav"));
    EXPECT_TRUE(fake::Contents("C:\\P\\a.mp3") == newMp3) << "the new take's MP3";
    if (GetParam().firstMp3MovedAway) {
      EXPECT_TRUE(fake::Contents(firstMp3) == kMp3OfWav) << "the first take's MP3";
    }
    EXPECT_THAT(fake::Get().boxes, IsEmpty());
    return;
  }
  EXPECT_TRUE(fake::Contents("C:\\P\\a.wav") == newTake) << "the new take";
  EXPECT_TRUE(fake::Contents(firstMp3) == kMp3OfWav) << "the first take's MP3";
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("DropConvert converted 2 of 3 files."));
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("C:\\P\\a.wav: could not copy the converted file into place."));
}

INSTANTIATE_TEST_SUITE_P(Drops, NewTake,
                         testing::Values(NewTakeCase{"TheFirstMp3MovedAway", true, false, true},
                                         NewTakeCase{"TheFirstMp3Replaced", false, false, true},
                                         NewTakeCase{"TheFirstMp3Kept", false, true, false}),
                         [](const testing::TestParamInfo<NewTakeCase> &info) {
                           return info.param.name;
                         });

// Two files whose converted files would take each other's places are both
// left, as within one drop, when a later drop brings the second while the
// first waits its turn.
struct PairCase {
  const char *name;
  const char *waiting; // of the run's own drop
  const char *later;   // handed over
};
void PrintTo(const PairCase &c, std::ostream *os) {
  *os << c.name;
}

class PairAcrossDrops : public Runs, public testing::WithParamInterface<PairCase> {};

TEST_P(PairAcrossDrops, IsLeftAloneWhileTheFirstWaits) {
  const std::string waiting = GetParam().waiting, later = GetParam().later;
  fake::Get().processors = 1;
  Put("C:\\P\\a.wav");
  Put(waiting);
  Put(later);
  // Taken while a converts.
  fake::Get().arriving = {{0, {77, DropOfALaterStart({later})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav " + waiting), ExitFailed);

  EXPECT_TRUE(Converted("C:\\P\\a.wav"));
  EXPECT_TRUE(Untouched(waiting));
  EXPECT_TRUE(Untouched(later));
  EXPECT_EQ(Ran(), 1u);
  EXPECT_THAT(fake::Get().calls, Not(testing::Contains(HasSubstr("song"))));
  bool lastCame = false;
  EXPECT_THAT(ToldTo(77, &lastCame), ElementsAre(EntryDoneMessage(0, false)));
  EXPECT_TRUE(lastCame);
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  const std::string &summary = fake::Get().boxes[0].text;
  EXPECT_THAT(summary, HasSubstr("converted 1 of 3 files."));
  // Each says why, and that the other was left too.
  const auto refusal = [](const std::string &path, const std::string &other) {
    return path +
           ": could not convert the file.\r\nReason: Its converted file would take the "
           "place of " +
           other + ", which was dropped too.\r\nIt was left as it was, and so was " + other + ".";
  };
  EXPECT_THAT(summary, HasSubstr(refusal(later, waiting)));
  EXPECT_THAT(summary, HasSubstr(refusal(waiting, later)));
}

INSTANTIATE_TEST_SUITE_P(
    Drops, PairAcrossDrops,
    testing::Values(PairCase{"Mp3BesideAWaitingWav", "C:\\x\\song.wav", "C:\\x\\song.mp3"},
                    PairCase{"WavBesideAWaitingMp3", "C:\\x\\song.mp3", "C:\\x\\song.wav"}),
    [](const testing::TestParamInfo<PairCase> &info) { return info.param.name; });

// One that comes while the first is being converted is left: converted
// after it, it would take the first's place wherever the first could not be
// placed. The first goes on, and the shell asks before its converted file
// replaces the later file.
struct UnderWayCase {
  const char *name;
  bool replace; // the user's answer to the shell's question
};
void PrintTo(const UnderWayCase &c, std::ostream *os) {
  *os << c.name;
}

class PairWhileTheFirstIsUnderWay : public Runs,
                                    public testing::WithParamInterface<UnderWayCase> {};

TEST_P(PairWhileTheFirstIsUnderWay, LeavesTheLaterFile) {
  fake::Get().processors = 1;
  Put("C:\\x\\song.wav");
  Put("C:\\x\\song.mp3");
  fake::Get().declineOverwrite = !GetParam().replace;
  fake::Get().arriving = {{0, {77, DropOfALaterStart({"C:\\x\\song.mp3"})}}};

  EXPECT_EQ(Start("C:\\x\\song.wav"), GetParam().replace ? ExitConverted : ExitFailed);

  EXPECT_EQ(Ran(), 1u) << "song.mp3 was never converted";
  if (GetParam().replace) {
    EXPECT_TRUE(Converted("C:\\x\\song.wav"));
  } else {
    EXPECT_TRUE(Untouched("C:\\x\\song.wav"));
    EXPECT_TRUE(Untouched("C:\\x\\song.mp3"));
  }
  bool lastCame = false;
  EXPECT_THAT(ToldTo(77, &lastCame), ElementsAre(EntryDoneMessage(0, false)));
  EXPECT_TRUE(lastCame);
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("C:\\x\\song.mp3: could not convert the file.\r\nReason: Its converted "
                        "file would take the place of C:\\x\\song.wav, which was dropped before "
                        "it and is being converted to this file's name.\r\nIt was left as it "
                        "was."));
}

INSTANTIATE_TEST_SUITE_P(Answers, PairWhileTheFirstIsUnderWay,
                         testing::Values(UnderWayCase{"KeepTheLaterFile", false},
                                         UnderWayCase{"ReplaceIt", true}),
                         [](const testing::TestParamInfo<UnderWayCase> &info) {
                           return info.param.name;
                         });

// Joined as the later drop is taken, not when its turn comes: by then the
// file may be converted and gone, and its other drop would be told it could
// not be converted.
TEST_F(Runs, AFileDroppedAgainWhileUnderWayIsOneConversionThoughItEndsBeforeTheLaterTurn) {
  fake::Get().processors = 1;
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  Put("C:\\Q\\c.wav");
  // While b is under way; its second entry's turn comes after c's.
  fake::Get().arriving = {{1, {77, DropOfALaterStart({"C:\\Q\\c.wav", "C:\\P\\b.wav"})}}};

  EXPECT_EQ(Start("C:\\P\\a.wav C:\\P\\b.wav"), ExitConverted);

  EXPECT_EQ(Ran(), 3u);
  EXPECT_TRUE(Converted("C:\\P\\b.wav"));
  EXPECT_THAT(ToldTo(77),
              testing::UnorderedElementsAre(EntryDoneMessage(0, true), EntryDoneMessage(1, true)));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
}

TEST_F(Runs, FilesDroppedOntoTheProgressWindowJoinTheRunAsItsOwn) {
  fake::Get().processors = 1;
  fake::Get().ticksPerEncoder = 3; // long enough for the window to show
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  Put("C:\\Later\\c.wav");
  Put("C:\\Later\\d.mp3");
  fake::PutFile("C:\\Later\\notes.txt", "my notes");
  fake::Get().droppedOnProgress = {{1, {"C:\\Later", "C:\\Later\\notes.txt"}}};
  fake::Get().exitCodeFor["C:\\Later\\d.mp3"] = 2;

  EXPECT_EQ(Start("C:\\P\\a.wav C:\\P\\b.wav"), ExitFailed);

  EXPECT_TRUE(Converted("C:\\Later\\c.wav"));
  EXPECT_TRUE(Untouched("C:\\Later\\d.mp3"));
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("DropConvert converted 3 of 5 files."));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("C:\\Later\\notes.txt: could not convert "
                                                   "this kind of file."));
  EXPECT_TRUE(fake::Get().progress.back().counts == "3 of 4 files done" ||
              fake::Get().progress.back().counts == "4 of 4 files done");
}

// A later start hands its drop over.

HandOverOutcome Answered(const std::vector<std::string> &replies, bool finished = true) {
  HandOverOutcome outcome;
  outcome.taken = true;
  outcome.replies = replies;
  outcome.finished = finished;
  return outcome;
}

struct HandedCase {
  const char *name;
  std::vector<std::string> replies;
  int exitCode;
};
void PrintTo(const HandedCase &c, std::ostream *os) {
  *os << c.name;
}

class HandsOver : public Runs, public testing::WithParamInterface<HandedCase> {};

TEST_P(HandsOver, AndEndsWithTheExitCodeOfItsOwnFilesShowingNothing) {
  Put("C:\\Q\\a.wav");
  Put("C:\\Q\\b.wav");
  std::string handed;
  fake::Get().runningOne = [&](const std::string &message) {
    handed = message;
    return Answered(GetParam().replies);
  };

  EXPECT_EQ(Start("C:\\Q\\a.wav C:\\Q\\b.wav"), GetParam().exitCode);

  EXPECT_THAT(fake::Get().calls, IsEmpty()) << "it converted or showed something itself";
  const std::optional<DropPlan> plan = DecodePlan(handed);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->entries.size(), 2u);
  EXPECT_EQ(plan->entries[1].path, "C:\\Q\\b.wav");
  EXPECT_TRUE(Untouched("C:\\Q\\a.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HandsOver,
    testing::Values(HandedCase{"AllConverted",
                               {EntryDoneMessage(1, true), EntryDoneMessage(0, true)},
                               ExitConverted},
                    HandedCase{"OneFailed",
                               {EntryDoneMessage(0, true), EntryDoneMessage(1, false)},
                               ExitFailed},
                    HandedCase{"OneNeverSaid", {EntryDoneMessage(0, true)}, ExitFailed},
                    HandedCase{"Declined", {DeclinedMessage()}, ExitNotStarted}),
    [](const testing::TestParamInfo<HandedCase> &info) { return info.param.name; });

TEST_F(Runs, AStartWhoseDropIsNotTakenConvertsItItselfAndTakesOthers) {
  Put("C:\\Q\\a.wav");
  fake::Get().runningOne = [](const std::string &) { return HandOverOutcome{}; };

  EXPECT_EQ(Start("C:\\Q\\a.wav"), ExitConverted);

  EXPECT_TRUE(Converted("C:\\Q\\a.wav"));
  EXPECT_EQ(fake::Get().handedOver.size(), 1u);
  EXPECT_TRUE(fake::Get().running);
}

// A running one that cannot read the drop (another version of the program)
// says so: the start converts its drop itself, as when no run takes it.
TEST_F(Runs, AStartWhoseDropTheRunningOneCannotReadConvertsItItself) {
  Put("C:\\Q\\a.wav");
  fake::Get().canBecomeTheRunningOne = false; // the other run is still going
  fake::Get().runningOne = [](const std::string &) { return Answered({NotTakenMessage()}); };

  EXPECT_EQ(Start("C:\\Q\\a.wav"), ExitConverted);

  EXPECT_TRUE(Converted("C:\\Q\\a.wav"));
  EXPECT_FALSE(fake::Get().running);
}

TEST_F(Runs, WhenTheRunningOneEndsPartWayTheStartConvertsOnlyWhatItDidNotSee) {
  Put("C:\\Q\\a.wav");
  Put("C:\\Q\\b.wav");
  Put("C:\\Q\\c.wav");
  // It saw to a (converted, so gone) and to b (failed), then ended.
  fake::Get().runningOne = [](const std::string &) {
    fake::Get().files.erase(fake::Resolve("C:\\Q\\a.wav"));
    return Answered({EntryDoneMessage(0, true), EntryDoneMessage(1, false)}, false);
  };
  int handOvers = 0;
  auto runningOne = fake::Get().runningOne;
  fake::Get().runningOne = [&, runningOne](const std::string &message) {
    return ++handOvers == 1 ? runningOne(message) : HandOverOutcome{};
  };

  EXPECT_EQ(Start("C:\\Q\\a.wav C:\\Q\\b.wav C:\\Q\\c.wav"), ExitFailed);

  EXPECT_EQ(Ran(), 1u);
  EXPECT_THAT(fake::Get().calls, testing::Contains(HasSubstr("\"C:\\Q\\c.wav\"")));
  EXPECT_TRUE(Untouched("C:\\Q\\b.wav"));
  EXPECT_TRUE(Converted("C:\\Q\\c.wav"));
}

// Running ones that each ended part way: what they said of the entries they
// saw to counts in this start's exit code, and what is left is converted
// here.
struct PartWayCase {
  const char *name;
  const char *dropped;
  std::vector<std::vector<std::string>> rounds; // each running one's replies, then none
  int exitCode;
  std::size_t ran; // here
  bool summary;    // shown here
};
void PrintTo(const PartWayCase &c, std::ostream *os) {
  *os << c.name;
}

class EndedPartWay : public Runs, public testing::WithParamInterface<PartWayCase> {};

TEST_P(EndedPartWay, CountsWhatItSawToAndLeavesTheRestHere) {
  for (const char *name : {"a", "b", "c"})
    Put(std::string("C:\\Q\\") + name + ".wav");
  fake::PutFile("C:\\Q\\notes.txt", "my notes");
  fake::Get().exitCodeFor["C:\\Q\\a.wav"] = 3;
  std::size_t round = 0;
  fake::Get().runningOne = [&](const std::string &) {
    return round < GetParam().rounds.size() ? Answered(GetParam().rounds[round++], false)
                                            : HandOverOutcome{};
  };

  EXPECT_EQ(Start(GetParam().dropped), GetParam().exitCode);

  EXPECT_EQ(round, GetParam().rounds.size());
  EXPECT_EQ(Ran(), GetParam().ran);
  EXPECT_EQ(BoxTitled("DropConvert") != nullptr, GetParam().summary);
  if (GetParam().summary) {
    EXPECT_TRUE(BoxTitled("DropConvert")->summary);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EndedPartWay,
    testing::Values(
        // Nothing left to convert here once each convertible entry is said.
        PartWayCase{"NothingLeftAllConverted",
                    "C:\\Q\\b.wav C:\\Q\\notes.txt",
                    {{EntryDoneMessage(0, true)}},
                    ExitConverted,
                    0,
                    false},
        PartWayCase{"NothingLeftOneFailed",
                    "C:\\Q\\b.wav C:\\Q\\notes.txt",
                    {{EntryDoneMessage(0, false)}},
                    ExitFailed,
                    0,
                    false},
        // The second running one had only c to see to, and converted it.
        PartWayCase{"AnEarlierOnesFailureCounts",
                    "C:\\Q\\b.wav C:\\Q\\c.wav C:\\Q\\notes.txt",
                    {{EntryDoneMessage(0, false)}, {EntryDoneMessage(0, true)}},
                    ExitFailed,
                    0,
                    false},
        // A file that a running one took, said nothing of and that fails
        // here is said in the summary, as in any drop that was handed over.
        PartWayCase{"OneFileHandedOverThatFailsHere", "C:\\Q\\a.wav", {{}}, ExitFailed, 1, true}),
    [](const testing::TestParamInfo<PartWayCase> &info) { return info.param.name; });

TEST_F(Runs, ALaterStartHandsOverItsQuality) {
  Put("C:\\Q\\a.wav");
  std::string handed;
  fake::Get().runningOne = [&](const std::string &message) {
    handed = message;
    return Answered({EntryDoneMessage(0, true)});
  };

  EXPECT_EQ(Start("/mp3:V0 C:\\Q\\a.wav"), ExitConverted);

  const std::optional<DropPlan> plan = DecodePlan(handed);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->quality.name, "V0");
}

TEST_F(Runs, AFolderIsWalkedByTheStartThatDropsIt) {
  Put("C:\\Album\\1.wav");
  Put("C:\\Album\\2.wav");
  std::string handed;
  fake::Get().runningOne = [&](const std::string &message) {
    handed = message;
    return Answered({EntryDoneMessage(0, true), EntryDoneMessage(1, true)});
  };

  EXPECT_EQ(Start("C:\\Album"), ExitConverted);

  const std::optional<DropPlan> plan = DecodePlan(handed);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->entries.size(), 2u);
  EXPECT_EQ(plan->entries[0].path, "C:\\Album\\1.wav");
  EXPECT_TRUE(plan->entries[0].inFolder);
}

} // namespace
