#include "audio/AudioHeaders.h"
#include "TestAudio.h"
#include "audio/AudioCheck.h"
#include "audio/Id3Places.h"
#include "tags/Id3v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using testing::HasSubstr;

std::string Fixture(const std::string &name) {
  std::ifstream in(std::string(DROPCONVERT_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A WAV of `seconds` whose header says `dataSize` bytes of audio (and a RIFF
// size to match), as a recorder that was ended early leaves it.
std::string WavSaying(double seconds, std::uint32_t dataSize) {
  std::string wav = testaudio::Wav(seconds);
  for (int i = 0; i < 4; ++i) {
    wav[40 + i] = static_cast<char>((dataSize >> (8 * i)) & 0xFF);
    wav[4 + i] = static_cast<char>(((dataSize + 36) >> (8 * i)) & 0xFF);
  }
  return wav;
}

// A WAV whose RIFF size says `more` bytes more (or fewer) than the file has.
std::string WavWithRiffSizeOff(double seconds, int more) {
  std::string wav = testaudio::Wav(seconds);
  const std::uint32_t said = static_cast<std::uint32_t>(wav.size() - 8 + more);
  for (int i = 0; i < 4; ++i)
    wav[4 + i] = static_cast<char>((said >> (8 * i)) & 0xFF);
  return wav;
}

// A WAV of `seconds` whose byte rate (at 28) or block align (at 32) is
// `said`, whatever the rest of its header says: the encoder reads neither.
std::string WavWithField(double seconds, std::size_t at, std::size_t bytes, std::uint32_t said) {
  std::string wav = testaudio::Wav(seconds);
  for (std::size_t i = 0; i < bytes; ++i)
    wav[at + i] = static_cast<char>((said >> (8 * i)) & 0xFF);
  return wav;
}
std::string WavWithByteRate(double seconds, std::uint32_t byteRate) {
  return WavWithField(seconds, 28, 4, byteRate);
}
std::string WavWithBlockAlign(double seconds, std::uint16_t blockAlign) {
  return WavWithField(seconds, 32, 2, blockAlign);
}

// Real WAV headers, from sox.

struct WavCase {
  const char *file;
  bool sizesAgree;
  int channels;
  long rate;
  double seconds; // 0: none can be believed
  const char *problem;
};
void PrintTo(const WavCase &c, std::ostream *os) {
  *os << c.file;
}

class WavHeaders : public testing::TestWithParam<WavCase> {};

TEST_P(WavHeaders, SayWhatTheFileHolds) {
  const WavCase &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const WavFacts wav = ReadWavFacts(file);
  EXPECT_TRUE(wav.found);
  EXPECT_TRUE(wav.pcm);
  EXPECT_EQ(wav.sizesAgree, c.sizesAgree);
  EXPECT_EQ(wav.channels, c.channels);
  EXPECT_EQ(wav.sampleRate, c.rate);
  EXPECT_EQ(wav.bitsPerSample, 16);
  if (c.seconds > 0) {
    ASSERT_TRUE(wav.seconds);
    EXPECT_NEAR(*wav.seconds, c.seconds, 1e-9);
  } else {
    EXPECT_FALSE(wav.seconds);
  }
  EXPECT_THAT(wav.problem, HasSubstr(c.problem));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WavHeaders,
                         testing::Values(WavCase{"pcm-44k-stereo.wav", true, 2, 44100, 0.05, ""},
                                         WavCase{"pcm-8k-mono.wav", true, 1, 8000, 0.1, ""},
                                         WavCase{"pcm-48k-stereo.wav", true, 2, 48000, 0.02, ""},
                                         // Claims about ten seconds in a file that holds 0.05 s.
                                         WavCase{"lying.wav", false, 2, 44100, 0,
                                                 "more than the file holds"}));

TEST(WavHeader, CutShortAfterItsHeaderIsNotOfAgreeingSizes) {
  // What a decoder that met a full disk leaves: a header for all of it, and
  // only the start of the audio.
  const std::string whole = testaudio::Wav(12.0);
  ByteSource cut = ByteSource::OfText(whole.substr(0, whole.size() / 16));
  const WavFacts wav = ReadWavFacts(cut);
  EXPECT_TRUE(wav.found);
  EXPECT_FALSE(wav.sizesAgree);
  EXPECT_FALSE(wav.seconds);
}

TEST(WavHeader, APlaceholderSizeIsToldFromARealOneAndTheAudioInTheFileCounted) {
  struct {
    std::string bytes;
    bool placeholder;
  } cases[] = {{WavSaying(0.5, 0), true},
               {WavSaying(0.5, 0xFFFFFFFF), true},
               {testaudio::Wav(5.0).substr(0, 44 + 8001), true}, // and half a sample
               {testaudio::Wav(0.5), false}};
  for (const auto &c : cases) {
    ByteSource file = ByteSource::OfText(c.bytes);
    const WavFacts wav = ReadWavFacts(file);
    EXPECT_EQ(wav.placeholderSize, c.placeholder) << c.bytes.size();
    EXPECT_EQ(wav.bytesInFile, 8000u) << c.bytes.size();
  }
}

// The encoder counts a WAV's samples as its data size over its channels
// times the bytes of a sample: the byte rate and the block align are not
// read, and one that disagrees with the rest changes no length.
TEST(WavHeader, ItsLengthIsCountedFromItsChannelsAndBits) {
  for (const std::string &bytes :
       {testaudio::Wav(1.0), WavWithByteRate(1.0, 8000), WavWithByteRate(1.0, 0),
        WavWithBlockAlign(1.0, 4), WavWithBlockAlign(1.0, 0)}) {
    ByteSource file = ByteSource::OfText(bytes);
    const WavFacts wav = ReadWavFacts(file);
    EXPECT_EQ(wav.frameBytes, 2);
    ASSERT_TRUE(wav.samples) << wav.problem;
    EXPECT_EQ(*wav.samples, 8000u);
    ASSERT_TRUE(wav.seconds);
    EXPECT_DOUBLE_EQ(*wav.seconds, 1.0);
    EXPECT_THAT(wav.problem, testing::IsEmpty());
  }
}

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

TEST(WavHeader, OtherFilesAreNotWav) {
  for (const std::string &bytes : {std::string(""), std::string("RIFF"), Fixture("cbr-info.mp3"),
                                   std::string("RIFF\x04\0\0\0WAVE", 12)}) {
    ByteSource file = ByteSource::OfText(bytes);
    EXPECT_FALSE(ReadWavFacts(file).found) << bytes.size();
  }
}

// Real MP3 headers, from the encoder itself.

struct Mp3Case {
  const char *file;
  bool complete;
  long rate;
  int channels;
  int samplesPerFrame;
  std::uint64_t frames;
  long taggedFrames; // -1: no Xing, Info or VBRI frame
  double seconds;
  const char *problem;
};
void PrintTo(const Mp3Case &c, std::ostream *os) {
  *os << c.file;
}

class Mp3Headers : public testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3Headers, SayWhatTheFileHolds) {
  const Mp3Case &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const Mp3Facts mp3 = ReadMp3Facts(file);
  EXPECT_TRUE(mp3.found);
  EXPECT_EQ(mp3.complete, c.complete);
  EXPECT_EQ(mp3.sampleRate, c.rate);
  EXPECT_EQ(mp3.channels, c.channels);
  EXPECT_EQ(mp3.samplesPerFrame, c.samplesPerFrame);
  EXPECT_EQ(mp3.frames, c.frames);
  if (c.taggedFrames < 0)
    EXPECT_FALSE(mp3.taggedFrames);
  else
    EXPECT_EQ(mp3.taggedFrames, std::optional<std::uint64_t>(c.taggedFrames));
  ASSERT_TRUE(mp3.seconds);
  EXPECT_NEAR(*mp3.seconds, c.seconds, 1e-4);
  EXPECT_THAT(mp3.problem, HasSubstr(c.problem));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Mp3Headers,
                         testing::Values(
                             // 0.2 s at 44.1 kHz, encoded at 96 kbit/s: 32 kHz, an Info frame.
                             Mp3Case{"cbr-info.mp3", true, 32000, 2, 1152, 7, 7, 0.252, ""},
                             Mp3Case{"vbr-xing.mp3", true, 44100, 2, 1152, 9, 9, 0.2351, ""},
                             Mp3Case{"mono-48k.mp3", true, 48000, 1, 1152, 10, 10, 0.24, ""},
                             Mp3Case{"mpeg2-no-tag.mp3", true, 22050, 1, 576, 10, -1, 0.2612, ""},
                             Mp3Case{"id3v2.mp3", true, 32000, 2, 1152, 7, 7, 0.252, ""},
                             // The length of a cut stream is still what its Info frame says.
                             Mp3Case{"cut-frame.mp3", false, 32000, 2, 1152, 6, 7, 0.252,
                                     "cut short"},
                             Mp3Case{"short-of-count.mp3", true, 32000, 2, 1152, 3, 7, 0.252, ""}));

// An Info frame that counts no frames, as an encoder ended before it wrote the
// count leaves it: the stream's length is not known, and the problem says why.
TEST(Mp3Header, AnInfoFrameThatCountsNoFramesGivesNoLength) {
  ByteSource file = ByteSource::OfText(testaudio::Mp3(10, 0));
  const Mp3Facts mp3 = ReadMp3Facts(file);
  EXPECT_TRUE(mp3.complete);
  EXPECT_EQ(mp3.frames, 10u);
  EXPECT_EQ(mp3.taggedFrames, std::optional<std::uint64_t>(0));
  EXPECT_FALSE(mp3.seconds);
  EXPECT_EQ(mp3.problem, "Its Xing, Info or VBRI frame counts no frames, and it holds 10.");
}

TEST(Mp3Header, AnId3v2TagIsPassedOver) {
  ByteSource file = ByteSource::OfText(Fixture("id3v2.mp3"));
  EXPECT_GT(ReadMp3Facts(file).firstFrameOffset, 10u);
}

// The tags before the audio, as each version of ID3v2 frames them: a footer
// only in 2.4, where its flag is set.
struct LeadingTagCase {
  const char *name;
  std::string tag;
};
void PrintTo(const LeadingTagCase &c, std::ostream *os) {
  *os << c.name;
}

class LeadingTags : public testing::TestWithParam<LeadingTagCase> {};

TEST_P(LeadingTags, ArePassedOverToTheFirstFrameAsTheTagReaderReadsThem) {
  const std::string &tag = GetParam().tag;
  ByteSource file = ByteSource::OfText(tag + testaudio::Mp3(30, 30));
  const Mp3Facts mp3 = ReadMp3Facts(file);
  EXPECT_EQ(mp3.firstFrameOffset, tag.size());
  EXPECT_TRUE(mp3.complete) << mp3.problem;
  std::uint64_t tagBytes = 0;
  while (const std::optional<Id3v2Tag> read = ReadId3v2At(file, tagBytes))
    tagBytes += read->bytes.size();
  EXPECT_EQ(tagBytes, tag.size()) << "what the tag reader carries";
}

const std::string kFrames(100, '\0'); // padding stands in for frames: only the size is read

INSTANTIATE_TEST_SUITE_P(
    Versions, LeadingTags,
    testing::Values(LeadingTagCase{"Version22", testaudio::Id3v2(2, kFrames)},
                    LeadingTagCase{"Version22WithTheFooterBit", testaudio::Id3v2(2, kFrames, 0x10)},
                    LeadingTagCase{"Version23", testaudio::Id3v2(3, kFrames)},
                    LeadingTagCase{"Version23WithTheFooterBit", testaudio::Id3v2(3, kFrames, 0x10)},
                    LeadingTagCase{"Version24", testaudio::Id3v2(4, kFrames)},
                    LeadingTagCase{"Version24WithItsFooter",
                                   testaudio::Id3v2(4, kFrames, 0x10) + "3DI" +
                                       testaudio::Id3v2(4, kFrames, 0x10).substr(3, 7)},
                    LeadingTagCase{"TwoTags",
                                   testaudio::Id3v2(3, kFrames) + testaudio::Id3v2(4, kFrames)}),
    [](const testing::TestParamInfo<LeadingTagCase> &info) { return info.param.name; });

TEST(Mp3Header, AHeaderWhoseSizeIsNotSyncsafeIsNoTagToEitherReader) {
  std::string tag = testaudio::Id3v2(3, kFrames);
  tag[8] = '\x80';
  ByteSource file = ByteSource::OfText(tag + testaudio::Mp3(30, 30));
  const Mp3Facts mp3 = ReadMp3Facts(file);
  EXPECT_EQ(mp3.firstFrameOffset, tag.size()) << "found past it, as bytes before the audio";
  EXPECT_FALSE(mp3.complete);
  EXPECT_THAT(mp3.problem, HasSubstr("does not start at its first byte"));
  EXPECT_FALSE(ReadId3v2At(file, 0));
}

// The ten bytes of an ID3v2 header or footer, and the whole tag they say.
struct Id3v2HeaderCase {
  const char *name;
  std::string bytes;
  std::uint64_t wholeBytes; // 0: not a header
};
void PrintTo(const Id3v2HeaderCase &c, std::ostream *os) {
  *os << c.name;
}
std::string HeaderBytes(const char *magic, int version, int revision, int flags,
                        std::uint64_t size = 100) {
  return magic + std::string(1, static_cast<char>(version)) + static_cast<char>(revision) +
         static_cast<char>(flags) + testaudio::Syncsafe(size);
}

class Id3v2Headers : public testing::TestWithParam<Id3v2HeaderCase> {};

TEST_P(Id3v2Headers, SayTheWholeTagByTheirVersionsRules) {
  const Id3v2HeaderCase &c = GetParam();
  const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
  const std::optional<Id3v2Header> header =
      c.bytes[0] == 'I' ? ParseId3v2Header(bytes) : ParseId3v2Footer(bytes);
  EXPECT_EQ(header ? header->WholeBytes() : 0, c.wholeBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Id3v2Headers,
    testing::Values(
        Id3v2HeaderCase{"Version22", HeaderBytes("ID3", 2, 0, 0), 110},
        Id3v2HeaderCase{"Version22WithTheFooterBit", HeaderBytes("ID3", 2, 0, 0x10), 110},
        Id3v2HeaderCase{"Version23WithTheFooterBit", HeaderBytes("ID3", 3, 0, 0x10), 110},
        Id3v2HeaderCase{"Version24", HeaderBytes("ID3", 4, 0, 0), 110},
        Id3v2HeaderCase{"Version24WithAFooter", HeaderBytes("ID3", 4, 0, 0x10), 120},
        Id3v2HeaderCase{"TheLargestSize", HeaderBytes("ID3", 3, 0, 0, (1 << 28) - 1),
                        10 + (1 << 28) - 1},
        Id3v2HeaderCase{"Version1", HeaderBytes("ID3", 1, 0, 0), 0},
        Id3v2HeaderCase{"Version5", HeaderBytes("ID3", 5, 0, 0), 0},
        Id3v2HeaderCase{"ARevisionOf255", HeaderBytes("ID3", 3, 0xFF, 0), 0},
        Id3v2HeaderCase{"ASizeThatIsNotSyncsafe", HeaderBytes("ID3", 3, 0, 0).replace(9, 1, "\x80"),
                        0},
        Id3v2HeaderCase{"NotID3", HeaderBytes("ID4", 3, 0, 0), 0},
        Id3v2HeaderCase{"AFooter", HeaderBytes("3DI", 4, 0, 0x10), 120},
        Id3v2HeaderCase{"AFooterWithoutItsFlag", HeaderBytes("3DI", 4, 0, 0), 0},
        Id3v2HeaderCase{"AFooterOfVersion23", HeaderBytes("3DI", 3, 0, 0x10), 0}),
    [](const testing::TestParamInfo<Id3v2HeaderCase> &info) { return info.param.name; });

TEST(Mp3Header, AnId3v1TagAtTheEndStillEndsAWholeStream) {
  ByteSource file = ByteSource::OfText(Fixture("cbr-info.mp3") + "TAG" + std::string(125, ' '));
  const Mp3Facts mp3 = ReadMp3Facts(file);
  EXPECT_TRUE(mp3.complete);
  EXPECT_EQ(mp3.frames, 7u);
}

TEST(Mp3Header, BytesInTheMiddleAreWalkedPastButTheStreamIsNotWhole) {
  const std::string mp3 = testaudio::Mp3(10);
  ByteSource file = ByteSource::OfText(mp3.substr(0, 432 * 4) + "junk" + mp3.substr(432 * 4));
  const Mp3Facts facts = ReadMp3Facts(file);
  EXPECT_FALSE(facts.complete);
  EXPECT_EQ(facts.frames, 10u);
  EXPECT_THAT(facts.problem, HasSubstr("does not start an MPEG frame"));
}

TEST(Mp3Header, OtherFilesAreNotMp3) {
  for (const std::string &bytes : {std::string(""), Fixture("pcm-8k-mono.wav"),
                                   std::string(20000, 'Z'), std::string("\xFF\xFB", 2)}) {
    ByteSource file = ByteSource::OfText(bytes);
    const Mp3Facts mp3 = ReadMp3Facts(file);
    EXPECT_FALSE(mp3.complete) << bytes.size();
    EXPECT_FALSE(mp3.seconds) << bytes.size();
  }
}

TEST(ByteSourceReads, SayWhyAReadFailed) {
  ByteSource file(100, [](std::uint64_t, char *, std::size_t, std::size_t &, std::string &why) {
    why = "The device is not ready.";
    return false;
  });
  EXPECT_FALSE(ReadMp3Facts(file).found);
  EXPECT_EQ(file.failure(), "The device is not ready.");
}

// The result against the original.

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

} // namespace
