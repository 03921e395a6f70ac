// Whole runs with folders dropped, and with later starts handing their drops
// to the run that is going.
#include "text/BoxesAndExitCodes.h"
#include "run/Drop.h"
#include "DropOriginals.h"
#include "run/DropPlan.h"
#include "FakeSystem.h"
#include "run/HandOvers.h"
#include "run/Program.h"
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
                        "It holds no .mp3 or .wav files.\r\n\r\nC:\\Empty: could not find files "
                        "to convert in this folder.\r\nReason: It holds no .mp3 or .wav files."));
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

struct QuestionCase {
  const char *name;
  bool yes;
  int exitCode;
  std::size_t converted;
};
void PrintTo(const QuestionCase &c, std::ostream *os) {
  *os << c.name;
}

class ManyFilesInFolders : public Runs, public testing::WithParamInterface<QuestionCase> {};

TEST_P(ManyFilesInFolders, AreConvertedOnlyOnceTheUserSaysYes) {
  for (int i = 0; i < 101; ++i)
    Put("C:\\Takes\\" + std::to_string(i) + ".wav");
  fake::Get().answerYes = GetParam().yes;

  EXPECT_EQ(Start("C:\\Takes"), GetParam().exitCode);

  ASSERT_NE(BoxTitled("DropConvert", true), nullptr);
  EXPECT_THAT(BoxTitled("DropConvert", true)->text,
              HasSubstr("DropConvert found 101 .mp3 and .wav files in the folder dropped:"));
  EXPECT_EQ(std::count(fake::Get().calls.begin(), fake::Get().calls.end(), "ask DropConvert"), 1);
  EXPECT_EQ(Ran(), GetParam().converted);
  std::size_t converted = 0;
  for (int i = 0; i < 101; ++i)
    converted += Converted("C:\\Takes\\" + std::to_string(i) + ".wav");
  EXPECT_EQ(converted, GetParam().converted);
}

INSTANTIATE_TEST_SUITE_P(Answers, ManyFilesInFolders,
                         testing::Values(QuestionCase{"No", false, ExitNotStarted, 0},
                                         QuestionCase{"Yes", true, ExitConverted, 101}),
                         [](const testing::TestParamInfo<QuestionCase> &info) {
                           return info.param.name;
                         });

TEST_F(Runs, AFolderReachedByTwoPathsIsWalkedOnce) {
  for (int i = 0; i < 101; ++i)
    Put("C:\\Music\\" + std::to_string(i) + ".wav");
  fake::Get().leadsTo["m:"] = "c:\\music";

  EXPECT_EQ(Start("C:\\Music M:\\"), ExitNotStarted);

  ASSERT_NE(BoxTitled("DropConvert", true), nullptr);
  EXPECT_THAT(
      BoxTitled("DropConvert", true)->text,
      HasSubstr("found 101 .mp3 and .wav files in the folder dropped:\r\nC:\\Music\r\n\r\n"));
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

TEST_F(Runs, ADropOfManyFilesNotInFoldersIsNeverAsked) {
  std::string text;
  for (int i = 0; i < 101; ++i) {
    Put("C:\\Takes\\" + std::to_string(i) + ".wav");
    text += " C:\\Takes\\" + std::to_string(i) + ".wav";
  }
  EXPECT_EQ(Start(text), ExitConverted);
  EXPECT_EQ(BoxTitled("DropConvert", true), nullptr);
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
