// A later start whose drop the running one took and then ended part way:
// what it converts itself of the rest is that drop still, at its quality
// and asked about as the drop was.
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "WholeRun.h"
#include "run/HandOverMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using namespace originals; // Put, Untouched

class TheRestOfAHandedDrop : public WholeRun {
protected:
  // The running one takes the drop, says `said` of it and ends; no run is
  // going after it.
  static void TheRunningOneEndsHavingSaid(const std::vector<std::string> &said) {
    fake::Get().runningOne = [said, handed = 0](const std::string &) mutable {
      HandOverOutcome outcome;
      outcome.taken = ++handed == 1;
      if (outcome.taken)
        outcome.replies = said;
      return outcome;
    };
  }
};

TEST_F(TheRestOfAHandedDrop, IsEncodedAtTheDropsQuality) {
  Put("C:\\Q\\a.wav");
  Put("C:\\Q\\b.wav");
  TheRunningOneEndsHavingSaid({EntryDoneMessage(0, true)});

  Start("/mp3:V0 C:\\Q\\a.wav C:\\Q\\b.wav");

  const std::vector<std::string> ran = CallsStartingWith("run ");
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_THAT(ran[0], HasSubstr(" -h -V 0 -S \"C:\\Q\\b.wav\""));
  EXPECT_TRUE(Untouched("C:\\Q\\a.wav")) << "the running one saw to it";
}

TEST_F(TheRestOfAHandedDrop, OfManyFilesInAFolderIsAskedAboutAndCanBeDeclined) {
  for (int i = 0; i <= 101; ++i)
    Put("C:\\Takes\\" + std::to_string(i) + ".wav");
  TheRunningOneEndsHavingSaid({EntryDoneMessage(0, true)});
  fake::Get().answerYes = false;

  EXPECT_EQ(Start("C:\\Takes"), ExitNotStarted);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_TRUE(fake::Get().boxes[0].question);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("DropConvert found 101 "));
  EXPECT_THAT(CallsStartingWith("run "), IsEmpty());
  EXPECT_THAT(CallsStartingWith("ask "), ElementsAre("ask DropConvert"));
}

} // namespace
