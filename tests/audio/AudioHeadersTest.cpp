// What a WAV's or an MP3's own headers say of the audio it holds: real
// headers from sox and from the encoder, and headers put together here; the
// ID3v2 tags before an MP3's audio passed over as the tag reader reads them.
#include "audio/AudioHeaders.h"
#include "TestAudio.h"
#include "WavShapes.h"
#include "tags/Id3v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using wavshapes::Fixture;
using wavshapes::WavSaying;
using wavshapes::WavWithBlockAlign;
using wavshapes::WavWithByteRate;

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

} // namespace
