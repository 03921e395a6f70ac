/*
 * Checks how a UTF-8 path is turned into a name that a program reading ANSI command lines can
 * open, and what a whole run does where there is no such name. The first half calls the choosing
 * functions directly. The second half passes a command line to RunProgram and then reads the log
 * of calls, the files and the message boxes from the fake system. That fake is shared by all the
 * tests, so each fixture resets it first, and a test has to put its files, outputs and failures in
 * place before the run starts.
 */
#include "conversion/ProgramNames.h"
#include "FakeSystem.h"
#include "TestAudio.h"
#include "conversion/Conversions.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/FailureTexts.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;

// The name the encoder is given, with the fake's ANSI code page (ASCII and é)
// and its short names.

struct NameCase {
  const char *name;
  ProgramName (*choose)(const std::string &); // for a file written, or the one read
  // In UTF-8, unlike the expected name below, which is in the code page's bytes: é is c3 a9 here
  // and the single byte e9 there.
  std::string path;
  // Whether the fake's volume gives its files short names, as a Windows volume may be set not to.
  bool shortNames;
  ProgramName::Kind kind;
  // Empty where the kind is None, since there is then no name to hand over.
  std::string ansi;
};
void PrintTo(const NameCase &c, std::ostream *os) {
  *os << c.name;
}

// Serves both lists of cases below; the function under test is part of the case, so a name to
// write and a name to read go through the same checks.
class EncoderNames : public testing::TestWithParam<NameCase> {
protected:
  void SetUp() override { fake::Reset(); }
};

TEST_P(EncoderNames, AreExactOrShortOrNone) {
  const NameCase &c = GetParam();
  // The file is there before its name is asked for, because a short name belongs to a file on the
  // disk and cannot be worked out from the path alone.
  fake::PutFile(c.path, "audio");
  fake::Get().shortNames = c.shortNames;
  const ProgramName name = c.choose(c.path);
  EXPECT_EQ(name.kind, c.kind);
  EXPECT_EQ(name.ansi, c.ansi);
}

// The same character can end in a short name or in none: it depends on whether the volume has
// short names. Where an exact form exists it is expected even though short names are on, as in the
// first two cases.
INSTANTIATE_TEST_SUITE_P(
    Names, EncoderNames,
    testing::Values(NameCase{"Ascii", ProgramNameFor, "C:\\Music\\song.mp3", true,
                             ProgramName::Exact, "C:\\Music\\song.mp3"},
                    NameCase{"InTheCodePage", ProgramNameFor, "C:\\Caf\xc3\xa9.wav", true,
                             ProgramName::Exact, "C:\\Caf\xe9.wav"},
                    NameCase{"OutsideTheCodePage", ProgramNameFor, "C:\\x\\\xe6\x9b\xb2.wav", true,
                             ProgramName::ShortName, "c:\\x\\_~1.wav"},
                    // Never a best fit: U+FF41 is not a.
                    NameCase{"FullWidth", ProgramNameFor, "C:\\x\\\xef\xbd\x81.mp3", true,
                             ProgramName::ShortName, "c:\\x\\_~1.mp3"},
                    NameCase{"NoShortNames", ProgramNameFor, "C:\\x\\\xce\xa9.mp3", false,
                             ProgramName::None, ""}),
    [](const testing::TestParamInfo<NameCase> &info) { return info.param.name; });

// The name the encoder reads its original by: a short name only where the
// file's own name has an exact ANSI form, since LAME takes the last part of
// its input's name back to the long name.
INSTANTIATE_TEST_SUITE_P(
    InputNames, EncoderNames,
    testing::Values(NameCase{"Ascii", ProgramInputNameFor, "C:\\Music\\song.mp3", true,
                             ProgramName::Exact, "C:\\Music\\song.mp3"},
                    NameCase{"FolderOutsideTheCodePage", ProgramInputNameFor,
                             "C:\\\xe6\x9b\xb2\\song.mp3", true, ProgramName::ShortName,
                             "c:\\_~1\\song.mp3"},
                    NameCase{"NameOutsideTheCodePage", ProgramInputNameFor,
                             "C:\\x\\\xe6\x9b\xb2.wav", true, ProgramName::None, ""}),
    [](const testing::TestParamInfo<NameCase> &info) { return info.param.name; });

// Whole runs with such names.

class UnicodeRun : public testing::Test {
protected:
  void SetUp() override { fake::Reset(); }
  // Takes the command line as typed after the program's name, so a path with a blank needs its own
  // quotes. The text must be valid UTF-8, as the conversion's result is dereferenced unchecked.
  // Returns the run's exit code.
  int Drop(const std::string &text) {
    fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(text);
    return RunProgram();
  }
};

const char kHan[] = "\xe6\x9b\xb2"; // 曲

// The original's name has no exact ANSI form, so the encoder reads it through a link with an ASCII
// name. The output needs no link: the work file is reserved first, and its short name, c:\_~1.mp3,
// is what the encoder writes to.
TEST_F(UnicodeRun, ANameOutsideTheCodePageConvertsThroughAStandInAndAShortWorkName) {
  const std::string source = std::string("C:\\My Music\\") + kHan + ".wav";
  fake::PutFile(source, testaudio::Wav(1.0));
  fake::Get().encoderOutput = testaudio::Mp3(30, 30);

  EXPECT_EQ(Drop("\"" + source + "\""), ExitConverted);

  // Made of the volume and the file index that the fake gives the original, so the expected text
  // depends on how the fake numbers its files.
  const std::string standIn = "C:\\DropConvert-00000063-0000000000000001.wav";
  EXPECT_THAT(fake::Get().calls,
              testing::ElementsAre("link " + source + " -> " + standIn,
                                   std::string("reserve C:\\") + kHan + ".mp3",
                                   "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 "
                                   "-S \"" +
                                       standIn + "\" \"c:\\_~1.mp3\"",
                                   testing::HasSubstr("copy "), testing::HasSubstr("remove "),
                                   "remove " + standIn, "recycle " + source));
  EXPECT_FALSE(fake::Exists(standIn));
  EXPECT_EQ(fake::Contents(std::string("C:\\My Music\\") + kHan + ".mp3"), testaudio::Mp3(30, 30));
  EXPECT_FALSE(fake::Exists(source));
  EXPECT_FALSE(fake::Exists(std::string("C:\\") + kHan + ".mp3"));
  EXPECT_TRUE(fake::Get().boxes.empty());
}

// The stand-in is another name of the original: while it cannot be
// removed, the original is not moved, or the stand-in would be all that is
// left of it, in C:\ under the program's name.
// A FLAC's work WAV, which the encoder reads, is named as a stand-in is
// where its own name has no ANSI form: the encoder would not find it by its
// short name.
TEST_F(UnicodeRun, AFlacOutsideTheCodePageIsDecodedIntoAWorkWavOfAnAsciiName) {
  // Two names are needed here: a link through which the decoder reads the FLAC, and a work WAV
  // that the decoder writes and the encoder reads. Both are built from the original's identity and
  // differ in their extension.
  fake::PutDecoder();
  const std::string source = std::string("C:\\My Music\\") + kHan + ".flac";
  fake::PutFile(source, testaudio::Fixture("plain.flac"));
  // 0.05 s at 44100 Hz is 2205 samples, the length of the FLAC it stands for.
  fake::Get().decoderOutput = testaudio::Wav(0.05, 44100, 2); // its 2205 samples
  fake::Get().encoderOutput = testaudio::Mp3(2, 2);

  EXPECT_EQ(Drop("\"" + source + "\""), ExitConverted);

  const std::string standIn = "C:\\DropConvert-00000063-0000000000000002.flac";
  const std::string workWav = "C:\\DropConvert-00000063-0000000000000002.wav";
  // Checks that these calls were made, not their order, and allows others between them.
  EXPECT_THAT(fake::Get().calls,
              testing::IsSupersetOf(
                  {"link " + source + " -> " + standIn, "reserve " + workWav,
                   "run C:\\lame-3.93\\flac.exe | C:\\lame-3.93\\flac.exe -d -s -f "
                   "--no-preserve-modtime -o \"" +
                       workWav + "\" \"" + standIn + "\"",
                   "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 -S \"" +
                       workWav + "\" \"c:\\_~1.mp3\""}));
  EXPECT_TRUE(fake::Exists(std::string("C:\\My Music\\") + kHan + ".mp3"));
  EXPECT_FALSE(fake::Exists(workWav));
  EXPECT_FALSE(fake::Exists(standIn));
}

// The failure comes late: the encoder has run and the converted file is in place. The run still
// counts as failed, and both the original and the converted file are kept.
TEST_F(UnicodeRun, AStandInThatCannotBeRemovedKeepsTheOriginal) {
  const std::string source = std::string("C:\\My Music\\") + kHan + ".wav";
  const std::string target = std::string("C:\\My Music\\") + kHan + ".mp3";
  const std::string standIn = "C:\\DropConvert-00000063-0000000000000001.wav";
  fake::PutFile(source, testaudio::Wav(1.0));
  fake::Get().encoderOutput = testaudio::Mp3(30, 30);
  fake::Get().failing = {"remove " + standIn};

  EXPECT_EQ(Drop("\"" + source + "\""), ExitFailed);

  ASSERT_TRUE(fake::Exists(source)) << "the original was moved";
  EXPECT_EQ(fake::Contents(source), testaudio::Wav(1.0));
  EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains("recycle " + source)));
  EXPECT_EQ(fake::Contents(target), testaudio::Mp3(30, 30));
  EXPECT_TRUE(fake::Exists(standIn));
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  const std::string box = fake::Get().boxes[0].text;
  EXPECT_THAT(box, HasSubstr("could not remove the encoder's stand-in"));
  EXPECT_THAT(box, HasSubstr("File: " + standIn));
  EXPECT_THAT(box, HasSubstr("The converted file is at " + target +
                             ". Your original file was kept: " + source + "."));
  // Its record stays, for a later run to remove it.
  EXPECT_EQ(fake::RecordNames().size(), 1u);
}

// Under a best fit, U+FF41 would become a plain a: the encoder would then read a.mp3, another
// file, and its result would be named a.wav. Both are checked.
TEST_F(UnicodeRun, AFullWidthNameNeverTouchesTheAsciiFileBesideIt) {
  fake::PutFile("C:\\x\\a.mp3", "the other file");
  fake::PutFile("C:\\x\\\xef\xbd\x81.mp3", testaudio::Mp3(28, 28));
  fake::Get().encoderOutput = testaudio::Wav(1.008);

  EXPECT_EQ(Drop("C:\\x\\\xef\xbd\x81.mp3"), ExitConverted);

  EXPECT_EQ(fake::Contents("C:\\x\\a.mp3"), "the other file");
  EXPECT_FALSE(fake::Exists("C:\\x\\a.wav"));
  EXPECT_TRUE(fake::Exists("C:\\x\\\xef\xbd\x81.wav"));
}

// Refused on the dropped file's own name, before a link or a work file is made, which is why the
// disk holds the same two files afterwards.
TEST_F(UnicodeRun, WithoutShortNamesSuchAFileIsRefusedAndNothingIsLeft) {
  fake::Get().shortNames = false;
  const std::string source = std::string("C:\\x\\") + kHan + ".wav";
  fake::PutFile(source, testaudio::Wav(1.0));

  EXPECT_EQ(Drop(source), ExitFailed);

  // Has to be an ASSERT: the next lines index the first box, which would not exist had none been
  // shown.
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("could not read the dropped file's name"));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("ANSI code page"));
  EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains(HasSubstr("run "))));
  EXPECT_EQ(fake::Get().files.size(), 2u) << "only the original and the encoder are on the disk";
  EXPECT_EQ(fake::Contents(source), testaudio::Wav(1.0));
}

TEST_F(UnicodeRun, AStandInThatCannotBeMadeChangesNothing) {
  const std::string source = std::string("C:\\x\\") + kHan + ".wav";
  fake::PutFile(source, testaudio::Wav(1.0));
  fake::Get().failing = {"link"};

  // The link is made before the work file is reserved, so a failure here has nothing to clean up.
  EXPECT_EQ(Drop(source), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("could not give the encoder a name it can read"));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Nothing was changed."));
  EXPECT_EQ(fake::Get().files.size(), 2u); // the original and the encoder
}

// The stand-in's name, as the run names it after the original's identity.
std::string StandInOf(const std::string &source) {
  const PathFacts facts = LookAtPath(source);
  return StandInFor(facts.identity.volume, facts.identity.index, "wav");
}

// A name that is taken is neither overwritten nor removed at the end; the run goes on to the name
// numbered 2, links there and removes that link when done.
TEST_F(UnicodeRun, AStandInNameAlreadyTakenIsPassedOverAndItsFileLeft) {
  const std::string source = std::string("C:\\x\\") + kHan + ".wav";
  fake::PutFile(source, testaudio::Wav(1.0));
  const std::string standIn = StandInOf(source);
  fake::PutFile(standIn, "a file that is not this run's");
  fake::Get().encoderOutput = testaudio::Mp3(30, 30);

  EXPECT_EQ(Drop(source), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              testing::Contains("link " + source + " -> " + NumberedName(standIn, 2)));
  EXPECT_EQ(fake::Contents(standIn), "a file that is not this run's");
  EXPECT_FALSE(fake::Exists(NumberedName(standIn, 2)));
  EXPECT_TRUE(fake::Exists(std::string("C:\\x\\") + kHan + ".mp3"));
}

TEST_F(UnicodeRun, WhenEveryNumberedStandInNameIsTakenNothingIsChanged) {
  const std::string source = std::string("C:\\x\\") + kHan + ".wav";
  fake::PutFile(source, testaudio::Wav(1.0));
  const std::string standIn = StandInOf(source);
  fake::PutFile(standIn, "taken");
  // Numbers start at 2, the plain name being the first, so kMostNumberedNames + 1 is the last one
  // to fill. Were the loop one short, the run would find a free name and convert.
  for (int n = 2; n <= kMostNumberedNames + 1; ++n)
    fake::PutFile(NumberedName(standIn, n), "taken");

  EXPECT_EQ(Drop(source), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("could not give the encoder a name it can read.\r\n\r\nFile: " + standIn +
                        "\r\nReason: " + kAllNamesTakenReason + "\r\n\r\n" + NamedFilesLeft()));
  EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains(HasSubstr("run "))));
  EXPECT_EQ(fake::Contents(standIn), "taken");
  EXPECT_EQ(fake::Contents(NumberedName(standIn, kMostNumberedNames + 1)), "taken");
  EXPECT_EQ(fake::Contents(source), testaudio::Wav(1.0));
}

// Gets past the check of the dropped file's name, so it is the reserved work file that turns out
// to have no name for the encoder. Unlike an earlier refusal, this one has a file to remove.
TEST_F(UnicodeRun, AWorkFileWithoutAnAnsiNameIsRemovedAndTheOriginalKept) {
  // The original has a short name; its work file, on a volume without them, has none.
  fake::Get().shortNames = false;
  const std::string source = std::string("C:\\x\\") + kHan + ".wav";
  fake::PutFile(source, testaudio::Wav(1.0));
  // Gives this one file a short name although the volume has none; the key is the resolved path,
  // not the path as written.
  fake::Get().shortNameOf[fake::Resolve(source)] = "c:\\x\\_~9.wav";

  EXPECT_EQ(Drop(source), ExitFailed);

  EXPECT_THAT(fake::Get().calls, testing::Not(testing::Contains(HasSubstr("run "))));
  EXPECT_FALSE(fake::Exists(std::string("C:\\") + kHan + ".mp3"));
  EXPECT_EQ(fake::Contents(source), testaudio::Wav(1.0));
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("ANSI code page"));
  // Its work file was removed, and is not named.
  EXPECT_THAT(fake::Get().boxes[0].text,
              testing::Not(HasSubstr(std::string("C:\\") + kHan + ".mp3")));
}

} // namespace
