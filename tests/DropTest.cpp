#include "Drop.h"
#include "FakeSystem.h"
#include "Program.h"
#include "RunPlan.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

const std::string kMp3 = testaudio::Mp3(28, 28);
const std::string kWavOfMp3 = testaudio::Wav(1.008);
const std::string kWav = testaudio::Wav(1.0);
const std::string kMp3OfWav = testaudio::Mp3(30, 30);

// Drops of several files onto the program, with the fake disk.
class Drop : public testing::Test {
protected:
  void SetUp() override { fake::Reset(); }

  // An original on the fake disk, and what the encoder makes of it.
  static void Put(const std::string &path) {
    const bool mp3 = SourceKindOf(path) == "mp3";
    fake::PutFile(path, mp3 ? kMp3 : kWav);
    fake::Get().outputFor[path] = mp3 ? kWavOfMp3 : kMp3OfWav;
  }
  static bool Untouched(const std::string &path) {
    return fake::Exists(path) &&
           fake::Contents(path) == (SourceKindOf(path) == "mp3" ? kMp3 : kWav);
  }

  int DropText(const std::string &text, std::size_t commandLineLength = 100) {
    fake::Get().argument = ArgumentText{text, true, commandLineLength};
    return RunProgram();
  }

  static std::string Summary() {
    EXPECT_EQ(fake::Get().boxes.size(), 1u);
    if (fake::Get().boxes.empty())
      return "";
    EXPECT_EQ(fake::Get().boxes[0].title, "DropConvert");
    EXPECT_EQ(fake::Get().boxes[0].flags, kBoxError);
    return fake::Get().boxes[0].text;
  }

  static std::size_t CallsWith(const std::string &text) {
    const auto &calls = fake::Get().calls;
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto &c) {
      return c.find(text) != std::string::npos;
    }));
  }

  static std::size_t IndexOf(const std::string &call) {
    const auto &calls = fake::Get().calls;
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }
};

TEST_F(Drop, EveryFileOfBothKindsConvertsSideBySideWithNoBox) {
  Put("C:\\My Music\\a b.wav");
  Put("C:\\Music\\C.MP3");
  Put("C:\\Music\\d.wav");

  EXPECT_EQ(DropText("\"C:\\My Music\\a b.wav\" C:\\Music\\C.MP3 C:\\Music\\d.wav"), ExitConverted);

  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_EQ(fake::Contents("C:\\My Music\\a b.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\Music\\C.wav"), kWavOfMp3);
  EXPECT_EQ(fake::Contents("C:\\Music\\d.mp3"), kMp3OfWav);
  for (const char *gone : {"C:\\My Music\\a b.wav", "C:\\Music\\C.MP3", "C:\\Music\\d.wav",
                           "C:\\a b.mp3", "C:\\C.wav", "C:\\d.mp3"})
    EXPECT_FALSE(fake::Exists(gone)) << gone;
  EXPECT_EQ(fake::Get().mostRunningAtOnce, 3u);
}

TEST_F(Drop, RunsAsManyEncodersAsProcessorsAndNoMore) {
  fake::Get().processors = 2;
  std::string text;
  for (int i = 0; i < 5; ++i) {
    Put("C:\\x\\" + std::to_string(i) + ".wav");
    text += " C:\\x\\" + std::to_string(i) + ".wav";
  }
  EXPECT_EQ(DropText(text), ExitConverted);
  EXPECT_EQ(fake::Get().mostRunningAtOnce, 2u);
  EXPECT_EQ(CallsWith("run "), 5u);
}

TEST_F(Drop, AFailureOfOneFileLeavesTheOthersToConvert) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  Put("C:\\x\\c.mp3");
  fake::Get().exitCodeFor["C:\\x\\b.wav"] = 3;

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav C:\\x\\c.mp3"), ExitFailed);

  EXPECT_TRUE(Untouched("C:\\x\\b.wav"));
  EXPECT_FALSE(fake::Exists("C:\\x\\b.mp3"));
  EXPECT_FALSE(fake::Exists("C:\\b.mp3"));
  EXPECT_EQ(fake::Contents("C:\\x\\a.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\x\\c.wav"), kWavOfMp3);
  EXPECT_EQ(Summary(), "DropConvert converted 2 of 3 files.\r\n\r\n"
                       "C:\\x\\b.wav: could not convert the file.\r\n"
                       "Reason: The encoder ended with exit code 3.\r\n"
                       "Your original file was kept: C:\\x\\b.wav. The work file C:\\b.mp3 was "
                       "removed.");
}

TEST_F(Drop, TwoFilesWithOneWorkFileNameNeverConvertAtOnce) {
  Put("C:\\A\\song.wav");
  Put("C:\\B\\song.wav");
  Put("C:\\B\\other.wav");

  EXPECT_EQ(DropText("C:\\A\\song.wav C:\\B\\song.wav C:\\B\\other.wav"), ExitConverted);

  // The second reserves the work file only once the first has removed it.
  const auto &calls = fake::Get().calls;
  const auto firstRemoved = std::find(calls.begin(), calls.end(), "remove C:\\song.mp3");
  ASSERT_NE(firstRemoved, calls.end());
  EXPECT_EQ(std::count(calls.begin(), firstRemoved, "reserve C:\\song.mp3"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "reserve C:\\song.mp3"), 2);
  EXPECT_TRUE(fake::Exists("C:\\A\\song.mp3"));
  EXPECT_TRUE(fake::Exists("C:\\B\\song.mp3"));
}

TEST_F(Drop, AWorkFileNameTakenBySomeoneElseFailsOnlyThatFile) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  fake::PutFile("C:\\b.mp3", "someone else's file");

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\b.mp3"), "someone else's file");
  EXPECT_TRUE(Untouched("C:\\x\\b.wav"));
  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3"));
  EXPECT_THAT(Summary(), HasSubstr("C:\\x\\b.wav: could not reserve the work file.\r\n"
                                   "File: C:\\b.mp3\r\nReason: The file exists."));
}

TEST_F(Drop, TwoFilesThatWouldReplaceEachOtherAreBothLeftAlone) {
  Put("C:\\x\\song.mp3");
  Put("C:\\x\\song.wav");
  Put("C:\\x\\c.wav");

  EXPECT_EQ(DropText("C:\\x\\song.mp3 C:\\x\\song.wav C:\\x\\c.wav"), ExitFailed);

  EXPECT_TRUE(Untouched("C:\\x\\song.mp3"));
  EXPECT_TRUE(Untouched("C:\\x\\song.wav"));
  EXPECT_EQ(CallsWith("song"), 0u);
  EXPECT_TRUE(fake::Exists("C:\\x\\c.mp3"));
  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("converted 1 of 3 files."));
  EXPECT_THAT(summary, HasSubstr("Its converted file would take the place of C:\\x\\song.wav, "
                                 "which was dropped too."));
  EXPECT_THAT(summary, HasSubstr("It was left as it was, and so was C:\\x\\song.mp3."));
}

TEST_F(Drop, ItemsNamingOneFileConvertItOnce) {
  fake::Get().currentFolder = "C:\\x\\";
  Put("C:\\x\\a.wav");

  EXPECT_EQ(DropText("C:\\x\\a.wav c:\\X\\A.WAV C:\\y\\..\\x\\a.wav a.wav"), ExitConverted);

  EXPECT_EQ(CallsWith("run "), 1u);
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3"));
}

TEST_F(Drop, OtherKindsAreLeftAndNamed) {
  Put("C:\\x\\a.wav");
  fake::PutFile("C:\\x\\notes.txt", "my notes");

  EXPECT_EQ(DropText("C:\\x\\notes.txt C:\\x\\a.wav"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\x\\notes.txt"), "my notes");
  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3"));
  EXPECT_EQ(Summary(), "DropConvert converted 1 of 2 files.\r\n\r\n"
                       "C:\\x\\notes.txt: could not convert this kind of file.\r\n"
                       "Reason: Only .mp3 and .wav files are converted.\r\n"
                       "It was left as it was.");
}

TEST_F(Drop, NothingConvertibleIsSorryOnce) {
  fake::PutFile("C:\\x\\a.txt", "a");
  fake::PutFile("C:\\x\\b.doc", "b");
  EXPECT_EQ(DropText("C:\\x\\a.txt C:\\x\\b.doc"), ExitNotStarted);
  EXPECT_THAT(fake::Get().calls, ElementsAre("box Sorry,"));
}

TEST_F(Drop, ACutLastItemIsLeftAloneAndSaid) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\zz.mp3"); // what C:\x\zz.mp3.wav was cut to

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\zz.mp3", kLongestWholeCommandLine), ExitFailed);

  EXPECT_TRUE(Untouched("C:\\x\\zz.mp3"));
  EXPECT_EQ(CallsWith("zz"), 0u);
  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3"));
  // Said first: it concerns the whole drop.
  EXPECT_THAT(Summary(), HasSubstr("converted 1 of 2 files.\r\n\r\nC:\\x\\zz.mp3: could not read "
                                   "the whole drop.\r\nReason: The drop was too long"));
}

TEST_F(Drop, ACommandLineJustShortOfTheLimitIsWhole) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\zz.mp3");
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\zz.mp3", kLongestWholeCommandLine - 1), ExitConverted);
  EXPECT_TRUE(fake::Exists("C:\\x\\zz.wav"));
}

TEST_F(Drop, CancelEndsTheRunningEncodersAndStartsNoMore) {
  fake::Get().processors = 2;
  for (const char *name : {"a", "b", "c", "d"})
    Put(std::string("C:\\x\\") + name + ".wav");
  fake::Get().cancelAfterEnds = 1;

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav C:\\x\\c.wav C:\\x\\d.wav"), ExitFailed);

  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3")); // converted before Cancel, and stays
  EXPECT_FALSE(fake::Exists("C:\\x\\a.wav"));
  for (const char *name : {"b", "c", "d"}) {
    EXPECT_TRUE(Untouched(std::string("C:\\x\\") + name + ".wav")) << name;
    EXPECT_FALSE(fake::Exists(std::string("C:\\x\\") + name + ".mp3")) << name;
    EXPECT_FALSE(fake::Exists(std::string("C:\\") + name + ".mp3")) << name;
  }
  EXPECT_EQ(CallsWith("run "), 2u);
  EXPECT_THAT(fake::Get().calls, testing::Contains("terminate C:\\x\\b.wav"));
  const std::string summary = Summary();
  EXPECT_THAT(summary,
              HasSubstr("The conversion was cancelled. DropConvert converted 1 of 4 files."));
  EXPECT_THAT(summary, HasSubstr("C:\\x\\b.wav: could not convert the file.\r\nReason: The "
                                 "conversion was cancelled.\r\nYour original file was left as it "
                                 "was: C:\\x\\b.wav. The work file C:\\b.mp3 was removed."));
  EXPECT_THAT(summary, HasSubstr("C:\\x\\d.wav: could not convert the file.\r\nReason: The "
                                 "conversion was cancelled.\r\nIt was left as it was."));
}

TEST_F(Drop, TheSummaryNamesFifteenFilesAndCountsTheRest) {
  Put("C:\\x\\a.wav");
  std::string text = "C:\\x\\a.wav";
  for (int i = 0; i < 20; ++i)
    text += " C:\\x\\" + std::to_string(i) + ".txt";

  EXPECT_EQ(DropText(text), ExitFailed);

  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("converted 1 of 21 files."));
  EXPECT_THAT(summary, HasSubstr("C:\\x\\14.txt:"));
  EXPECT_THAT(summary, Not(HasSubstr("C:\\x\\15.txt:")));
  EXPECT_THAT(summary, HasSubstr("\r\n\r\nand 5 more files were kept as they were."));
}

TEST_F(Drop, AFileNameTypedByHandWithBlanksIsOneFile) {
  Put("C:\\My Music\\a b.wav");
  EXPECT_EQ(DropText("C:\\My Music\\a b.wav"), ExitConverted);
  EXPECT_TRUE(fake::Exists("C:\\My Music\\a b.mp3"));
}

TEST_F(Drop, BlanksBetweenNamesThatNameNoOneFileSplitThem) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitConverted);
  EXPECT_EQ(CallsWith("run "), 2u);
}

// The progress window.

TEST_F(Drop, TheProgressWindowShowsAfterASecondAndMovesTo100OnlyAtTheEnd) {
  fake::Get().processors = 1;
  fake::Get().ticksPerEncoder = 4;
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.mp3");

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.mp3"), ExitConverted);

  const auto &views = fake::Get().progress;
  ASSERT_FALSE(views.empty());
  // Nothing before the program had run for a second.
  EXPECT_GE(fake::Get().nowMs, 1000u);
  EXPECT_LT(views.size(), 4u * 2 + 2);
  int last = 0;
  for (std::size_t i = 0; i + 1 < views.size(); ++i) {
    EXPECT_GE(views[i].percent, last);
    EXPECT_LT(views[i].percent, 100);
    last = views[i].percent;
  }
  EXPECT_THAT(views.front().counts, HasSubstr(" of 2 files done"));
  EXPECT_THAT(views.front().converting, testing::Contains(testing::AnyOf("a.wav", "b.mp3")));
  EXPECT_FALSE(fake::Get().progressOpen);
}

TEST_F(Drop, TheBarCountsARunningFileByItsOutputSoFar) {
  fake::Get().processors = 1;
  fake::Get().ticksPerEncoder = 1;
  fake::Get().nowMs = 0;
  fake::Get().encoderMs = 2000;
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitConverted);

  // After a's end, b runs with half of its output written: half of one file
  // of two, on top of a's whole.
  const auto &views = fake::Get().progress;
  ASSERT_GE(views.size(), 2u);
  const auto running = std::find_if(views.begin(), views.end(), [](const ProgressView &v) {
    return v.counts == "1 of 2 files done" && !v.converting.empty();
  });
  ASSERT_NE(running, views.end());
  EXPECT_GT(running->percent, 50);
  EXPECT_LT(running->percent, 100);
  EXPECT_THAT(running->converting, ElementsAre("b.wav"));
}

TEST_F(Drop, AShortDropShowsNoProgressWindow) {
  Put("C:\\x\\a.wav");
  fake::Get().encoderMs = 300;
  EXPECT_EQ(DropText("C:\\x\\a.wav"), ExitConverted);
  EXPECT_THAT(fake::Get().progress, IsEmpty());
}

} // namespace
