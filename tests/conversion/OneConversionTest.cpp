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

  work.Start(encoder, FindProgram(ProgramKind::FlacDecoder, fake::Get().programFile));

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

  work.Start(ProgramPlace{kUsersEncoder, kUsersEncoder}, FindProgram(ProgramKind::FlacDecoder, fake::Get().programFile));

  EXPECT_FALSE(work.Decoding());
  EXPECT_DOUBLE_EQ(work.Share(),
                   (testaudio::Mp3(30, 30).size() / 2) / (12000.0 + kMp3OverheadBytes));
}

} // namespace
