// Drops given /to:?: the folder asked of the user once for the drop, where
// the picker opens, and what Cancel leaves.
#include "run/FolderQuestion.h"
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "WholeRun.h"
#include "run/DropPlan.h"
#include "run/HandOverMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using namespace originals; // kWav, Put, Untouched, ...

// The file in which the folder picked last is kept from one drop to the next, one folder to a
// line.
const std::string kKept = std::string(fake::kRecordFolder) + kLastFolderName;

// The fake's folderPicked is the user's answer to the picker; a test that leaves it unset gets
// Cancel. D:\Car has to be there as a folder, since the folder picked is checked before any file
// is converted.
class AskedFolder : public WholeRun {
protected:
  void SetUp() override {
    WholeRun::SetUp();
    Put("C:\\Music\\take1.wav");
    fake::PutFolder("D:\\Car");
  }
  static std::string PickerCall() { return std::string("pick folder ") + kFolderQuestionTitle; }
};

TEST_F(AskedFolder, TheFolderPickedTakesTheConvertedFilesAndIsKeptForTheNextDrop) {
  fake::Get().folderPicked = "D:\\Car";

  EXPECT_EQ(Start("/mp3:V2 /to:? C:\\Music\\take1.wav"), ExitConverted);

  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_EQ(fake::Contents("D:\\Car\\take1.mp3"), kMp3OfWav);
  // With a folder for the results the original stays where it is, so nothing is recycled, unlike a
  // drop without /to:.
  EXPECT_TRUE(Untouched("C:\\Music\\take1.wav"));
  EXPECT_THAT(CallsStartingWith("recycle "), IsEmpty());
  EXPECT_THAT(CallsStartingWith("run "), ElementsAre(HasSubstr(" -h -V 2 -S ")));
  // Asked once, before anything was written, opened where the file is.
  EXPECT_EQ(fake::Get().calls.front(), PickerCall());
  EXPECT_THAT(fake::Get().pickerOpenedAt, ElementsAre("C:\\Music\\"));
  EXPECT_EQ(fake::Contents(kKept), "D:\\Car\r\n");
}

TEST_F(AskedFolder, ThePickerOpensAtTheFolderPickedLastWhileItIsThere) {
  fake::PutFolder("D:\\Other");
  fake::Get().folderPicked = "D:\\Car";
  ASSERT_EQ(Start("/to:? C:\\Music\\take1.wav"), ExitConverted);
  Put("C:\\Music\\take2.wav");
  fake::Get().folderPicked = "D:\\Other";
  ASSERT_EQ(Start("/to:? C:\\Music\\take2.wav"), ExitConverted);
  // Two starts that wrote at once leave both lines: the later is last.
  fake::PutFile(kKept, "D:\\Car\r\nD:\\Other\r\n");
  Put("C:\\Music\\take3.wav");
  fake::Get().folderPicked = "D:\\Car";
  ASSERT_EQ(Start("/to:? C:\\Music\\take3.wav"), ExitConverted);
  // Gone: the picker opens beside the file dropped again.
  fake::PutFile(kKept, "D:\\Gone\r\n");
  Put("C:\\Music\\take4.wav");
  // folderPicked is still D:\Car. The file is written anew, not added to, so D:\Gone does not
  // survive in it.
  ASSERT_EQ(Start("/to:? C:\\Music\\take4.wav"), ExitConverted);

  // In order: nothing kept yet, so the folder of take1; then the folder kept by the first start;
  // then the last of two lines; then the dropped file's folder, as D:\Gone isn't on the disk.
  EXPECT_THAT(fake::Get().pickerOpenedAt,
              ElementsAre("C:\\Music\\", "D:\\Car", "D:\\Other", "C:\\Music\\"));
  EXPECT_EQ(fake::Contents("D:\\Other\\take2.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents(kKept), "D:\\Car\r\n");
}

TEST_F(AskedFolder, CancelChangesNothingAndEndsWithTwo) {
  fake::PutFile(kKept, "D:\\Car\r\n");

  EXPECT_EQ(Start("/to:? C:\\Music\\take1.wav"), ExitNotStarted);

  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_THAT(fake::Get().calls, ElementsAre(PickerCall()));
  EXPECT_TRUE(Untouched("C:\\Music\\take1.wav"));
  EXPECT_FALSE(fake::Exists("D:\\Car\\take1.mp3"));
  EXPECT_EQ(fake::Contents(kKept), "D:\\Car\r\n");
}

TEST_F(AskedFolder, IsNotAskedOfADropWithNothingToConvert) {
  fake::PutFile("C:\\Music\\notes.txt", "words");
  // An answer is ready, so a picker shown needlessly would go through and be seen in
  // pickerOpenedAt. The question is put only when something in the drop can be converted.
  fake::Get().folderPicked = "D:\\Car";

  EXPECT_EQ(Start("/to:? C:\\Music\\notes.txt"), ExitNotStarted);

  EXPECT_THAT(fake::Get().pickerOpenedAt, IsEmpty());
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_EQ(fake::Get().boxes[0].title, kSorryTitle);
}

TEST_F(AskedFolder, AFolderPickedThatCannotTakeTheFilesIsSaidAndChangesNothing) {
  fake::PutFile("D:\\Car\\take1.mp3", "a file");
  fake::Get().folderPicked = "D:\\Car\\take1.mp3";

  EXPECT_EQ(Start("/to:? C:\\Music\\take1.wav"), ExitNotStarted);

  // The box names the folder picked as if it had been written after /to: by hand.
  EXPECT_THAT(ErrorBoxText(), HasSubstr("DropConvert was given a folder for the converted files "
                                        "that is a file: /to:D:\\Car\\take1.mp3\r\n"));
  EXPECT_THAT(CallsStartingWith("run "), IsEmpty());
  EXPECT_TRUE(Untouched("C:\\Music\\take1.wav"));
}

TEST_F(AskedFolder, APickerThatCannotBeShownIsSaidAndChangesNothing) {
  fake::Get().failing.insert("picker");

  // ExitFailed, where Cancel gives ExitNotStarted: the user was never asked and so has refused
  // nothing.
  EXPECT_EQ(Start("/to:? C:\\Music\\take1.wav"), ExitFailed);

  EXPECT_THAT(ErrorBoxText(), HasSubstr("Access is denied."));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Nothing was changed."));
  EXPECT_THAT(CallsStartingWith("run "), IsEmpty());
  EXPECT_TRUE(Untouched("C:\\Music\\take1.wav"));
}

TEST_F(AskedFolder, ALaterStartAsksBeforeItHandsItsDropWithTheFolderToTheRunningOne) {
  fake::Get().folderPicked = "D:\\Car";
  std::optional<DropPlan> handed;
  // Plays the program already running: it keeps the plan it is sent and answers that entry 0 is
  // converted. That reply gives this start its ExitConverted, though no encoder runs here.
  fake::Get().runningOne = [&](const std::string &message) {
    handed = DecodePlan(message);
    HandOverOutcome outcome;
    outcome.taken = outcome.finished = true;
    outcome.replies = {EntryDoneMessage(0, true)};
    return outcome;
  };

  EXPECT_EQ(Start("/mp3:V2 /to:? C:\\Music\\take1.wav"), ExitConverted);

  EXPECT_THAT(fake::Get().pickerOpenedAt, ElementsAre("C:\\Music\\"));
  EXPECT_THAT(CallsStartingWith("run "), IsEmpty());
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->resultsFolder, "D:\\Car");
  EXPECT_TRUE(handed->keep);
  EXPECT_EQ(handed->quality.name, "V2");
  ASSERT_EQ(handed->entries.size(), 1u);
  // The plan holds the folder as it was picked, while the entry's folder ends in a backslash, so
  // that a file name can be put straight after it.
  EXPECT_EQ(handed->entries[0].resultFolder, "D:\\Car\\");
}

} // namespace
