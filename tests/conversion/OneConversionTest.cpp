// One file's conversion, as whole runs show it: the copy into place only
// over a target that was seen, the original's move to the Recycle Bin held
// to what the shell says and to a look after it, and a converted file from
// an earlier drop taken for done only where it is provably whole and newer.
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "TestAudio.h"
#include "WholeRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

using namespace originals; // kMp3, kWavOfMp3, Put, Untouched, ...

class OneConversion : public WholeRun {};

// A target that could not be looked at could be the user's own file: a copy
// over it that then failed would leave nothing to tell the two apart by.
TEST_F(OneConversion, ACopyOverATargetThatCannotBeLookedAtIsNotMade) {
  Put("C:\\Music\\song.mp3");
  fake::PutFile("C:\\Music\\song.wav", "the user's own song");
  fake::Get().copyFails = true;
  FirstLookAfterEncodingFails("C:\\Music\\song.wav");

  EXPECT_EQ(Start("C:\\Music\\song.mp3"), ExitFailed);

  ASSERT_TRUE(fake::Exists("C:\\Music\\song.wav")) << "the user's own song.wav was removed";
  EXPECT_EQ(fake::Contents("C:\\Music\\song.wav"), "the user's own song");
  EXPECT_TRUE(Untouched("C:\\Music\\song.mp3"));
  EXPECT_THAT(CallsStartingWith("copy "), IsEmpty());
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not copy the converted file into place"));
  EXPECT_THAT(box, HasSubstr("Reason: Access is denied."));
  EXPECT_THAT(box, HasSubstr("C:\\Music\\song.wav was not changed."));
  EXPECT_THAT(box, Not(HasSubstr("incomplete copy")));
}

// The original's move to the Recycle Bin is done only where the shell says
// so and a look after it finds the original gone.
TEST_F(OneConversion, AMoveToTheRecycleBinThatTheShellSaysFailedIsSaidThoughTheOriginalWent) {
  Put("C:\\Music\\take.wav");
  fake::Get().recycleFailsAfterMoving = true;

  EXPECT_EQ(Start("C:\\Music\\take.wav"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\Music\\take.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Get().recycleBin.count(fake::Resolve("C:\\Music\\take.wav")), 1u);
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not move the original file to the Recycle Bin"));
  EXPECT_THAT(box, HasSubstr("Reason: An unknown error occurred."));
  // Where the original is now, as a look after the move found it.
  EXPECT_THAT(box, Not(HasSubstr("Your original file is still at")));
  EXPECT_THAT(box, HasSubstr("The converted file is at C:\\Music\\take.mp3. Your original file "
                             "is no longer at C:\\Music\\take.wav."));
}

TEST_F(OneConversion, AMoveToTheRecycleBinWhoseLookAfterFailsIsNotTakenForDone) {
  Put("C:\\Music\\take.wav");
  FirstLookFails("C:\\Music\\take.wav", [] {
    return !fake::Get().calls.empty() && fake::Get().calls.back().rfind("recycle ", 0) == 0;
  });

  EXPECT_EQ(Start("C:\\Music\\take.wav"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\Music\\take.mp3"), kMp3OfWav);
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not move the original file to the Recycle Bin"));
  EXPECT_THAT(box, HasSubstr("Reason: Access is denied."));
}

// With /keep, the converted file of an earlier drop that is there already
// is done, with no encoder; any other file at its name is converted again.
struct EarlierResultCase {
  const char *name;
  std::string original;   // C:\Music\song.mp3
  std::string result;     // C:\Music\song.wav, there before the drop
  long long writtenAfter; // ticks of the disk's clock after the original
  bool convertedAgain;
};
void PrintTo(const EarlierResultCase &c, std::ostream *os) {
  *os << c.name;
}

class AnEarlierResult : public OneConversion,
                        public testing::WithParamInterface<EarlierResultCase> {};

TEST_P(AnEarlierResult, IsDoneOnlyWhereItIsWholeAndWrittenAfterItsOriginal) {
  const EarlierResultCase &c = GetParam();
  const std::string original = "C:\\Music\\song.mp3", result = "C:\\Music\\song.wav";
  fake::PutFile(original, c.original);
  fake::Get().outputFor[original] = kWavOfMp3;
  fake::PutFile(result, c.result);
  fake::SetLastWrite(result, fake::LastWrite(original) + c.writtenAfter);

  Start("/keep " + original);

  EXPECT_EQ(fake::Contents(original), c.original);
  EXPECT_EQ(CallsStartingWith("run ").size(), c.convertedAgain ? 1u : 0u);
  EXPECT_EQ(fake::Contents(result), c.convertedAgain ? kWavOfMp3 : c.result);
  EXPECT_THAT(fake::Get().recycleBin, IsEmpty());
}

// An MP3 whose Info frame counts no frames: its length cannot be read.
const std::string kMp3OfNoLength = testaudio::Mp3(28, 0);

INSTANTIATE_TEST_SUITE_P(
    Results, AnEarlierResult,
    testing::Values(EarlierResultCase{"WholeAndWrittenAfter", kMp3, kWavOfMp3, 1, false},
                    EarlierResultCase{"WholeAndOfTheSameTime", kMp3, kWavOfMp3, 0, true},
                    EarlierResultCase{"CutWhereTheOriginalsLengthCannotBeRead", kMp3OfNoLength,
                                      testaudio::Wav(0.5), 1, true}),
    [](const testing::TestParamInfo<EarlierResultCase> &info) { return info.param.name; });

} // namespace
