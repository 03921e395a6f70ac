// Which encoder a drop is converted with: the user's own at
// C:\lame-3.93\lame.exe first, else the one beside the program, else a box
// that says where it looked.
#include "conversion/EncoderPlace.h"
#include "FakeSystem.h"
#include "TestAudio.h"
#include "conversion/EncoderNames.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/FailureTexts.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const char kSource[] = "C:\\Music\\take1.wav";
const char kFiles[] = " -h -b 96 -S \"C:\\Music\\take1.wav\" \"C:\\take1.mp3\"";

struct PlaceCase {
  const char *name;
  bool usersEncoder; // a file at C:\lame-3.93\lame.exe
  bool folderThere;  // a folder of that name in its place
  const char *programFile;
  bool besideEncoder; // lame.exe in the program's folder
  bool shortNames;
  const char *run; // the encoder's start, as the fake logs it; "" for none
};
void PrintTo(const PlaceCase &c, std::ostream *os) {
  *os << c.name;
}

class EncoderPlaceChosen : public testing::TestWithParam<PlaceCase> {
protected:
  void SetUp() override {
    fake::Reset();
    const PlaceCase &c = GetParam();
    if (!c.usersEncoder) {
      ASSERT_TRUE(RemoveFile(kUsersEncoder).ok);
    }
    if (c.folderThere)
      fake::PutFolder(kUsersEncoder);
    fake::Get().programFile = c.programFile;
    if (c.besideEncoder)
      fake::PutFile(GetFolderOf(c.programFile) + "lame.exe", "");
    fake::Get().shortNames = c.shortNames;
    fake::PutFile(kSource, testaudio::Wav(1.0));
    fake::Get().encoderOutput = testaudio::Mp3(30, 30);
    fake::Get().calls.clear();
  }
  static std::string GetFolderOf(const std::string &path) {
    return path.substr(0, path.rfind('\\') + 1);
  }
  static int DropTake() {
    fake::Get().commandLine =
        u"\"" + *Utf16FromUtf8(fake::Get().programFile) + u"\" \"C:\\Music\\take1.wav\"";
    return RunProgram();
  }
};

TEST_P(EncoderPlaceChosen, RunsTheOneFoundFirst) {
  const PlaceCase &c = GetParam();

  EXPECT_EQ(DropTake(), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              ElementsAre("reserve C:\\take1.mp3", std::string(c.run) + kFiles, HasSubstr("copy "),
                          HasSubstr("remove "), HasSubstr("recycle ")));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, EncoderPlaceChosen,
    testing::Values(
        PlaceCase{"TheUsersOwnFirst", true, false,
                  "C:\\Program Files\\DropConvert\\DropConvert.exe", true, true,
                  "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe"},
        PlaceCase{"TheUsersOwnWithoutOneBeside", true, false, "C:\\Tools\\DropConvert.exe", false,
                  true, "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe"},
        PlaceCase{"BesideTheProgramQuotedForItsBlanks", false, false,
                  "C:\\Program Files (x86)\\DropConvert\\DropConvert.exe", true, true,
                  "run C:\\Program Files (x86)\\DropConvert\\lame.exe | \"C:\\Program Files "
                  "(x86)\\DropConvert\\lame.exe\""},
        PlaceCase{"BesideTheProgramWhereAFolderHasTheUsersName", false, true,
                  "D:\\DropConvert\\DropConvert.exe", true, true,
                  "run D:\\DropConvert\\lame.exe | D:\\DropConvert\\lame.exe"},
        PlaceCase{"BesideTheProgramByItsShortName", false, false,
                  "C:\\Users\\me\\\xE6\x9B\xB2\\DropConvert.exe", true, true,
                  "run c:\\users\\me\\_~1\\lame.exe | c:\\users\\me\\_~1\\lame.exe"}),
    [](const testing::TestParamInfo<PlaceCase> &info) { return info.param.name; });

class NoEncoder : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    ASSERT_TRUE(RemoveFile(kUsersEncoder).ok);
    fake::Get().programFile = "C:\\Program Files (x86)\\DropConvert\\DropConvert.exe";
    fake::PutFile(kSource, testaudio::Wav(1.0));
    fake::Get().calls.clear();
  }
  static int Drop(const std::u16string &arguments) {
    fake::Get().commandLine =
        u"\"C:\\Program Files (x86)\\DropConvert\\DropConvert.exe\" " + arguments;
    return RunProgram();
  }
  static void ExpectNothingTouched() {
    EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains(HasSubstr("reserve "))));
    EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains(HasSubstr("run "))));
    EXPECT_EQ(fake::Contents(kSource), testaudio::Wav(1.0));
  }
};

TEST_F(NoEncoder, TheBoxSaysWhereItLookedAndNothingIsTouched) {
  EXPECT_EQ(Drop(u"\"C:\\Music\\take1.wav\""), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  const std::string box = fake::Get().boxes[0].text;
  EXPECT_EQ(fake::Get().boxes[0].icon, BoxIcon::Error);
  EXPECT_THAT(box, HasSubstr("could not find the encoder"));
  EXPECT_THAT(box, HasSubstr("C:\\lame-3.93\\lame.exe"));
  EXPECT_THAT(box, HasSubstr("C:\\Program Files (x86)\\DropConvert\\lame.exe"));
  EXPECT_THAT(box, HasSubstr("Nothing was changed."));
  ExpectNothingTouched();
}

// A folder's worth is not asked about when it cannot be converted at all.
TEST_F(NoEncoder, ALargeDropIsNotAskedAbout) {
  for (int i = 0; i < 1500; ++i)
    fake::PutFile("C:\\Many\\" + std::to_string(i) + ".wav", testaudio::Wav(0.1));

  EXPECT_EQ(Drop(u"\"C:\\Many\""), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_FALSE(fake::Get().boxes[0].question);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("could not find the encoder"));
  ExpectNothingTouched();
}

TEST_F(NoEncoder, ADropWithNothingToConvertStillGetsItsOwnBox) {
  fake::PutFile("C:\\Music\\notes.txt", "notes");

  EXPECT_EQ(Drop(u"\"C:\\Music\\notes.txt\""), ExitNotStarted);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_EQ(fake::Get().boxes[0].title, kSorryTitle);
}

TEST_F(NoEncoder, OneBesideANameTheEncoderCannotTakeIsNotStarted) {
  fake::Get().programFile = "C:\\Users\\me\\\xE6\x9B\xB2\\DropConvert.exe";
  fake::PutFile("C:\\Users\\me\\\xE6\x9B\xB2\\lame.exe", "");
  fake::Get().shortNames = false;

  EXPECT_EQ(Drop(u"\"C:\\Music\\take1.wav\""), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("C:\\Users\\me\\\xE6\x9B\xB2\\lame.exe"));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr(kNoAnsiNameReason));
  ExpectNothingTouched();
}

// An encoder that goes between the look and the start fails its file, and
// says which encoder it was.
TEST_F(NoEncoder, OneThatGoesBeforeItStartsFailsWithItsName) {
  fake::PutFile("C:\\Program Files (x86)\\DropConvert\\lame.exe", "");
  fake::Get().encoderStarts = false;

  EXPECT_EQ(Drop(u"\"C:\\Music\\take1.wav\""), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("could not start the encoder"));
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("File: C:\\Program Files (x86)\\DropConvert\\lame.exe"));
  EXPECT_EQ(fake::Contents(kSource), testaudio::Wav(1.0));
}

} // namespace
