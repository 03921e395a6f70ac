// Which encoder a drop is converted with: the user's own at
// C:\lame-3.93\lame.exe first, else the one beside the program, else a box
// that says where it looked.
#include "conversion/ProgramPlace.h"
#include "FakeSystem.h"
#include "TestAudio.h"
#include "conversion/ProgramNames.h"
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

// Runs the whole program, or its lookup of helper programs, against a fake system and pins where
// each helper is found. The encoder tests lay out files, set the command line and call RunProgram,
// then read the exit code, the boxes and the log of calls. The decoder tests ask FindProgram and
// FindDecoders directly and compare the place or the failure they return. All state lives in the
// one fake behind fake::Get(), so each test or its fixture resets that first and sets programFile
// before anything is looked up.
const char kSource[] = "C:\\Music\\take1.wav";
const char kFiles[] = " -h -b 96 -S \"C:\\Music\\take1.wav\" \"C:\\take1.mp3\"";

struct PlaceCase {
  const char *name;
  bool usersEncoder; // a file at C:\lame-3.93\lame.exe
  bool folderThere;  // a folder of that name in its place
  const char *programFile;
  bool besideEncoder; // lame.exe in the program's folder
  bool shortNames;
  // The file started stands left of the bar and is never quoted; right of it is the name that
  // opens the command line, in quotes where it has blanks.
  const char *run; // the encoder's start, as the fake logs it; "" for none
};
// GoogleTest finds this by argument lookup and names the case in a failure; without it the struct
// would be printed as raw bytes.
void PrintTo(const PlaceCase &c, std::ostream *os) {
  *os << c.name;
}

class EncoderPlaceChosen : public testing::TestWithParam<PlaceCase> {
protected:
  // Builds the disk a case describes. The order counts: the fake is reset first, and the log is
  // emptied last so that it holds the run's own calls alone.
  void SetUp() override {
    fake::Reset();
    const PlaceCase &c = GetParam();
    // A reset fake already has an encoder at the user's place, so a case without one must take it
    // away.
    if (!c.usersEncoder) {
      ASSERT_TRUE(RemoveFile(kUsersEncoder).ok);
    }
    // Put only after the file is gone, so that the folder is the one thing at that path.
    if (c.folderThere)
      fake::PutFolder(kUsersEncoder);
    fake::Get().programFile = c.programFile;
    if (c.besideEncoder)
      fake::PutFile(GetFolderOf(c.programFile) + "lame.exe", "");
    fake::Get().shortNames = c.shortNames;
    fake::PutFile(kSource, testaudio::Wav(1.0));
    fake::Get().encoderOutput = testaudio::Mp3(30, 30);
    // The test matches the log as a whole, so a call logged by the set-up would fail it.
    fake::Get().calls.clear();
  }
  // Keeps the last backslash, so a file name can be added directly: C:\Tools\DropConvert.exe has
  // it at index 8 and gives the nine characters C:\Tools\. A path without one gives an empty
  // string, as npos + 1 wraps to 0.
  static std::string GetFolderOf(const std::string &path) {
    return path.substr(0, path.rfind('\\') + 1);
  }
  // Starts the program as a drop of one file would. Its own path comes first, in quotes as it may
  // have blanks, and is turned from UTF-8 to UTF-16 because one case has a folder name outside
  // ASCII.
  static int DropTake() {
    fake::Get().commandLine =
        u"\"" + *Utf16FromUtf8(fake::Get().programFile) + u"\" \"C:\\Music\\take1.wav\"";
    return RunProgram();
  }
};

TEST_P(EncoderPlaceChosen, RunsTheOneFoundFirst) {
  const PlaceCase &c = GetParam();

  EXPECT_EQ(DropTake(), ExitConverted);

  // ElementsAre wants exactly these five calls in this order, so a second encoder start would fail
  // too. The source goes to the recycle bin last, once the result has been copied and the work
  // file removed.
  EXPECT_THAT(fake::Get().calls,
              ElementsAre("reserve C:\\take1.mp3", std::string(c.run) + kFiles, HasSubstr("copy "),
                          HasSubstr("remove "), HasSubstr("recycle ")));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
}

// In the first case both encoders exist, so it alone shows which place wins. A folder with the
// user's encoder's name is passed over, not taken for an encoder. In the last case the path has
// characters outside ASCII, and the short name is used on both sides of the bar. The lambda makes
// each case's name part of the test's name, so names must be unique and free of blanks.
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

// Starts with no encoder in either place; a test that wants one beside the program adds it itself.
class NoEncoder : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    ASSERT_TRUE(RemoveFile(kUsersEncoder).ok);
    fake::Get().programFile = "C:\\Program Files (x86)\\DropConvert\\DropConvert.exe";
    fake::PutFile(kSource, testaudio::Wav(1.0));
    fake::Get().calls.clear();
  }
  // Takes the arguments already quoted. The program's path here is fixed, even where a test
  // changes programFile: the folder searched follows programFile, not the command line.
  static int Drop(const std::u16string &arguments) {
    fake::Get().commandLine =
        u"\"C:\\Program Files (x86)\\DropConvert\\DropConvert.exe\" " + arguments;
    return RunProgram();
  }
  // No work file reserved, no encoder started, and the source's bytes as they were. The log is
  // searched for the first two, so it must not be cleared between the run and this check.
  static void ExpectNothingTouched() {
    EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains(HasSubstr("reserve "))));
    EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains(HasSubstr("run "))));
    EXPECT_EQ(fake::Contents(kSource), testaudio::Wav(1.0));
  }
};

TEST_F(NoEncoder, TheBoxSaysWhereItLookedAndNothingIsTouched) {
  EXPECT_EQ(Drop(u"\"C:\\Music\\take1.wav\""), ExitFailed);

  // An assertion and not an expectation: boxes[0] below would be read out of range if no box had
  // been shown.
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
  // The folder itself is dropped, so the program has to find the 1500 files, 0.wav to 1499.wav, by
  // itself.
  for (int i = 0; i < 1500; ++i)
    fake::PutFile("C:\\Many\\" + std::to_string(i) + ".wav", testaudio::Wav(0.1));

  EXPECT_EQ(Drop(u"\"C:\\Many\""), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  // With one box in all, and that one no question, the encoder must have been looked for before
  // the size of the drop was brought up.
  EXPECT_FALSE(fake::Get().boxes[0].question);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("could not find the encoder"));
  ExpectNothingTouched();
}

TEST_F(NoEncoder, ADropWithNothingToConvertStillGetsItsOwnBox) {
  fake::PutFile("C:\\Music\\notes.txt", "notes");

  // A missing encoder gives ExitFailed elsewhere. Here no file needs one, so the drop ends as not
  // started and the encoder is not mentioned.
  EXPECT_EQ(Drop(u"\"C:\\Music\\notes.txt\""), ExitNotStarted);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_EQ(fake::Get().boxes[0].title, kSorryTitle);
}

TEST_F(NoEncoder, OneBesideANameTheEncoderCannotTakeIsNotStarted) {
  // Replaces the folder from SetUp. The encoder is really there this time, but its path is not
  // ASCII.
  fake::Get().programFile = "C:\\Users\\me\\\xE6\x9B\xB2\\DropConvert.exe";
  fake::PutFile("C:\\Users\\me\\\xE6\x9B\xB2\\lame.exe", "");
  // Without a short name there is no other spelling of the path to start it by; with one, the same
  // folder works in the table above.
  fake::Get().shortNames = false;

  EXPECT_EQ(Drop(u"\"C:\\Music\\take1.wav\""), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("C:\\Users\\me\\\xE6\x9B\xB2\\lame.exe"));
  // The reason is the name and not a missing file, so the user is not sent looking for an encoder
  // that is there.
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr(kNoAnsiNameReason));
  ExpectNothingTouched();
}

// An encoder that goes between the look and the start fails its file, and
// says which encoder it was.
TEST_F(NoEncoder, OneThatGoesBeforeItStartsFailsWithItsName) {
  fake::PutFile("C:\\Program Files (x86)\\DropConvert\\lame.exe", "");
  // The file exists, so the lookup succeeds and only the start fails.
  fake::Get().encoderStarts = false;

  EXPECT_EQ(Drop(u"\"C:\\Music\\take1.wav\""), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("could not start the encoder"));
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("File: C:\\Program Files (x86)\\DropConvert\\lame.exe"));
  // Only the source is checked, as a work file's name is reserved before the encoder is started.
  EXPECT_EQ(fake::Contents(kSource), testaudio::Wav(1.0));
}

// FLAC's decoder is looked for as the encoder is: beside the user's
// lame.exe, else beside the program; where it is in neither place, each
// FLAC of the drop fails with where it was looked for.
struct DecoderPlaceCase {
  const char *name;
  bool usersDecoder; // C:\lame-3.93\flac.exe
  bool folderThere;  // a folder of that name in its place
  const char *programFile;
  bool besideDecoder; // flac.exe in the program's folder
  bool shortNames;
  // A null path marks a case that must find nothing, and the test then checks step and reason
  // instead.
  const char *path, *commandName; // where it was found, and how it is started
  const char *step;               // the failure where none was found
  std::string reason;
};
void PrintTo(const DecoderPlaceCase &c, std::ostream *os) {
  *os << c.name;
}

// Unlike the encoder's fixture this removes nothing: a reset fake has no decoder, so each case
// only adds what it needs.
class DecoderPlaceChosen : public testing::TestWithParam<DecoderPlaceCase> {
protected:
  void SetUp() override {
    fake::Reset();
    const DecoderPlaceCase &c = GetParam();
    if (c.usersDecoder)
      fake::PutDecoder();
    if (c.folderThere)
      fake::PutFolder(kUsersDecoder);
    fake::Get().programFile = c.programFile;
    const std::string program = c.programFile;
    const std::string folder = program.substr(0, program.rfind('\\') + 1);
    // The encoder beside the program is no decoder.
    fake::PutFile(folder + "lame.exe", "");
    if (c.besideDecoder)
      fake::PutFile(folder + "flac.exe", "");
    fake::Get().shortNames = c.shortNames;
  }
};

// Calls the lookup alone, without a run. A result holds either a place or a failure, and both
// sides are checked in each case.
TEST_P(DecoderPlaceChosen, IsTheOneFoundFirstOrSaysWhereItLooked) {
  const DecoderPlaceCase &c = GetParam();
  const FoundProgram found = FindProgram(ProgramKind::FlacDecoder, c.programFile);
  if (c.path != nullptr) {
    ASSERT_TRUE(found.place);
    EXPECT_FALSE(found.failure);
    EXPECT_EQ(found.place->path, c.path);
    // The path keeps the long spelling for people to read, while the command name may be quoted or
    // be the short form.
    EXPECT_EQ(found.place->CommandName(), c.commandName);
    return;
  }
  EXPECT_FALSE(found.place);
  ASSERT_TRUE(found.failure);
  EXPECT_EQ(found.failure->step, c.step);
  EXPECT_EQ(found.failure->reason, c.reason);
  // Holds for every failing case, also where a decoder was found but could not be named: the
  // user's own place is offered as the way out.
  EXPECT_THAT(found.failure->kept, HasSubstr("C:\\lame-3.93\\flac.exe."));
  EXPECT_THAT(found.failure->kept, testing::StartsWith("It was left as it was."));
}

// The last three cases find nothing. A folder in the user's place is mentioned in the reason,
// since the user may think the decoder is there. A decoder whose path cannot be passed on fails at
// the start step, not the find step.
INSTANTIATE_TEST_SUITE_P(
    Places, DecoderPlaceChosen,
    testing::Values(
        DecoderPlaceCase{"TheUsersOwnFirst", true, false,
                         "C:\\Program Files\\DropConvert\\DropConvert.exe", true, true,
                         "C:\\lame-3.93\\flac.exe", "C:\\lame-3.93\\flac.exe", nullptr, ""},
        DecoderPlaceCase{"TheUsersOwnWithoutOneBeside", true, false, "C:\\Tools\\DropConvert.exe",
                         false, true, "C:\\lame-3.93\\flac.exe", "C:\\lame-3.93\\flac.exe", nullptr,
                         ""},
        DecoderPlaceCase{"BesideTheProgramQuotedForItsBlanks", false, false,
                         "C:\\Program Files (x86)\\DropConvert\\DropConvert.exe", true, true,
                         "C:\\Program Files (x86)\\DropConvert\\flac.exe",
                         "\"C:\\Program Files (x86)\\DropConvert\\flac.exe\"", nullptr, ""},
        DecoderPlaceCase{"BesideTheProgramWhereAFolderHasTheUsersName", false, true,
                         "D:\\DropConvert\\DropConvert.exe", true, true,
                         "D:\\DropConvert\\flac.exe", "D:\\DropConvert\\flac.exe", nullptr, ""},
        DecoderPlaceCase{"BesideTheProgramByItsShortName", false, false,
                         "C:\\Users\\me\\\xE6\x9B\xB2\\DropConvert.exe", true, true,
                         "C:\\Users\\me\\\xE6\x9B\xB2\\flac.exe", "c:\\users\\me\\_~1\\flac.exe",
                         nullptr, ""},
        DecoderPlaceCase{"NoneAnywhere", false, false,
                         "C:\\Program Files (x86)\\DropConvert\\DropConvert.exe", false, true,
                         nullptr, nullptr, "find the FLAC decoder",
                         "It is neither at C:\\lame-3.93\\flac.exe nor beside DropConvert at "
                         "C:\\Program Files (x86)\\DropConvert\\flac.exe."},
        DecoderPlaceCase{"AFolderInTheUsersPlaceAndNoneBeside", false, true,
                         "D:\\DropConvert\\DropConvert.exe", false, true, nullptr, nullptr,
                         "find the FLAC decoder",
                         "It is neither at C:\\lame-3.93\\flac.exe (a folder or link of that "
                         "name is there, not the decoder) nor beside DropConvert at "
                         "D:\\DropConvert\\flac.exe."},
        DecoderPlaceCase{"BesideANameTheDecoderCannotTake", false, false,
                         "C:\\Users\\me\\\xE6\x9B\xB2\\DropConvert.exe", true, false, nullptr,
                         nullptr, "start the FLAC decoder", kNoAnsiNameReason}),
    [](const testing::TestParamInfo<DecoderPlaceCase> &info) { return info.param.name; });

// FFmpeg's decoder is looked for as FLAC's is, by its own name, and where
// there is none each file that needs it says so.
TEST(GeneralDecoderPlace, IsTheUsersElseTheOneBesideTheProgramElseSaysWhereItLooked) {
  // The three steps build on one another without a reset between: no decoder, one beside the
  // program, then the user's as well.
  fake::Reset();
  fake::Get().programFile = "C:\\Tools\\DropConvert.exe";
  const FoundProgram none = FindDecoders(fake::Get().programFile).general;
  ASSERT_TRUE(none.failure);
  EXPECT_FALSE(none.place);
  EXPECT_EQ(none.failure->step, "find the decoder");
  EXPECT_EQ(none.failure->reason, "It is neither at C:\\lame-3.93\\ffmpeg.exe nor beside "
                                  "DropConvert at C:\\Tools\\ffmpeg.exe.");
  EXPECT_EQ(none.failure->kept, "It was left as it was. Install DropConvert again, or put "
                                "FFmpeg's ffmpeg.exe at C:\\lame-3.93\\ffmpeg.exe.");

  fake::PutFile("C:\\Tools\\ffmpeg.exe", "");
  const FoundProgram beside = FindProgram(ProgramKind::GeneralDecoder, fake::Get().programFile);
  ASSERT_TRUE(beside.place);
  EXPECT_EQ(beside.place->path, "C:\\Tools\\ffmpeg.exe");

  // The one beside is still there, so this shows that the user's is preferred and not merely
  // found.
  fake::PutGeneralDecoder();
  const Decoders both = FindDecoders(fake::Get().programFile);
  ASSERT_TRUE(both.general.place);
  EXPECT_EQ(both.general.place->path, kUsersGeneralDecoder);
  // Addresses are compared, so For must return the members themselves and may neither copy nor
  // swap them.
  EXPECT_EQ(&both.For(ProgramKind::GeneralDecoder), &both.general);
  EXPECT_EQ(&both.For(ProgramKind::FlacDecoder), &both.flac);
}

} // namespace
