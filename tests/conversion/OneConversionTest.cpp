// One conversion's share of the progress: a FLAC's decoder's work and its
// encoder's, a WAV's encoder's alone.
#include "conversion/OneConversion.h"
#include "FakeSystem.h"
#include "FlacOriginals.h"
#include "TestAudio.h"
#include "conversion/Conversions.h"
#include "conversion/ProgramPlace.h"
#include "conversion/SpaceForecast.h"

#include <gtest/gtest.h>

#include "DropOriginals.h"
#include "WholeRun.h"
#include <gmock/gmock.h>
#include <string>

namespace {

using namespace flacs; // kDecodedFlac, kMp3OfFlac, PutFlac

const char kSource[] = "C:\\Music\\song.flac";
const char kTarget[] = "C:\\Music\\song.mp3";

// The progress a FLAC shows: its decoder's work is the first tenth, the
// encoder's the rest; a WAV's is all the encoder's.
TEST(LosslessShare, TheDecoderIsTheFirstTenth) {
  fake::Reset();
  fake::PutDecoder();
  PutFlac(kSource);
  std::string notes;
  const ProgramPlace encoder{kUsersEncoder, kUsersEncoder};
  OneConversion work(kSource, *ConversionFor("flac"), ProgramWindow::None, nullptr, &notes);

  work.Start(encoder, FindDecoders(fake::Get().programFile));

  ASSERT_TRUE(work.Decoding());
  // The decoder has written half its WAV, of the forecast's 68 header bytes
  // and 2205 samples of 16-bit stereo.
  EXPECT_DOUBLE_EQ(work.Share(), 0.1 * (kDecodedFlac.size() / 2) / (68 + 2205 * 4));
  const RunEvent decoded = WaitForRunEvent({work.running()}, 0);
  ASSERT_EQ(decoded.kind, RunEvent::ProgramEnded);

  work.EncodeTheDecoded(decoded.exitCode, encoder);

  EXPECT_FALSE(work.Decoding());
  // The encoder has written half its MP3, of a forecast of 0.05 s at 96
  // kbit/s and LAME's frames.
  EXPECT_DOUBLE_EQ(work.Share(), 0.1 + 0.9 * (kMp3OfFlac.size() / 2) / (600.0 + kMp3OverheadBytes));
  const RunEvent encoded = WaitForRunEvent({work.running()}, 0);
  ASSERT_EQ(encoded.kind, RunEvent::ProgramEnded);
  work.Finish(encoded.exitCode);
  EXPECT_EQ(fake::Contents(kTarget), kMp3OfFlac);
}

TEST(LosslessShare, OfAWavIsAllTheEncoders) {
  fake::Reset();
  fake::PutFile("C:\\Music\\take.wav", testaudio::Wav(1.0, 16000, 1));
  fake::Get().encoderOutput = testaudio::Mp3(30, 30);
  std::string notes;
  OneConversion work("C:\\Music\\take.wav", *ConversionFor("wav"), ProgramWindow::None, nullptr,
                     &notes);

  work.Start(ProgramPlace{kUsersEncoder, kUsersEncoder}, FindDecoders(fake::Get().programFile));

  EXPECT_FALSE(work.Decoding());
  EXPECT_DOUBLE_EQ(work.Share(),
                   (testaudio::Mp3(30, 30).size() / 2) / (12000.0 + kMp3OverheadBytes));
}

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

using namespace originals; // kMp3, kWavOfMp3, Put, Untouched, ...

class OneConversionRun : public WholeRun {};

// A target that could not be looked at could be the user's own file: a copy
// over it that then failed would leave nothing to tell the two apart by.
TEST_F(OneConversionRun, ACopyOverATargetThatCannotBeLookedAtIsNotMade) {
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
TEST_F(OneConversionRun, AMoveToTheRecycleBinThatTheShellSaysFailedIsSaidThoughTheOriginalWent) {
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

TEST_F(OneConversionRun, AMoveToTheRecycleBinWhoseLookAfterFailsIsNotTakenForDone) {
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

class AnEarlierResult : public OneConversionRun,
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
