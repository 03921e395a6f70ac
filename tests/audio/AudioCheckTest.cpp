// The checks of the encoder's results against their originals: the
// original's length, read before the encoder starts, or a refusal of it;
// the WAV the FLAC decoder wrote, to the sample; and the result, whole or
// not, of every kind of original.
#include "audio/AudioCheck.h"
#include "TestAudio.h"
#include "WavShapes.h"
#include "kinds/SourceKinds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using testing::HasSubstr;
using wavshapes::Fixture;
using wavshapes::kDecoded;
using wavshapes::WavSaying;
using wavshapes::WavWithBlockAlign;
using wavshapes::WavWithByteRate;

// ---- The original's length: of no audio, and of FLACs and AIFFs.

// A source of no audio is kept, whatever its encoder would make of it.
TEST(OriginalLength, OfAFileOfNoAudioIsARefusal) {
  using testaudio::AiffChunk;
  const std::string kinds[][2] = {
      {"wav", testaudio::Wav(0)},
      {"wav", WavSaying(0, 0)}, // a placeholder size, and nothing after it either
      {"aiff", testaudio::Aiff(testaudio::Comm(2, 0) + testaudio::Ssnd(0))}};
  for (const auto &kind : kinds) {
    ByteSource file = ByteSource::OfText(kind[1]);
    EXPECT_EQ(ReadOriginalLength(kind[0], file).refused,
              "It holds no audio: there is nothing in it to convert.")
        << kind[0] << " of " << kind[1].size() << " bytes";
  }
  ByteSource oneSample = ByteSource::OfText(testaudio::Wav(1.0 / 8000));
  EXPECT_THAT(ReadOriginalLength("wav", oneSample).refused, testing::IsEmpty());
}

struct LengthCase {
  const char *file;
  const char *kind;
  long rate;
  int channels, bits;
  std::uint64_t samples; // 0: not counted
  bool whatDecodes;
  const char *refused;
};
void PrintTo(const LengthCase &c, std::ostream *os) {
  *os << c.file;
}

class LosslessOriginalLength : public testing::TestWithParam<LengthCase> {};

TEST_P(LosslessOriginalLength, GivesWhatTheConversionNeeds) {
  const LengthCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const OriginalLength length = ReadOriginalLength(c.kind, file);
  EXPECT_EQ(length.sampleRate, c.rate);
  EXPECT_EQ(length.channels, c.channels);
  EXPECT_EQ(length.bitsPerSample, c.bits);
  EXPECT_EQ(length.samples.value_or(0), c.samples);
  EXPECT_EQ(length.lengthIsWhatDecodes, c.whatDecodes);
  EXPECT_THAT(length.refused, HasSubstr(c.refused));
  EXPECT_EQ(length.refused.empty(), std::string(c.refused).empty());
  EXPECT_EQ(length.seconds.has_value(), c.samples > 0 && !c.whatDecodes && c.refused[0] == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LosslessOriginalLength,
    testing::Values(LengthCase{"plain.flac", "flac", 44100, 2, 16, 2205, false, ""},
                    LengthCase{"hires-24-96k.flac", "flac", 96000, 2, 24, 960, false, ""},
                    LengthCase{"unknown-length.flac", "flac", 44100, 2, 16, 0, true, ""},
                    LengthCase{"pcm-8k-mono.wav", "flac", 0, 0, 0, 0, false, ""},
                    LengthCase{"pcm.aiff", "aiff", 44100, 2, 16, 882, false, ""},
                    LengthCase{"ulaw.aifc", "aiff", 44100, 2, 8, 882, false, "\"ulaw\""},
                    LengthCase{"wv-16-44k-stereo.wv", "wv", 44100, 2, 16, 2205, false, ""},
                    LengthCase{"wv-24-48k-mono.wv", "wv", 48000, 1, 24, 2400, false, ""},
                    LengthCase{"wv-unknown-length.wv", "wv", 44100, 2, 16, 0, true, ""},
                    LengthCase{"wv-cut.wv", "wv", 0, 0, 0, 2205, false,
                               "It is damaged or incomplete. It is cut short"},
                    LengthCase{"pcm-8k-mono.wav", "wv", 0, 0, 0, 0, false,
                               "It is not a WavPack file."}));

TEST(LosslessOriginalLength, OfAFlacThatDoesNotCountItsSamplesIsWhatDecodes) {
  ByteSource flac = ByteSource::OfText(Fixture("unknown-length.flac"));
  OriginalLength length = ReadOriginalLength("flac", flac);
  ASSERT_TRUE(length.lengthIsWhatDecodes);
  // What flac -d makes of it: 2205 samples of 16-bit stereo.
  ByteSource wav = ByteSource::OfText(testaudio::Wav(0.05, 44100, 2));
  const DecodedWavCheck decoded = CheckDecodedWav(wav, length.samples, 2, 44100);
  ASSERT_EQ(decoded.verdict, AudioVerdict::Whole) << decoded.reason;
  EXPECT_EQ(decoded.samples, 2205u);
  length.seconds = decoded.seconds;
  // Nor does it hold an MD5 signature: an MP3 as long as what it decoded to
  // is as long as what was left of it, which nothing shows is all of it.
  ASSERT_TRUE(length.wholenessUnknown);
  for (const auto &[frames, verdict] :
       {std::pair{2, AudioVerdict::Unchecked}, std::pair{6, AudioVerdict::Incomplete}}) {
    ByteSource mp3 = ByteSource::OfText(testaudio::Mp3(frames, frames));
    EXPECT_EQ(CheckConvertedAudio("flac", length, mp3).verdict, verdict) << frames;
  }
  ByteSource asLong = ByteSource::OfText(testaudio::Mp3(2, 2));
  EXPECT_THAT(CheckConvertedAudio("flac", length, asLong).reason,
              HasSubstr("It counts neither its samples nor the signature of its audio"));
  // With a signature its decoder checked, it is whole.
  length.wholenessUnknown = false;
  ByteSource withSignature = ByteSource::OfText(testaudio::Mp3(2, 2));
  EXPECT_EQ(CheckConvertedAudio("flac", length, withSignature).verdict, AudioVerdict::Whole);
}

// Floating point is decoded as such; integers of their own bits.
TEST(LosslessOriginalLength, OfAFloatingPointWavPackIsOfFloatingPoint) {
  ByteSource wv = ByteSource::OfText(Fixture("wv-float-8k-mono.wv"));
  const OriginalLength length = ReadOriginalLength("wv", wv);
  EXPECT_TRUE(length.floatingPoint);
  EXPECT_EQ(length.samples.value_or(0), 400u);
  EXPECT_EQ(length.refused, "");
}

// One that does not count its samples is as long as what decodes of it, and
// nothing shows that that is all of it: its MP3 is Unchecked, and says why.
TEST(LosslessOriginalLength, OfAWavPackThatDoesNotCountItsSamplesIsOfUnknownWholeness) {
  ByteSource wv = ByteSource::OfText(Fixture("wv-unknown-length.wv"));
  OriginalLength length = ReadOriginalLength("wv", wv);
  ASSERT_TRUE(length.lengthIsWhatDecodes);
  ASSERT_TRUE(length.wholenessUnknown);
  length.seconds = 2205.0 / 44100;
  ByteSource mp3 = ByteSource::OfText(testaudio::Mp3(2, 2));
  const AudioCheck check = CheckConvertedAudio("wv", length, mp3);
  EXPECT_EQ(check.verdict, AudioVerdict::Unchecked);
  EXPECT_THAT(check.reason, HasSubstr("It does not count its samples, so nothing shows that it "
                                      "is whole"));
}

// A hybrid WavPack, and one of more than two channels, are kept before
// anything runs.
TEST(LosslessOriginalLength, OfAHybridOrFourChannelWavPackIsARefusal) {
  for (const auto &[name, refused] :
       {std::pair{"wv-hybrid.wv",
                  "It is a hybrid WavPack: the part that makes it lossless is in a correction "
                  "file (.wvc) beside it, which its decoder does not read. Converted from the .wv "
                  "alone, the MP3 would not be made of the whole original."},
        std::pair{"wv-four-channels.wv",
                  "It has 4 channels: the encoder takes only one or two."}}) {
    ByteSource wv = ByteSource::OfText(Fixture(name));
    EXPECT_EQ(ReadOriginalLength("wv", wv).refused, refused) << name;
  }
}

// A Monkey's Audio file is kept before anything runs when FFmpeg's decoder
// would not read it, or the encoder would not take its audio.
struct ApeRefusalCase {
  const char *name;
  testaudio::MonkeysAudio ape;
  const char *refused;
};
void PrintTo(const ApeRefusalCase &c, std::ostream *os) {
  *os << c.name;
}
class ApeOriginalLength : public testing::TestWithParam<ApeRefusalCase> {};

TEST_P(ApeOriginalLength, IsRefusedWithItsReason) {
  ByteSource file = ByteSource::OfText(GetParam().ape.Bytes());
  const OriginalLength length = ReadOriginalLength("ape", file);
  EXPECT_EQ(length.refused, GetParam().refused);
}

testaudio::MonkeysAudio ApeOf(int version, int bits, int channels, std::uint32_t frames) {
  testaudio::MonkeysAudio ape;
  ape.version = version;
  ape.bits = bits;
  ape.channels = channels;
  ape.frames = frames;
  return ape;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ApeOriginalLength,
    testing::Values(ApeRefusalCase{"Whole", ApeOf(3990, 16, 2, 3), ""},
                    ApeRefusalCase{
                        "OfAVersionTooNew", ApeOf(4100, 16, 2, 3),
                        "It was made by a version of Monkey's Audio (4100) that its decoder does "
                        "not read."},
                    ApeRefusalCase{"Of32Bits", ApeOf(3990, 32, 2, 3),
                                   "Its audio is of 32 bits, which its decoder does not read."},
                    ApeRefusalCase{"OfSixChannels", ApeOf(3990, 16, 6, 3),
                                   "It has 6 channels: the encoder takes only one or two."},
                    ApeRefusalCase{"OfNoFrames", ApeOf(3990, 16, 2, 0),
                                   "It holds no audio: there is nothing in it to convert."}),
    [](const testing::TestParamInfo<ApeRefusalCase> &info) { return info.param.name; });

TEST(LosslessOriginalLength, OfAMonkeysAudioFileIsEveryFramesSamples) {
  testaudio::MonkeysAudio ape = ApeOf(3990, 24, 1, 3);
  ape.rate = 48000;
  ByteSource file = ByteSource::OfText(ape.Bytes());
  const OriginalLength length = ReadOriginalLength("ape", file);
  EXPECT_EQ(length.samples.value_or(0), 2u * 73728 + 15040);
  EXPECT_EQ(length.sampleRate, 48000);
  EXPECT_EQ(length.channels, 1);
  EXPECT_EQ(length.bitsPerSample, 24);
  EXPECT_FALSE(length.lossy);
  EXPECT_EQ(length.toleratedSamples, 0u);
  EXPECT_EQ(length.refused, "");
}

// Behind two ID3v2 tags, FLAC's decoder does not find it: it is kept, with
// the reason, before any program runs.
TEST(LosslessOriginalLength, OfAFlacThatFlacsDecoderCannotOpenIsARefusal) {
  const std::string tag = testaudio::Id3v2(3, std::string(20, '\0'));
  ByteSource flac = ByteSource::OfText(tag + tag + Fixture("plain.flac"));
  const OriginalLength length = ReadOriginalLength("flac", flac);
  EXPECT_THAT(length.refused, HasSubstr("More than one ID3v2 tag lies in front of its audio"));
  ByteSource mp3 = ByteSource::OfText(testaudio::Mp3(2, 2));
  EXPECT_EQ(CheckConvertedAudio("flac", length, mp3).verdict, AudioVerdict::Incomplete);
}

// ---- The WAV that the FLAC decoder wrote, to the sample.

struct DecodedCase {
  const char *name;
  std::string wav;
  std::optional<std::uint64_t> expected;
  int channels;
  long rate;
  AudioVerdict verdict;
  const char *reason;
};
void PrintTo(const DecodedCase &c, std::ostream *os) {
  *os << c.name;
}

class DecodedWav : public testing::TestWithParam<DecodedCase> {};

TEST_P(DecodedWav, IsWholeOnlyWithEverySampleTheFlacCounts) {
  const DecodedCase &c = GetParam();
  ByteSource wav = ByteSource::OfText(c.wav);
  const DecodedWavCheck check = CheckDecodedWav(wav, c.expected, c.channels, c.rate);
  EXPECT_EQ(check.verdict, c.verdict) << check.reason;
  EXPECT_THAT(check.reason, HasSubstr(c.reason));
  if (c.verdict == AudioVerdict::Whole) {
    EXPECT_TRUE(check.reason.empty());
    EXPECT_DOUBLE_EQ(check.seconds, static_cast<double>(check.samples) / c.rate);
  }
}

// A 16-bit WAV of one sample frame more than its whole ones, with sizes that agree.
std::string WavEndingInPartOfASample() {
  std::string wav = testaudio::Wav(0.5, 8000, 2) + std::string(1, '\0');
  wav.replace(40, 4, testaudio::Le32(8000 * 2 + 1));
  return wav.replace(4, 4, testaudio::Le32(wav.size() - 8));
}

INSTANTIATE_TEST_SUITE_P(
    Wavs, DecodedWav,
    testing::Values(
        DecodedCase{"WholeAndAllThere", kDecoded, 960, 2, 96000, AudioVerdict::Whole, ""},
        DecodedCase{"OfAFlacThatDoesNotCountThem", kDecoded, std::nullopt, 2, 96000,
                    AudioVerdict::Whole, ""},
        DecodedCase{"OneSampleShort", kDecoded, 961, 2, 96000, AudioVerdict::Incomplete,
                    "It holds 960 samples of each channel, and the FLAC's header counts 961."},
        DecodedCase{"CutShort", kDecoded.substr(0, 3000), 960, 2, 96000, AudioVerdict::Incomplete,
                    "more than the file holds"},
        DecodedCase{"BytesAfterWhatItsRiffSizeSays", testaudio::Wav(0.5) + "junk", std::nullopt, 1,
                    8000, AudioVerdict::Incomplete, "Its RIFF size is not the file's size."},
        DecodedCase{"ADecoderThatNeverWroteTheSizes",
                    testaudio::Wav(0.5).replace(40, 4, std::string(4, '\0')), std::nullopt, 1, 8000,
                    AudioVerdict::Incomplete, "does not give the length"},
        DecodedCase{"OfOtherChannels", kDecoded, 960, 1, 96000, AudioVerdict::Incomplete,
                    "It holds 2 channels at 96000 Hz, the FLAC 1 at 96000 Hz."},
        DecodedCase{"OfAnotherRate", kDecoded, 960, 2, 48000, AudioVerdict::Incomplete,
                    "the FLAC 2 at 48000 Hz"},
        DecodedCase{"EndingInPartOfASample", WavEndingInPartOfASample(), std::nullopt, 2, 8000,
                    AudioVerdict::Incomplete, "part of a sample"},
        DecodedCase{"NotAWav", Fixture("plain.flac"), 2205, 2, 44100, AudioVerdict::Incomplete,
                    "not a RIFF/WAVE file"}),
    [](const testing::TestParamInfo<DecodedCase> &info) { return info.param.name; });

// ---- The result against the original.

// A WAV whose RIFF size says `more` bytes more (or fewer) than the file has.
std::string WavWithRiffSizeOff(double seconds, int more) {
  std::string wav = testaudio::Wav(seconds);
  const std::uint32_t said = static_cast<std::uint32_t>(wav.size() - 8 + more);
  for (int i = 0; i < 4; ++i)
    wav[4 + i] = static_cast<char>((said >> (8 * i)) & 0xFF);
  return wav;
}

struct CheckCase {
  const char *name;
  const char *sourceKind;
  std::string source, result;
  AudioVerdict verdict;
  const char *reason;
};
void PrintTo(const CheckCase &c, std::ostream *os) {
  *os << c.name;
}

class ResultCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(ResultCheck, TellsAWholeResultFromAnIncompleteOne) {
  const CheckCase &c = GetParam();
  ByteSource source = ByteSource::OfText(c.source), result = ByteSource::OfText(c.result);
  const AudioCheck check =
      CheckConvertedAudio(c.sourceKind, ReadOriginalLength(c.sourceKind, source), result);
  EXPECT_EQ(check.verdict, c.verdict);
  EXPECT_THAT(check.reason, HasSubstr(c.reason));
}

using testaudio::Mp3;
using testaudio::Wav;
// 28 frames of 36 ms: 1.008 s, which is 8064 samples at 8 kHz.
const double kSecondsOf28Frames = 1.008;
const double kOneSample = 1.0 / 8000;

INSTANTIATE_TEST_SUITE_P(
    Results, ResultCheck,
    testing::Values(
        CheckCase{"EncodedWithTheEncodersPadding", "wav", Wav(1.0), Mp3(30, 30),
                  AudioVerdict::Whole, ""},
        CheckCase{"EncodedFourFramesLonger", "wav", Wav(kSecondsOf28Frames), Mp3(32, 32),
                  AudioVerdict::Whole, ""},
        CheckCase{"EncodedFiveFramesLonger", "wav", Wav(kSecondsOf28Frames), Mp3(33, 33),
                  AudioVerdict::Incomplete, "It holds 1.19 s of audio, the original 1.01 s"},
        CheckCase{"EncoderKilledAtAFrameBoundary", "wav", Wav(60.0), Mp3(83),
                  AudioVerdict::Incomplete, "It holds 2.99 s of audio, the original 60.00 s"},
        CheckCase{"EncoderKilledMidFrame", "wav", Wav(1.0), Mp3(30, 30).substr(0, 432 * 20 + 100),
                  AudioVerdict::Incomplete, "cut short"},
        CheckCase{"FewerFramesThanItsInfoFrameCounts", "wav", Wav(1.0), Mp3(20, 30),
                  AudioVerdict::Incomplete, "Its header counts 30 frames, but it holds 20"},
        CheckCase{"NotAnMp3", "wav", Wav(1.0), Wav(1.0), AudioVerdict::Incomplete,
                  "no MPEG audio frames"},
        // A copy cut right after the frame that counts the others.
        CheckCase{"OnlyItsInfoFrame", "wav", Wav(1.0), Mp3(30, 30).substr(0, 432),
                  AudioVerdict::Incomplete,
                  "The converted file is not complete. Its Xing, Info or VBRI frame counts 30 "
                  "frames, and it holds none."},
        // A recording ended before its header was finished: the encoder
        // reads its audio to the end of the file, and is held to that.
        CheckCase{"EncodedFromARecordingThatClaimsMore", "wav", Wav(5.0).substr(0, 44 + 16000),
                  Mp3(30, 30), AudioVerdict::Whole, ""},
        CheckCase{"EncodedShortFromARecordingThatClaimsMore", "wav", Wav(5.0).substr(0, 44 + 16000),
                  Mp3(20, 20), AudioVerdict::Incomplete, "the original 1.00 s"},
        CheckCase{"EncodedFromARecordingThatSaysNoData", "wav", WavSaying(1.0, 0), Mp3(30, 30),
                  AudioVerdict::Whole, ""},
        CheckCase{"EncodedFromARecordingOfUnknownLength", "wav", WavSaying(1.0, 0xFFFFFFFF),
                  Mp3(30, 30), AudioVerdict::Whole, ""},
        CheckCase{"EncodedLongFromARecordingOfUnknownLength", "wav", WavSaying(1.0, 0xFFFFFFFF),
                  Mp3(60, 60), AudioVerdict::Incomplete, "the original 1.00 s"},
        // Its samples are counted from its channels and bits, as the encoder
        // counts them: the byte rate and the block align are not read.
        CheckCase{"EncodedFromAWavWithoutAByteRate", "wav", WavWithByteRate(1.0, 0), Mp3(30),
                  AudioVerdict::Whole, ""},
        CheckCase{"EncodedFromAWavOfHalfItsByteRate", "wav", WavWithByteRate(1.0, 8000),
                  Mp3(30, 30), AudioVerdict::Whole, ""},
        CheckCase{"EncodedFromAWavOfTwiceItsBlockAlign", "wav", WavWithBlockAlign(1.0, 4),
                  Mp3(30, 30), AudioVerdict::Whole, ""},
        CheckCase{"EncodedShortFromAWavOfHalfItsByteRate", "wav", WavWithByteRate(1.0, 8000),
                  Mp3(20, 20), AudioVerdict::Incomplete, "the original 1.00 s"},
        CheckCase{"DecodedToTheSameLength", "mp3", Mp3(30, 30), Wav(1.08), AudioVerdict::Whole, ""},
        CheckCase{"DecodedFourFramesShorter", "mp3", Mp3(32, 32), Wav(kSecondsOf28Frames),
                  AudioVerdict::Whole, ""},
        CheckCase{"DecodedFourFramesAndASampleShorter", "mp3", Mp3(32, 32),
                  Wav(kSecondsOf28Frames - kOneSample), AudioVerdict::Incomplete,
                  "the original 1.15 s"},
        CheckCase{"DecodedOntoAFullDisk", "mp3", Mp3(333, 333), Wav(12.0).substr(0, 12000),
                  AudioVerdict::Incomplete, "more than the file holds"},
        // Audio of the right length, in a file of another size than its
        // RIFF header gives: not a WAV the decoder finished.
        CheckCase{"DecodedWithARiffSizeShortOfTheFile", "mp3", Mp3(30, 30),
                  WavWithRiffSizeOff(1.08, -2), AudioVerdict::Incomplete,
                  "Its RIFF size is not the file's size."},
        CheckCase{"DecodedWithARiffSizeBeyondTheFile", "mp3", Mp3(30, 30),
                  WavWithRiffSizeOff(1.08, 100), AudioVerdict::Incomplete,
                  "Its RIFF size is not the file's size."},
        CheckCase{"DecodedFromAnUntaggedStream", "mp3", Mp3(30), Wav(1.08), AudioVerdict::Whole,
                  ""},
        CheckCase{"DecodedFromAFileWithoutFrames", "mp3", std::string(5000, 'Z'), Wav(1.0),
                  AudioVerdict::Unchecked, "no MPEG audio frames"}),
    [](const testing::TestParamInfo<CheckCase> &info) { return info.param.name; });

// FLAC and AIFF originals: their MP3s are checked as a WAV's are.
// Frames of 36 ms: 0.05 s and 0.02 s are within the four frames of the
// encoder's delay and padding of two and one frames, not of six.
INSTANTIATE_TEST_SUITE_P(
    LosslessResults, ResultCheck,
    testing::Values(
        CheckCase{"FlacEncoded", "flac", Fixture("plain.flac"), Mp3(2, 2), AudioVerdict::Whole, ""},
        CheckCase{"FlacEncodedTooLong", "flac", Fixture("plain.flac"), Mp3(6, 6),
                  AudioVerdict::Incomplete, "It holds 0.22 s of audio, the original 0.05 s"},
        CheckCase{"FlacEncoderKilled", "flac", Fixture("hires-24-96k.flac"),
                  Mp3(2, 2).substr(0, 500), AudioVerdict::Incomplete, "cut short"},
        CheckCase{"FlacWithATagInFront", "flac", Fixture("id3-in-front.flac"), Mp3(2, 2),
                  AudioVerdict::Whole, ""},
        // Unless the conversion gives it the decoded WAV's length.
        CheckCase{"FlacOfUnknownLength", "flac", Fixture("unknown-length.flac"), Mp3(2, 2),
                  AudioVerdict::Unchecked, "does not give the length"},
        CheckCase{"AiffEncoded", "aiff", Fixture("pcm.aiff"), Mp3(1, 1), AudioVerdict::Whole, ""},
        CheckCase{"AiffCEncoded", "aiff", Fixture("sowt.aifc"), Mp3(1, 1), AudioVerdict::Whole, ""},
        CheckCase{"AiffEncodedTooLong", "aiff", Fixture("none.aifc"), Mp3(6, 6),
                  AudioVerdict::Incomplete, "the original 0.02 s"},
        // LAME stops at COMM's count: the audio after it would be lost.
        CheckCase{"AiffHoldingMoreThanItsCommCounts", "aiff",
                  testaudio::Aiff(testaudio::Comm(2, 0) + testaudio::Ssnd(44100 * 4, 0)), Mp3(1, 1),
                  AudioVerdict::Incomplete, "the original 1.00 s"},
        CheckCase{"AiffCompressedOtherwise", "aiff", Fixture("ulaw.aifc"), Mp3(1, 1),
                  AudioVerdict::Incomplete, "compressed as \"ulaw\""}),
    [](const testing::TestParamInfo<CheckCase> &info) { return info.param.name; });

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

// ---- An AAC of ADTS frames: its length as its frames count it, and what is
// kept before any program runs.

struct AdtsCase {
  const char *name;
  std::string file;
  const char *refused; // empty where it is converted
};
void PrintTo(const AdtsCase &c, std::ostream *os) {
  *os << c.name;
}

class AdtsLength : public testing::TestWithParam<AdtsCase> {};

TEST_P(AdtsLength, IsItsFramesOrItsReasonToBeKept) {
  const AdtsCase &c = GetParam();
  ByteSource file = ByteSource::OfText(c.file);
  const OriginalLength length = ReadOriginalLength("aac", file);
  EXPECT_EQ(length.refused.substr(0, std::string(c.refused).size()), c.refused);
  EXPECT_EQ(length.refused.empty(), *c.refused == '\0') << length.refused;
  EXPECT_TRUE(length.lossy);
  EXPECT_TRUE(length.rateMayDouble);
  EXPECT_EQ(length.toleratedSamples, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AdtsLength,
    testing::Values(AdtsCase{"Stereo", Fixture("aac-44k-stereo.aac"), ""},
                    AdtsCase{"AfterAnId3v2Tag", Fixture("id3v2.aac"), ""},
                    AdtsCase{"CutInItsLastFrame", Fixture("cut-frame.aac"),
                             "It is damaged or incomplete. Its last ADTS frame is cut short"},
                    AdtsCase{"FramesThatStop", Fixture("frames-stop.aac"),
                             "It is damaged or incomplete. Byte 464 does not start an ADTS frame."},
                    AdtsCase{"Text", Fixture("text.aac"),
                             "It is not an AAC file. It holds no ADTS frames."},
                    AdtsCase{"AnMp3", Fixture("mono-48k.mp3"),
                             "It is not an AAC file. It holds no ADTS frames."},
                    AdtsCase{"ChannelsInTheFrames", testaudio::Adts(3, {4, 0}),
                             "Its frames' headers do not say how many channels it has"},
                    AdtsCase{"SixChannels", testaudio::Adts(3, {4, 6}),
                             "It has 6 channels: the encoder takes only one or two."},
                    AdtsCase{"SeveralBlocksInAFrame", testaudio::Adts(3, {4, 2, 2}),
                             "Its ADTS frames hold several blocks of audio each"}),
    [](const testing::TestParamInfo<AdtsCase> &info) { return info.param.name; });

TEST(AdtsLength, IsEveryRawDataBlocksSamplesAtTheHeadersRate) {
  ByteSource file = ByteSource::OfText(Fixture("aac-48k-mono.aac"));
  const OriginalLength length = LengthOfAdts(file);
  EXPECT_EQ(length.refused, "");
  ASSERT_TRUE(length.samples);
  EXPECT_EQ(*length.samples, 6144u);
  EXPECT_EQ(length.sampleRate, 48000);
  EXPECT_EQ(length.channels, 1);
  ASSERT_TRUE(length.seconds);
  EXPECT_DOUBLE_EQ(*length.seconds, 0.128);
}

// HE-AAC decodes to twice its header's rate and samples, and HE-AACv2 to
// two channels from one: only where the original may be such AAC, and only
// of twice the samples.
struct DoubledCase {
  const char *name;
  int channels;
  long rate;
  std::uint64_t samples;
  bool mayDouble;
  AudioVerdict verdict;
};
void PrintTo(const DoubledCase &c, std::ostream *os) {
  *os << c.name;
}

class DoubledRate : public testing::TestWithParam<DoubledCase> {};

TEST_P(DoubledRate, IsTakenOnlyOfTwiceTheSamples) {
  const DoubledCase &c = GetParam();
  ByteSource wav = ByteSource::OfText(
      testaudio::Wav(static_cast<double>(c.samples) / c.rate, c.rate, c.channels));
  // The header's: 1,000 samples of mono at 22.05 kHz.
  const DecodedWavCheck check = CheckDecodedWav(wav, 1000, 1, 22050, {"AAC", 0, c.mayDouble});
  EXPECT_EQ(check.verdict, c.verdict) << check.reason;
  if (c.verdict == AudioVerdict::Whole) {
    EXPECT_EQ(check.samples, c.samples);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wavs, DoubledRate,
    testing::Values(
        DoubledCase{"AtTheHeadersRate", 1, 22050, 1000, true, AudioVerdict::Whole},
        DoubledCase{"HeAac", 1, 44100, 2000, true, AudioVerdict::Whole},
        DoubledCase{"HeAacV2", 2, 44100, 2000, true, AudioVerdict::Whole},
        DoubledCase{"HeAacOfTheHeadersSamplesAlone", 1, 44100, 1000, true,
                    AudioVerdict::Incomplete},
        DoubledCase{"HeAacOfASampleMore", 1, 44100, 2001, true, AudioVerdict::Incomplete},
        DoubledCase{"TwoChannelsAtTheHeadersRate", 2, 22050, 1000, true, AudioVerdict::Incomplete},
        DoubledCase{"FourTimesTheRate", 1, 88200, 4000, true, AudioVerdict::Incomplete},
        DoubledCase{"WhereItMayNotDouble", 1, 44100, 2000, false, AudioVerdict::Incomplete}),
    [](const testing::TestParamInfo<DoubledCase> &info) { return info.param.name; });

// An M4A's AAC may be HE-AAC whose config says only LC; an ALAC is not.
TEST(Mp4Length, OfAacLcMayDecodeAtTwiceItsRate) {
  ByteSource aac = ByteSource::OfText(Fixture("aac-44k-stereo.m4a"));
  EXPECT_TRUE(LengthOfMp4(aac).rateMayDouble);
  ByteSource alac = ByteSource::OfText(Fixture("alac-16-44k-stereo.m4a"));
  EXPECT_FALSE(LengthOfMp4(alac).rateMayDouble);
}

} // namespace

namespace {

// ---- An MP3 cut short of what its Info frame counts, and sources of no audio.

// Frames of 36 ms each (Mp3()), decoded to 8 kHz WAVs of as long.
const double kFrame = 1152.0 / 32000;

TEST(CutMp3, IsHeldToWhatItHoldsAndSaidToBeCut) {
  ByteSource cut = ByteSource::OfText(testaudio::Mp3(10, 50));
  const OriginalLength length = LengthOfMp3(cut);
  ASSERT_TRUE(length.seconds);
  EXPECT_NEAR(*length.seconds, 10 * kFrame, 1e-9);
  EXPECT_EQ(length.cut, "It is cut short: its header says it holds 1.80 s of audio, and it holds "
                        "0.36 s. All that it holds was converted.");

  // As long as what it holds: converted, and kept for its own fault.
  ByteSource whole = ByteSource::OfText(testaudio::Wav(10 * kFrame));
  const AudioCheck check = CheckConvertedAudio("mp3", length, whole);
  EXPECT_EQ(check.verdict, AudioVerdict::OriginalCut);
  EXPECT_EQ(check.reason, length.cut);
  // Shorter than that: the conversion is not complete.
  ByteSource shorter = ByteSource::OfText(testaudio::Wav(2 * kFrame));
  EXPECT_EQ(CheckConvertedAudio("mp3", length, shorter).verdict, AudioVerdict::Incomplete);
}

TEST(CutMp3, IsNotOneThatHoldsAllItCounts) {
  for (const std::string &mp3 : {testaudio::Mp3(28, 28), testaudio::Mp3(28)}) {
    ByteSource file = ByteSource::OfText(mp3);
    const OriginalLength length = LengthOfMp3(file);
    EXPECT_EQ(length.cut, "");
    ByteSource wav = ByteSource::OfText(testaudio::Wav(28 * kFrame));
    EXPECT_EQ(CheckConvertedAudio("mp3", length, wav).verdict, AudioVerdict::Whole);
  }
}

// An MP3 whose frames are its encoder's delay alone decodes to no samples:
// said so, and the WAV is not taken; a long one that decoded to none is not
// complete.
TEST(NoAudio, OfAnMp3IsSaidWhateverTheWavHeaderSays) {
  ByteSource tiny = ByteSource::OfText(testaudio::Mp3(2, 2));
  const OriginalLength length = LengthOfMp3(tiny);
  for (const std::string &wav : {testaudio::Wav(0), WavSaying(0, 0)}) {
    ByteSource result = ByteSource::OfText(wav);
    const AudioCheck check = CheckConvertedAudio("mp3", length, result);
    EXPECT_EQ(check.verdict, AudioVerdict::Incomplete);
    EXPECT_EQ(check.reason, "It holds no audio: there is nothing in it to convert.");
  }
  ByteSource longer = ByteSource::OfText(testaudio::Mp3(28, 28));
  ByteSource none = ByteSource::OfText(testaudio::Wav(0));
  const AudioCheck check = CheckConvertedAudio("mp3", LengthOfMp3(longer), none);
  EXPECT_EQ(check.verdict, AudioVerdict::Incomplete);
  EXPECT_THAT(check.reason, HasSubstr("not complete"));
}

// What a decoder made of a FLAC that does not count its samples, or of an
// AAC of its priming alone: none, said as such.
TEST(NoAudio, OfADecodedWavIsSaidWhereNoneWasTooFew) {
  const std::string none = testaudio::Wav(0, 44100, 2);
  for (const std::optional<std::uint64_t> expected :
       {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(1024)}) {
    ByteSource wav = ByteSource::OfText(none);
    const DecodedWavCheck check = CheckDecodedWav(wav, expected, 2, 44100, {"M4A", 2048});
    EXPECT_EQ(check.verdict, AudioVerdict::Incomplete);
    EXPECT_EQ(check.reason, "It holds no audio: there is nothing in it to convert.");
  }
  // Fewer than the header counts is a decode that did not finish.
  ByteSource wav = ByteSource::OfText(none);
  const DecodedWavCheck check = CheckDecodedWav(wav, 44100, 2, 44100);
  EXPECT_THAT(check.reason, testing::StartsWith("What the decoder made of it is not complete."));
}

} // namespace

namespace {

// The encoder's MP3 with its LAME tag's delay and padding made `delay` and
// `padding`.
std::string CbrInfoWithDelayAndPadding(std::uint32_t delay, std::uint32_t padding) {
  std::string mp3 = testaudio::Fixture("cbr-info.mp3");
  const std::size_t lame = mp3.find("LAME");
  mp3[lame + 21] = static_cast<char>(delay >> 4);
  mp3[lame + 22] = static_cast<char>((delay & 0x0F) << 4 | padding >> 8);
  mp3[lame + 23] = static_cast<char>(padding & 0xFF);
  return mp3;
}

// Its 7 frames of 1,152 samples: 8,064.
TEST(NoAudio, OfAnMp3IsWhatItsLameTagSaysOfEveryFrame) {
  ByteSource asMade = ByteSource::OfText(testaudio::Fixture("cbr-info.mp3"));
  const Mp3Facts facts = ReadMp3Facts(asMade);
  ASSERT_TRUE(facts.delayAndPadding);
  EXPECT_GE(*facts.delayAndPadding, 576u);
  EXPECT_LT(*facts.delayAndPadding, 8064u);
  EXPECT_EQ(LengthOfMp3(asMade).refused, "");

  ByteSource allOfIt = ByteSource::OfText(CbrInfoWithDelayAndPadding(4095, 3969));
  EXPECT_EQ(LengthOfMp3(allOfIt).refused, "It holds no audio: there is nothing in it to convert.");
  ByteSource allButOne = ByteSource::OfText(CbrInfoWithDelayAndPadding(4095, 3968));
  EXPECT_EQ(LengthOfMp3(allButOne).refused, "");
  // Without a LAME tag nothing is known of it.
  ByteSource bare = ByteSource::OfText(testaudio::Mp3(2, 2));
  EXPECT_FALSE(ReadMp3Facts(bare).delayAndPadding);
}

} // namespace
