// The lengths read of an original before it is converted, and the checks of
// what the encoder and FLAC's decoder made of it against them.
#include "audio/AudioCheck.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testaudio::Fixture;
using testing::HasSubstr;

AudioCheck CheckOf(const std::string &kind, const std::string &original,
                   const std::string &result) {
  ByteSource originalBytes = ByteSource::OfText(original);
  const OriginalLength length = ReadOriginalLength(kind, originalBytes);
  ByteSource resultBytes = ByteSource::OfText(result);
  return CheckConvertedAudio(kind, length, resultBytes);
}

// A second of 8 kHz mono whose data chunk claims two, as a recording that
// was never finished leaves it: the encoder reads what is there.
std::string WavClaimingMoreThanItHolds() {
  return testaudio::Wav(1.0).replace(40, 4, testaudio::Le32(2 * 16000));
}

TEST(OriginalLength, OfAWavWhoseDataClaimsMoreThanTheFileIsWhatTheFileHolds) {
  ByteSource wav = ByteSource::OfText(WavClaimingMoreThanItHolds());
  const OriginalLength length = ReadOriginalLength("wav", wav);
  EXPECT_EQ(length.samples.value_or(0), 8000u);
  ASSERT_TRUE(length.seconds);
  EXPECT_DOUBLE_EQ(*length.seconds, 1.0);
  EXPECT_EQ(length.refused, "");
  // Its MP3 is held to that: a whole one passes, a cut one does not.
  EXPECT_EQ(CheckOf("wav", WavClaimingMoreThanItHolds(), testaudio::Mp3(30, 30)).verdict,
            AudioVerdict::Whole);
  const AudioCheck cut = CheckOf("wav", WavClaimingMoreThanItHolds(), testaudio::Mp3(20, 20));
  EXPECT_EQ(cut.verdict, AudioVerdict::Incomplete);
  EXPECT_THAT(cut.reason, HasSubstr("the original 1.00 s"));
}

TEST(OriginalLength, OfAnAiffIsTheSampleFramesOfItsSoundDataWhereThatHoldsMore) {
  // COMM says 100 frames of 16-bit mono; SSND holds 200.
  ByteSource aiff =
      ByteSource::OfText(testaudio::Aiff(testaudio::Comm(1, 100) + testaudio::Ssnd(400)));
  const OriginalLength length = ReadOriginalLength("aiff", aiff);
  EXPECT_EQ(length.samples.value_or(0), 200u);
  EXPECT_EQ(length.refused, "");
}

// A FLAC that does not count its samples is as long as what it decodes to;
// whether it was cut within a frame only its MD5 signature can show.
TEST(OriginalLength, OfAFlacThatDoesNotCountItsSamplesIsOfUnknownWholenessOnlyWithoutAnMd5) {
  const std::string withoutMd5 = Fixture("unknown-length.flac");
  // The signature: the last 16 bytes of STREAMINFO, after "fLaC" and its
  // block's header.
  const std::string withMd5 = std::string(withoutMd5).replace(26, 16, std::string(16, '\x5a'));
  for (const auto &[flac, unknown] : {std::pair{withoutMd5, true}, std::pair{withMd5, false}}) {
    ByteSource bytes = ByteSource::OfText(flac);
    const OriginalLength length = ReadOriginalLength("flac", bytes);
    EXPECT_TRUE(length.lengthIsWhatDecodes);
    EXPECT_EQ(length.wholenessUnknown, unknown) << (unknown ? "without" : "with") << " an MD5";
  }
}

// The MP3's WAV is read by players as PCM: another format is no result.
TEST(ConvertedAudio, AWavThatIsNotPcmIsNotWhole) {
  const std::string floatWav = testaudio::WavOf(testaudio::WavForm(3, 32), 8064);
  const AudioCheck check = CheckOf("mp3", testaudio::Mp3(28, 28), floatWav);
  EXPECT_EQ(check.verdict, AudioVerdict::Incomplete);
  EXPECT_THAT(check.reason, HasSubstr("not a PCM WAV file"));
  // The same length in PCM is.
  EXPECT_EQ(CheckOf("mp3", testaudio::Mp3(28, 28), testaudio::Wav(1.008)).verdict,
            AudioVerdict::Whole);
}

// As many samples as STREAMINFO counts, no fewer and no more.
TEST(DecodedWavCheck, OfMoreSamplesThanTheFlacCountsIsNotWhole) {
  ByteSource wav = ByteSource::OfText(Fixture("hires-24-96k.decoded.wav")); // 960 samples
  const DecodedWavCheck check = CheckDecodedWav(wav, 959, 2, 96000);
  EXPECT_EQ(check.verdict, AudioVerdict::Incomplete);
  EXPECT_THAT(check.reason,
              HasSubstr("It holds 960 samples of each channel, and the FLAC's header counts 959."));
}

} // namespace
