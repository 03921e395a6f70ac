// Drops with /keep and /to:FOLDER: where the converted files go, and the
// originals that stay.
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "WholeRun.h"
#include "run/HandOverMessages.h"
#include "run/LargeDropQuestion.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

using namespace originals; // kWav, Put, Converted, ...

// Shared checks for drops that keep their originals. The tests put files in the fake system, call
// Start with a command line, then read what the run left there: files, boxes, calls and the
// Recycle Bin.
class Keep : public WholeRun {
protected:
  // The one summary's text.
  static std::string Summary() {
    // An ASSERT macro cannot be used in a function that returns a string, so the count is only
    // expected here and the empty case returns before boxes[0] is read.
    EXPECT_EQ(fake::Get().boxes.size(), 1u);
    if (fake::Get().boxes.empty())
      return "";
    EXPECT_TRUE(fake::Get().boxes[0].summary);
    return fake::Get().boxes[0].text;
  }

  // No original went to the Recycle Bin, and the shell was not asked to.
  static void NothingRecycled() {
    // The bin and the calls are checked apart: a recycle that was asked for and failed would leave
    // the bin empty but still show among the calls.
    EXPECT_THAT(fake::Get().recycleBin, IsEmpty());
    EXPECT_THAT(CallsStartingWith("recycle "), IsEmpty());
  }
};

TEST_F(Keep, TheConvertedFileGoesBesideAndTheOriginalStaysAsItWas) {
  Put("C:\\Music\\take1.wav");
  Put("C:\\Music\\song.mp3");
  // Taken before the run, so that an original written again with the same bytes would still be
  // noticed by its time.
  const unsigned long long written = fake::LastWrite("C:\\Music\\take1.wav");

  EXPECT_EQ(Start("/keep C:\\Music\\take1.wav C:\\Music\\song.mp3"), ExitConverted);

  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_TRUE(Untouched("C:\\Music\\take1.wav"));
  EXPECT_TRUE(Untouched("C:\\Music\\song.mp3"));
  EXPECT_EQ(fake::LastWrite("C:\\Music\\take1.wav"), written);
  EXPECT_EQ(fake::Contents("C:\\Music\\take1.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\Music\\song.wav"), kWavOfMp3);
  // The encoder's work file is made at the root of the drive and copied from there to its place,
  // so none may be left behind.
  EXPECT_FALSE(fake::Exists("C:\\take1.mp3"));
  NothingRecycled();
}

TEST_F(Keep, TheOriginalIsHeldWhileItConverts) {
  Put("C:\\Music\\take1.wav");
  bool refused = false;
  // Called during the encoding. As refused starts out false, the test also fails if this is never
  // called.
  fake::Get().whileEncoding = [&] {
    refused = !fake::SaveAsAnotherProgram("C:\\Music\\take1.wav", "changed");
  };

  EXPECT_EQ(Start("/keep C:\\Music\\take1.wav"), ExitConverted);

  EXPECT_TRUE(refused);
  EXPECT_TRUE(Untouched("C:\\Music\\take1.wav"));
  // And let go of once it is done.
  EXPECT_TRUE(fake::SaveAsAnotherProgram("C:\\Music\\take1.wav", kWav));
}

TEST_F(Keep, AFileDroppedToAFolderGoesStraightIntoIt) {
  Put("C:\\x\\take1.wav");
  // Only the drive is there at first, so the run has to make the folder itself.
  fake::PutFolder("D:\\");

  // The quotes go round the whole argument, option and folder together, because the folder's name
  // has spaces in it.
  EXPECT_EQ(Start("\"/to:D:\\MP3 for the car\" C:\\x\\take1.wav"), ExitConverted);

  EXPECT_EQ(fake::Contents("D:\\MP3 for the car\\take1.mp3"), kMp3OfWav);
  EXPECT_FALSE(fake::Exists("C:\\x\\take1.mp3"));
  EXPECT_TRUE(Untouched("C:\\x\\take1.wav"));
  EXPECT_THAT(CallsStartingWith("make folder "), ElementsAre("make folder D:\\MP3 for the car"));
  NothingRecycled();
}

TEST_F(Keep, ADroppedFolderIsMirroredUnderTheFolder) {
  Put("C:\\Lib\\a.wav");
  Put("C:\\Lib\\Sub\\b.mp3");
  Put("C:\\Lib\\Sub\\Deep\\c.wav");
  fake::PutFolder("D:\\Car");

  // The dropped folder's own name is part of the mirror: C:\Lib\Sub\b.mp3 goes to D:\Car\Lib\Sub.
  // D:\Car is there already, so no call to make it is expected below.
  EXPECT_EQ(Start("/to:D:\\Car C:\\Lib"), ExitConverted);

  EXPECT_EQ(fake::Contents("D:\\Car\\Lib\\a.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("D:\\Car\\Lib\\Sub\\b.wav"), kWavOfMp3);
  EXPECT_EQ(fake::Contents("D:\\Car\\Lib\\Sub\\Deep\\c.mp3"), kMp3OfWav);
  for (const char *original :
       {"C:\\Lib\\a.wav", "C:\\Lib\\Sub\\b.mp3", "C:\\Lib\\Sub\\Deep\\c.wav"})
    EXPECT_TRUE(Untouched(original)) << original;
  EXPECT_FALSE(fake::Exists("C:\\Lib\\a.mp3"));
  // Each folder made once, from the top down, as it is needed.
  EXPECT_THAT(CallsStartingWith("make folder "),
              ElementsAre("make folder D:\\Car\\Lib", "make folder D:\\Car\\Lib\\Sub",
                          "make folder D:\\Car\\Lib\\Sub\\Deep"));
  NothingRecycled();
}

TEST_F(Keep, AFolderThatCannotBeMadeIsThatFilesFailureAndKeepsItsOriginal) {
  Put("C:\\Lib\\a.wav");
  Put("C:\\Lib\\Sub\\b.wav");
  fake::PutFolder("D:\\Car");
  // Only the making of Sub fails. D:\Car\Lib can still be made, so a.wav converts and the failure
  // stays with b.wav.
  fake::Get().failing.insert("make D:\\Car\\Lib\\Sub");

  // One failed file is enough for this exit code, though the other was converted.
  EXPECT_EQ(Start("/to:D:\\Car C:\\Lib"), ExitFailed);

  EXPECT_EQ(fake::Contents("D:\\Car\\Lib\\a.mp3"), kMp3OfWav);
  EXPECT_TRUE(Untouched("C:\\Lib\\Sub\\b.wav"));
  EXPECT_FALSE(fake::Exists("C:\\b.mp3")); // its work file
  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("DropConvert converted 1 of 2 files."));
  EXPECT_THAT(summary, HasSubstr("C:\\Lib\\Sub\\b.wav: could not make the folder for the "
                                 "converted file.\r\nFile: D:\\Car\\Lib\\Sub\r\n"
                                 "Reason: Access is denied.\r\n"
                                 "Your original file was kept: C:\\Lib\\Sub\\b.wav."));
  EXPECT_THAT(summary, testing::Not(HasSubstr("C:\\b.mp3")));
  NothingRecycled();
}

TEST_F(Keep, TheFolderInsideADroppedFolderIsNotWalkedInto) {
  Put("C:\\Lib\\a.wav");
  Put("C:\\Lib\\MP3\\Lib\\old.mp3"); // a converted file of an earlier drop

  // The results folder lies inside the dropped one. Walking into it would take old.mp3 for an
  // original and make old.wav of it, which is why one encoder run is expected and not two.
  EXPECT_EQ(Start("/to:C:\\Lib\\MP3 C:\\Lib"), ExitConverted);

  EXPECT_EQ(fake::Contents("C:\\Lib\\MP3\\Lib\\a.mp3"), kMp3OfWav);
  EXPECT_TRUE(Untouched("C:\\Lib\\MP3\\Lib\\old.mp3"));
  EXPECT_FALSE(fake::Exists("C:\\Lib\\MP3\\Lib\\old.wav"));
  EXPECT_EQ(CallsStartingWith("run ").size(), 1u);
}

TEST_F(Keep, TwoFilesThatWouldMeetInTheFolderConvertTheFirstOnly) {
  Put("C:\\X\\song.wav");
  Put("C:\\Y\\song.wav");
  fake::PutFolder("D:\\Car");

  // Both files would become D:\Car\song.mp3. The order on the command line decides which one gets
  // the name, and the second is refused before an encoder runs for it.
  EXPECT_EQ(Start("/to:D:\\Car C:\\X\\song.wav C:\\Y\\song.wav"), ExitFailed);

  EXPECT_EQ(fake::Contents("D:\\Car\\song.mp3"), kMp3OfWav);
  EXPECT_TRUE(Untouched("C:\\Y\\song.wav"));
  EXPECT_THAT(Summary(), HasSubstr("C:\\Y\\song.wav: could not convert the file.\r\n"
                                   "Reason: Its converted file would have the name of the one "
                                   "made of C:\\X\\song.wav, which was dropped before it."));
  EXPECT_EQ(CallsStartingWith("run ").size(), 1u);
}

TEST_F(Keep, TheSpaceIsCountedOnTheFoldersVolume) {
  Put("C:\\x\\a.wav");
  fake::PutFolder("D:\\Car");
  // 1 << 20 is 1,048,576 bytes, so the capacity is 1,049,576 and only 1,000 bytes are left over
  // once the reserve is taken off.
  fake::Get().capacity["D:"] = (1 << 20) + 1000; // the reserve, and less than the converted file
  fake::Get().noSpaceOfMissingFolders = true;    // D:\Car\New is not there yet

  EXPECT_EQ(Start("/to:D:\\Car\\New C:\\x\\a.wav"), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("There is not enough free space on D:\\ for the converted file"));
  EXPECT_TRUE(Untouched("C:\\x\\a.wav"));
  EXPECT_THAT(CallsStartingWith("run "), IsEmpty());
}

TEST_F(Keep, AFileInTwoDropsIsConvertedWithTheFirstDropsOptions) {
  Put("C:\\P\\a.wav");
  Put("C:\\P\\b.wav");
  // A later drop of the same file, to have it recycled and converted elsewhere.
  DropPlan later = PlanDrop({"C:\\P\\a.wav"}, false, "D:\\Car");
  fake::PutFolder("D:\\Car");
  // A plan made with a results folder has keep set, as KeepPlan below checks. It is turned off
  // here so that the two drops disagree about the original as well as the place.
  later.keep = false;
  fake::Get().arriving = {{0, {77, EncodePlan(later)}}};

  EXPECT_EQ(Start("/keep C:\\P\\a.wav C:\\P\\b.wav"), ExitConverted);

  EXPECT_TRUE(Untouched("C:\\P\\a.wav"));
  EXPECT_EQ(fake::Contents("C:\\P\\a.mp3"), kMp3OfWav);
  EXPECT_FALSE(fake::Exists("D:\\Car\\a.mp3"));
  // One run for a.wav and one for b.wav: the second mention of a.wav must not add a third.
  EXPECT_EQ(CallsStartingWith("run ").size(), 2u);
  NothingRecycled();
}

TEST_F(Keep, AJoinedDropKeepsItsOwnOptions) {
  Put("C:\\P\\a.wav");
  Put("C:\\Q\\Album\\b.wav");
  fake::PutFolder("D:\\Car");
  // The joining plan is built in place and encoded, so its folder and its keep have to come
  // through the encoding for the checks below to hold.
  fake::Get().arriving = {{1, {77, EncodePlan([] {
                                 DropPlan plan = PlanDrop({"C:\\Q\\Album"}, false, "D:\\Car");
                                 plan.keep = true;
                                 return plan;
                               }())}}};

  EXPECT_EQ(Start("C:\\P\\a.wav"), ExitConverted);

  EXPECT_TRUE(Converted("C:\\P\\a.wav")); // its own: beside, the original recycled
  EXPECT_EQ(fake::Contents("D:\\Car\\Album\\b.mp3"), kMp3OfWav);
  EXPECT_TRUE(Untouched("C:\\Q\\Album\\b.wav"));
  // Two files were converted but only a.wav came without /keep, so the bin holds that one original
  // and not b.wav.
  EXPECT_THAT(fake::Get().recycleBin, testing::SizeIs(1));
}

// A running one that took the drop, saw to its first file and ended: the
// start converts the rest itself, keeping their originals all the same.
TEST_F(Keep, WhatARunThatEndedPartWayLeftIsConvertedHereWithTheDropsOptions) {
  Put("C:\\Q\\a.wav");
  Put("C:\\Q\\b.wav");
  fake::PutFolder("D:\\Car");
  int handOvers = 0;
  // The first hand-over is taken and answered. Any later one gets an outcome left at its defaults,
  // so the start has to go on by itself.
  fake::Get().runningOne = [&](const std::string &) {
    HandOverOutcome outcome;
    if (++handOvers == 1) {
      outcome.taken = true;
      // Entry 0 is a.wav, counted in the order dropped. It is only said to be done and nothing
      // converts it here, so the single run expected below is that of b.wav.
      outcome.replies = {EntryDoneMessage(0, true)};
    }
    return outcome;
  };

  EXPECT_EQ(Start("/to:D:\\Car C:\\Q\\a.wav C:\\Q\\b.wav"), ExitConverted);

  EXPECT_EQ(CallsStartingWith("run ").size(), 1u);
  EXPECT_EQ(fake::Contents("D:\\Car\\b.mp3"), kMp3OfWav);
  EXPECT_TRUE(Untouched("C:\\Q\\b.wav"));
  NothingRecycled();
}

// No run is needed: the question is worded from the plan alone, so one plan is filled in by hand
// and changed step by step through the three wordings.
TEST(KeepQuestion, SaysWhereTheConvertedFilesGoAndThatTheOriginalsStay) {
  DropPlan plan;
  plan.folders = {"C:\\Lib"};
  plan.foundInFolders = 200;
  plan.entries.push_back({"C:\\Lib\\a.flac", true, std::nullopt, 10});

  EXPECT_THAT(QuestionText(plan, ""), HasSubstr("its original moved to the Recycle Bin."));

  plan.keep = true;
  EXPECT_THAT(QuestionText(plan, ""),
              HasSubstr("Each is to be converted beside its original, and the original kept."));
  // Checked as well as the new wording, since a sentence added to the old one would still pass the
  // check above.
  EXPECT_THAT(QuestionText(plan, ""), Not(HasSubstr("Recycle Bin")));

  plan.resultsFolder = "D:\\MP3 for the car";
  EXPECT_THAT(QuestionText(plan, ""),
              HasSubstr("Each is to be converted into D:\\MP3 for the car, in folders that "
                        "mirror those dropped, and its original kept where it is."));
  EXPECT_THAT(QuestionText(plan, ""), Not(HasSubstr("Recycle Bin")));
}

TEST(KeepPlan, MirrorsWhatWasDroppedUnderTheFolder) {
  fake::Reset();
  fake::PutFile("C:\\Lib\\a.wav", kWav);
  fake::PutFile("C:\\Lib\\Sub\\b.wav", kWav);
  fake::PutFile("C:\\x\\c.wav", kWav);
  fake::PutFile("D:\\d.wav", kWav);

  // The three kinds of drop at once: a folder written with a closing backslash, a single file, and
  // a whole drive. The backslash must not cost the folder its name in the mirror.
  const DropPlan plan = PlanDrop({"C:\\Lib\\", "C:\\x\\c.wav", "D:\\"}, false, "E:\\Car");

  ASSERT_EQ(plan.entries.size(), 4u);
  // Entries follow the order of the drop, and a result folder ends in a backslash.
  EXPECT_EQ(plan.entries[0].resultFolder, "E:\\Car\\Lib\\");
  EXPECT_EQ(plan.entries[1].resultFolder, "E:\\Car\\Lib\\Sub\\");
  // A file dropped by itself brings no folder along: x is not mirrored.
  EXPECT_EQ(plan.entries[2].resultFolder, "E:\\Car\\");
  // A dropped drive has no name of its own to mirror.
  EXPECT_EQ(plan.entries[3].path, "D:\\d.wav");
  EXPECT_EQ(plan.entries[3].resultFolder, "E:\\Car\\");
  // Nothing here asked for the originals to be kept; naming a results folder is enough.
  EXPECT_TRUE(plan.keep);
}

} // namespace

// A second drop of the same files, with the originals kept.
struct ResumeCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char *name;
  // Put in front of the dropped folder on the command line. It must agree with result, which is
  // where these options send a.mp3.
  const char *options;
  const char *result; // of C:\Lib\a.wav
};
// GoogleTest finds this by the namespace of ResumeCase, so the two must stay in the same one.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ResumeCase &c, std::ostream *os) {
  *os << c.name;
}

// Drops C:\Lib twice with the same options, once beside the originals and once into a folder. A
// test spoils or keeps the first drop's result in between, then counts what the second one does.
class Resume : public Keep, public testing::WithParamInterface<ResumeCase> {
protected:
  void SetUp() override {
    Keep::SetUp();
    Put("C:\\Lib\\a.wav");
    Put("C:\\Lib\\b.wav");
    fake::PutFolder("D:\\Car");
  }
  int DropAgain() {
    // Forgets the first drop's calls and boxes, so that the counts after this are the second
    // drop's alone. The Recycle Bin is not emptied, so a check of it covers both drops.
    fake::Get().calls.clear();
    fake::Get().boxes.clear();
    return Start(std::string(GetParam().options) + " C:\\Lib");
  }
  int FirstDrop() { return Start(std::string(GetParam().options) + " C:\\Lib"); }
  std::string Result() const { return GetParam().result; }
};

TEST_P(Resume, LeavesWholeResultsAndCountsThemWithNoEncoderAndNoQuestion) {
  ASSERT_EQ(FirstDrop(), ExitConverted);
  // Read between the two drops: an equal time afterwards shows that the result was left alone and
  // not made again with the same bytes.
  const unsigned long long written = fake::LastWrite(Result());

  EXPECT_EQ(DropAgain(), ExitConverted);

  EXPECT_THAT(CallsStartingWith("run "), IsEmpty());
  EXPECT_THAT(CallsStartingWith("copy "), IsEmpty());
  EXPECT_THAT(fake::Get().boxes, IsEmpty())
      << (fake::Get().boxes.empty() ? "" : fake::Get().boxes[0].text);
  EXPECT_EQ(fake::Contents(Result()), kMp3OfWav);
  EXPECT_EQ(fake::LastWrite(Result()), written);
  EXPECT_TRUE(Untouched("C:\\Lib\\a.wav"));
  NothingRecycled();
}

TEST_P(Resume, MakesACutResultAgainAfterTheShellsQuestion) {
  ASSERT_EQ(FirstDrop(), ExitConverted);
  // Only the result of a.wav is cut to its first half. That of b.wav stays whole, hence one run
  // and one copy below.
  fake::PutFile(Result(), kMp3OfWav.substr(0, kMp3OfWav.size() / 2));

  EXPECT_EQ(DropAgain(), ExitConverted);

  // The shell's copy is the one that asks before it replaces a file.
  EXPECT_EQ(CallsStartingWith("run ").size(), 1u);
  // Only the target is compared, as it differs between the two places.
  EXPECT_THAT(CallsStartingWith("copy "), ElementsAre(testing::EndsWith("-> " + Result())));
  EXPECT_EQ(fake::Contents(Result()), kMp3OfWav);
  EXPECT_TRUE(Untouched("C:\\Lib\\a.wav"));
}

TEST_P(Resume, ACutResultThatTheUserWillNotReplaceStaysAndSoDoesTheOriginal) {
  ASSERT_EQ(FirstDrop(), ExitConverted);
  const std::string cut = kMp3OfWav.substr(0, kMp3OfWav.size() / 2);
  fake::PutFile(Result(), cut);
  fake::Get().declineOverwrite = true;

  EXPECT_EQ(DropAgain(), ExitFailed);

  EXPECT_EQ(fake::Contents(Result()), cut);
  EXPECT_TRUE(Untouched("C:\\Lib\\a.wav"));
  // The 1 converted is b.wav, whose result was whole from the first drop. It counts as converted
  // and as there already, so this drop made nothing new.
  EXPECT_THAT(Summary(), HasSubstr("DropConvert converted 1 of 2 files, 1 of which was there "
                                   "already."));
}

TEST_P(Resume, MakesAResultOfAnotherLengthAgain) {
  ASSERT_EQ(FirstDrop(), ExitConverted);
  // Being whole is not enough: a result must also be as long as its original plays.
  fake::PutFile(Result(), testaudio::Mp3(60, 60)); // whole, and twice as long

  EXPECT_EQ(DropAgain(), ExitConverted);

  EXPECT_EQ(CallsStartingWith("run ").size(), 1u);
  EXPECT_EQ(fake::Contents(Result()), kMp3OfWav);
}

// While a result is looked at, its original is held: a program that saves
// it meanwhile is refused, and the result found whole stays as it is.
TEST_P(Resume, HoldsTheOriginalWhileItsResultIsLookedAt) {
  ASSERT_EQ(FirstDrop(), ExitConverted);
  const std::string result = fake::Contents(Result());
  // saved starts out true and tried false, so a hook that is never reached cannot pass for a
  // refused save.
  bool saved = true, tried = false;
  fake::Get().whileReading = [&](const std::string &path) {
    // Acts on the first reading of the result only, which is the moment when the original has to
    // be held.
    if (tried || path != Result())
      return;
    tried = true;
    saved = fake::SaveAsAnotherProgram("C:\\Lib\\a.wav", testaudio::Wav(2));
  };

  EXPECT_EQ(DropAgain(), ExitConverted);

  // The hook refers to variables of this test and the fake outlives them, so it is taken off
  // before they go.
  fake::Get().whileReading = nullptr;
  EXPECT_TRUE(tried);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(CallsStartingWith("run ").empty());
  EXPECT_EQ(fake::Contents(Result()), result);
}

TEST_F(Keep, MakesAResultOlderThanItsOriginalAgain) {
  Put("C:\\Lib\\a.wav");
  fake::PutFolder("D:\\Car");
  ASSERT_EQ(Start("/to:D:\\Car C:\\Lib"), ExitConverted);
  // One step later than the result is enough. The original's bytes are the same as before, so its
  // time alone causes the new conversion.
  fake::SetLastWrite("C:\\Lib\\a.wav", fake::LastWrite("D:\\Car\\Lib\\a.mp3") + 1); // saved since
  fake::Get().calls.clear();

  EXPECT_EQ(Start("/to:D:\\Car C:\\Lib"), ExitConverted);

  EXPECT_EQ(CallsStartingWith("run ").size(), 1u);
  EXPECT_THAT(CallsStartingWith("copy "), ElementsAre("copy C:\\a.mp3 -> D:\\Car\\Lib\\a.mp3"));
}

// Beside each other, a WAV and an MP3 of one name are each other's converted
// names: the one written later is taken for the other's converted file, and
// nothing is replaced without the shell's question.
TEST_F(Keep, OfAWavAndAnMp3BesideItTheLaterIsTheConvertedFile) {
  Put("C:\\Lib\\a.wav");
  Put("C:\\Lib\\b.mp3");
  ASSERT_EQ(Start("/keep C:\\Lib"), ExitConverted);
  // b.wav made of b.mp3, and a.wav saved again after its a.mp3 was made.
  fake::SetLastWrite("C:\\Lib\\a.wav", fake::LastWrite("C:\\Lib\\a.mp3") + 1);
  fake::Get().calls.clear();

  EXPECT_EQ(Start("/keep C:\\Lib"), ExitConverted);

  // a.wav, the later, is a whole converted file of a.mp3: nothing to do.
  EXPECT_THAT(CallsStartingWith("run "), IsEmpty());
  EXPECT_THAT(CallsStartingWith("copy "), IsEmpty());
  EXPECT_TRUE(Untouched("C:\\Lib\\a.wav"));
  EXPECT_TRUE(Untouched("C:\\Lib\\b.mp3"));
  EXPECT_EQ(fake::Contents("C:\\Lib\\a.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\Lib\\b.wav"), kWavOfMp3);
}

TEST_F(Keep, TwoFilesOfOneNameWrittenAtOnceAreBothLeft) {
  Put("C:\\Lib\\a.wav");
  Put("C:\\Lib\\a.mp3");
  // With equal times neither file can be taken for the other's result, and converting either would
  // replace the other. So no encoder runs and the drop counts as failed.
  fake::SetLastWrite("C:\\Lib\\a.mp3", fake::LastWrite("C:\\Lib\\a.wav"));

  EXPECT_EQ(Start("/keep C:\\Lib"), ExitFailed);

  EXPECT_THAT(CallsStartingWith("run "), IsEmpty());
  EXPECT_TRUE(Untouched("C:\\Lib\\a.wav"));
  EXPECT_TRUE(Untouched("C:\\Lib\\a.mp3"));
}

TEST_P(Resume, FinishesWhatTheFirstDropLeft) {
  // The code is set for one original by its path, so a.wav still converts and leaves a whole
  // result for the second drop to find.
  fake::Get().exitCodeFor["C:\\Lib\\b.wav"] = 3; // as a cancel or a full disk would leave it
  ASSERT_EQ(FirstDrop(), ExitFailed);
  // Without this b.wav would fail again in the second drop.
  fake::Get().exitCodeFor.clear();

  EXPECT_EQ(DropAgain(), ExitConverted);

  // Asserted and not just expected, because the next line reads the first element.
  ASSERT_EQ(CallsStartingWith("run ").size(), 1u);
  EXPECT_THAT(CallsStartingWith("run ")[0], HasSubstr("b.wav"));
  EXPECT_TRUE(Untouched("C:\\Lib\\b.wav"));
}

INSTANTIATE_TEST_SUITE_P(Places, Resume,
                         testing::Values(ResumeCase{"Keep", "/keep", "C:\\Lib\\a.mp3"},
                                         ResumeCase{"To", "/to:D:\\Car", "D:\\Car\\Lib\\a.mp3"}),
                         [](const testing::TestParamInfo<ResumeCase> &info) {
                           // Names each case by its word instead of its index, so a failure tells
                           // which place it was.
                           return info.param.name;
                         });

TEST_F(Keep, WithoutKeepAResultThereIsMadeAgainAsAlways) {
  Put("C:\\Lib\\a.wav");
  // The same whole MP3 that spares the encoder a run under /keep. Here it must not, and the
  // original is recycled as in any plain drop.
  fake::PutFile("C:\\Lib\\a.mp3", kMp3OfWav);

  EXPECT_EQ(Start("C:\\Lib\\a.wav"), ExitConverted);

  EXPECT_EQ(CallsStartingWith("run ").size(), 1u);
  EXPECT_TRUE(Converted("C:\\Lib\\a.wav"));
}
