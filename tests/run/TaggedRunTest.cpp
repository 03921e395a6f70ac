// Whole runs of tagged originals on the fake disk: the tag in the MP3 that
// takes a WAV's place, the original kept where its tags cannot be written
// or the decoded WAV is not whole, and the room the tag takes.
#include "FakeSystem.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "run/Program.h"
#include "run/Space.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using tagbytes::Chunk;
using tagbytes::Frame23;
using tagbytes::Latin1Text;
using tagbytes::Picture;
using tagbytes::WavWith;
using testaudio::Id3v2;
using testaudio::Le32;
using testing::HasSubstr;

// ---- Whole runs on the fake disk.

class TaggedRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::Get().encoderOutput = testaudio::Mp3(30, 30);
  }
  static int Drop(const std::string &text) {
    fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(text);
    return RunProgram();
  }
  const std::string tag_ = Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + Picture(600000));
};

TEST_F(TaggedRun, AWavsTagIsAtTheStartOfTheMp3ThatTakesItsPlace) {
  fake::PutFile("D:\\Music\\t.wav", WavWith(Chunk("id3 ", tag_)));

  EXPECT_EQ(Drop("D:\\Music\\t.wav"), ExitConverted);

  EXPECT_TRUE(fake::Get().boxes.empty());
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.mp3") == tag_ + testaudio::Mp3(30, 30));
  EXPECT_FALSE(fake::Exists("C:\\t.mp3"));
}

TEST_F(TaggedRun, TagsThatCannotBeWrittenKeepTheOriginalAndSaySo) {
  const std::string wav = WavWith(Chunk("id3 ", tag_));
  fake::PutFile("D:\\Music\\t.wav", wav);
  fake::Get().failing = {"write C:\\t.mp3"};

  EXPECT_EQ(Drop("D:\\Music\\t.wav"), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("could not write the original's tags into the converted file."));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Your original file was kept"));
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.wav") == wav);
  EXPECT_FALSE(fake::Exists("D:\\Music\\t.mp3"));
  EXPECT_FALSE(fake::Exists("C:\\t.mp3"));
}

// A decoder's WAV of the whole length, in a file of another size than its
// RIFF header gives: it gets no tags, and the check refuses it.
TEST_F(TaggedRun, ADecodedWavWhoseRiffSizeIsNotItsFilesKeepsTheOriginal) {
  const std::string mp3 = tag_ + testaudio::Mp3(30, 30);
  fake::PutFile("D:\\Music\\t.mp3", mp3);
  std::string wav = testaudio::Wav(1.08);
  wav.replace(4, 4, Le32(wav.size() - 8 + 100));
  fake::Get().encoderOutput = wav;

  EXPECT_EQ(Drop("D:\\Music\\t.mp3"), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Its RIFF size is not the file's size."));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Your original file was kept"));
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.mp3") == mp3);
  EXPECT_FALSE(fake::Exists("D:\\Music\\t.wav"));
  EXPECT_FALSE(fake::Exists("C:\\t.wav"));
}

TEST_F(TaggedRun, TheForecastCountsTheTag) {
  const std::string wav = WavWith(Chunk("id3 ", tag_));
  fake::PutFile("D:\\Music\\t.wav", wav);
  // Room for the audio's MP3 many times over, not for its picture.
  fake::Get().capacity["D:"] = wav.size() + kReserveBytes + 100000;

  EXPECT_EQ(Drop("D:\\Music\\t.wav"), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("it needs about 611 KB, and 100 KB are free."));
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.wav") == wav);
}

} // namespace
