// The real DropConvert.exe, under Wine, with the real encoder at
// C:\lame-3.93\lame.exe, converting real files on disk.
#include "EndToEnd.h"
#include "IconImages.h"
#include "VersionRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// Conversions, with the paths Explorer passes.

struct ConversionCase {
  const char *name;
  const char *folder; // below the test's folder
  const char *source;
  const char *result;
  bool quoted;
};
void PrintTo(const ConversionCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.source));
}

class Converts : public EndToEnd, public testing::WithParamInterface<ConversionCase> {};

TEST_P(Converts, ThePlaceOfTheSourceHoldsTheConvertedFile) {
  const ConversionCase &c = GetParam();
  const bool fromMp3 = fs::path(c.result).extension() == ".wav";
  const fs::path source =
      PutTone(Folder() / c.folder / c.source, fromMp3 ? "tone.mp3" : "tone.wav");
  const std::string path = InFolder(std::string(c.folder) + "\\" + c.source);

  const ProgramRun run = RunDropConvert(c.quoted ? Quoted(path) : path, OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path result = Folder() / c.folder / c.result;
  if (fromMp3)
    ExpectWavOfTone(result);
  else
    ExpectMp3OfTone(result);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_FALSE(fs::exists(DriveC() / c.result)) << "the work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(
    Drops, Converts,
    testing::Values(ConversionCase{"Mp3ToWav", "Music", "e2e_song.mp3", "e2e_song.wav", true},
                    ConversionCase{"WavToMp3", "Music", "e2e_take1.wav", "e2e_take1.mp3", true},
                    ConversionCase{"BlanksAndDots", "My Music.v2", "e2e my.song.mp3",
                                   "e2e my.song.wav", true},
                    ConversionCase{"Unquoted", "plain", "e2e_bare.wav", "e2e_bare.mp3", false},
                    ConversionCase{"UpperCaseMp3", "Music", "E2E_LOUD.MP3", "E2E_LOUD.wav", true},
                    ConversionCase{"MixedCaseWav", "Music", "E2e_Take.Wav", "E2e_Take.mp3", false}),
    [](const testing::TestParamInfo<ConversionCase> &info) { return info.param.name; });

TEST_F(EndToEnd, ConvertsAFileOnTheLinuxSideThroughDriveZ) {
  const fs::path folder = fs::path(Required("DROPCONVERT_E2E_DIR")) / "linux side";
  fs::remove_all(folder);
  const fs::path source = PutTone(folder / "e2e_z.wav", "tone.wav");

  const ProgramRun run = RunDropConvert(Quoted(WindowsPath(source.string())), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  ExpectMp3OfTone(folder / "e2e_z.mp3");
  EXPECT_FALSE(fs::exists(source));
}

// A name outside ASCII in Wine's ANSI code page here, 1252; names outside it
// are in UnicodeNamesTest.cpp.

TEST_F(EndToEnd, ANameInTheAnsiCodePageConverts) {
  const fs::path source = PutTone(Folder() / "e2e_caf\xc3\xa9.wav", "tone.wav");

  const ProgramRun run =
      RunDropConvert(Quoted(InFolder("e2e_caf\\u{E9}.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  ExpectMp3OfTone(Folder() / "e2e_caf\xc3\xa9.mp3");
  EXPECT_FALSE(fs::exists(source));
}

// The two fixed boxes.

// Each with its title, its icon (the box's flags), its words as the box
// holds them, within the screen (1024x768) with its OK button, and exit code 2.
struct FixedBoxCase {
  const char *name;
  const char *arguments; // {} is the test's folder, as Windows names it
  const char *title;
  const char *icon;
  const char *firstLines;
  const char *named; // the line under them, or ""
};
void PrintTo(const FixedBoxCase &c, std::ostream *os) {
  *os << c.name;
}

// The kinds' line names at least these, in this order, and their extensions.
void ExpectKindsTakenLine(const std::string &line) {
  EXPECT_THAT(line, testing::StartsWith("DropConvert converts MP3, WAV, FLAC, AIFF"));
  EXPECT_THAT(line, HasSubstr(" and "));
  EXPECT_THAT(line, HasSubstr(" files (.mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4"));
  EXPECT_THAT(line, testing::EndsWith(")."));
  EXPECT_THAT(line, HasSubstr("M4A"));
}

class FixedBox : public EndToEnd, public testing::WithParamInterface<FixedBoxCase> {};

TEST_P(FixedBox, SaysItsWordsWithWhatToDoOnTheScreenAndExits2) {
  Write(Folder() / "notes.txt", "my notes");
  fs::create_directories(Folder() / "Empty");
  Write(Folder() / "Empty" / "a.jpg", "a picture");
  const std::string longName(150, 'n');
  Write(Folder() / (longName + ".txt"), "long notes");
  std::string arguments = GetParam().arguments;
  for (std::size_t at; (at = arguments.find("{}")) != std::string::npos;)
    arguments.replace(at, 2, InFolder(""));
  for (std::size_t at; (at = arguments.find("{long}")) != std::string::npos;)
    arguments.replace(at, 6, longName);

  const ProgramRun run = RunDropConvert(arguments, OverwriteAnswer::No, "--place");
  ASSERT_EQ(run.dialogs.size(), 1u) << run.output;
  const Dialog &box = run.dialogs[0];
  EXPECT_EQ(box.title, GetParam().title);
  EXPECT_EQ(box.icon, GetParam().icon);
  const std::string named = GetParam().named;
  const std::string ways = std::string(GetParam().title) == "To Begin"
                               ? " Drop files or folders on its icon, or right-click them and "
                                 "choose Send To, DropConvert."
                               : "";
  const std::string above =
      std::string(GetParam().firstLines) + "\n\n" + (named.empty() ? "" : named + "\n\n");
  ASSERT_THAT(box.text, testing::StartsWith(above));
  ASSERT_THAT(box.text, testing::EndsWith(ways));
  ExpectKindsTakenLine(box.text.substr(above.size(), box.text.size() - above.size() - ways.size()));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(box.ok.Empty()) << run.output;
  EXPECT_TRUE(box.frame.Within(box.work)) << run.output;
  EXPECT_TRUE(box.ok.Within(box.work)) << run.output;
  EXPECT_EQ(Bytes(Folder() / "notes.txt"), "my notes");
}

const char kBegin[] = "Drag Mp3 or Wav Onto Me";
const char kSorry[] = "Non Supported FileType\nCheck ReadMe For Supported Files";

INSTANTIATE_TEST_SUITE_P(
    Boxes, FixedBox,
    testing::Values(
        FixedBoxCase{"NothingDropped", "", "To Begin", "no icon", kBegin, ""},
        FixedBoxCase{"AQualityAlone", "/mp3:V2", "To Begin", "no icon", kBegin, ""},
        FixedBoxCase{"AFileOfAnotherKind", "\"{}notes.txt\"", "Sorry,", "information icon", kSorry,
                     "notes.txt is not of a kind that DropConvert converts."},
        FixedBoxCase{"AFolderOfNothingToConvert", "\"{}Empty\"", "Sorry,", "information icon",
                     kSorry, "The folder Empty holds nothing to convert."},
        FixedBoxCase{
            "ALongName", "\"{}{long}.txt\"", "Sorry,", "information icon", kSorry,
            "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...nnnnnnnnnnnnnnnn.txt is not of a kind "
            "that DropConvert converts."}),
    [](const testing::TestParamInfo<FixedBoxCase> &info) { return info.param.name; });

// Failures: the error box, and every file as it was.

TEST_F(EndToEnd, WithoutTheEncoderTheSourceStays) {
  const fs::path encoder = DriveC() / "lame-3.93" / "lame.exe";
  const fs::path aside = DriveC() / "lame-3.93" / "lame.exe.aside";
  fs::rename(encoder, aside);
  const fs::path source = PutTone(Folder() / "e2e_noenc.wav", "tone.wav");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_noenc.wav")), OverwriteAnswer::No);
  fs::rename(aside, encoder);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "could not find the encoder"));
  // Where it looked: the user's place, and beside the program.
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("C:\\lame-3.93\\lame.exe"));
  const std::string program = WindowsPath(Required("DROPCONVERT_EXE"));
  EXPECT_THAT(run.dialogs[0].text,
              HasSubstr(program.substr(0, program.rfind('\\') + 1) + "lame.exe"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("Nothing was changed."));
  EXPECT_TRUE(SameBytes(source, Fixtures() / "tone.wav"));
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_noenc.mp3"));
  EXPECT_FALSE(fs::exists(Folder() / "e2e_noenc.mp3"));
}

TEST_F(EndToEnd, AFileTheEncoderRejectsStays) {
  const std::string garbage(20000, '\x5a');
  Write(Folder() / "e2e_bad.mp3", garbage);

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_bad.mp3")), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "Your original file was kept"));
  EXPECT_EQ(Bytes(Folder() / "e2e_bad.mp3"), garbage);
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_bad.wav"));
  EXPECT_FALSE(fs::exists(Folder() / "e2e_bad.wav"));
}

TEST_F(EndToEnd, AFileTheEncoderCannotTakeGetsTheEncodersOwnWords) {
  const fs::path source = Folder() / "e2e_six.wav";
  ASSERT_EQ(Shell("sox -q -n -r 44100 -c 6 -b 16 '" + source.string() + "' synth 1 sine 440"), 0);
  const std::string before = Bytes(source);

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_six.wav")), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(
      ExpectOneErrorBox(run, "Reason: The encoder said: Unsupported number of channels: 6"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("Your original file was kept"));
  EXPECT_EQ(Bytes(source), before);
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_six.mp3"));
}

TEST_F(EndToEnd, ARecordingWhoseHeaderWasNeverFinishedConverts) {
  // A recorder ended before it wrote the sizes: 0 in the RIFF and data headers.
  const fs::path source = PutTone(Folder() / "e2e_unfinished.wav", "tone.wav");
  std::string bytes = Bytes(source);
  ASSERT_EQ(bytes.substr(36, 4), "data");
  bytes.replace(4, 4, std::string(4, '\0'));
  bytes.replace(40, 4, std::string(4, '\0'));
  Write(source, bytes);

  const ProgramRun run =
      RunDropConvert(Quoted(InFolder("e2e_unfinished.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  ExpectMp3OfTone(Folder() / "e2e_unfinished.mp3");
  EXPECT_FALSE(fs::exists(source));
}

TEST_F(EndToEnd, AnOriginalThatAnotherProgramHoldsOpenIsKeptAndTheShellIsNotAsked) {
  const fs::path source = PutTone(Folder() / "e2e_playing.wav", "tone.wav");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_playing.wav")), OverwriteAnswer::No,
                                        "--hold '" + InFolder("e2e_playing.wav") + "'");

  EXPECT_THAT(run.output, HasSubstr("[hold] holding the file open"));
  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "Another program has it open"));
  EXPECT_THAT(run.dialogs[0].text,
              HasSubstr("Your original file is still at " + InFolder("e2e_playing.wav") +
                        ", and the converted file is at " + InFolder("e2e_playing.mp3") + "."));
  EXPECT_TRUE(SameBytes(source, Fixtures() / "tone.wav"));
  ExpectMp3OfTone(Folder() / "e2e_playing.mp3");
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_playing.mp3"));
}

TEST_F(EndToEnd, DecliningToReplaceAnExistingResultKeepsBoth) {
  const fs::path source = PutTone(Folder() / "e2e_keep.wav", "tone.wav");
  Write(Folder() / "e2e_keep.mp3", "an older conversion");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_keep.wav")), OverwriteAnswer::No);

  ASSERT_GE(run.dialogs.size(), 2u) << run.output;
  EXPECT_EQ(run.dialogs[0].kind, "question");
  EXPECT_EQ(run.dialogs[0].title, "Confirm file overwrite");
  EXPECT_EQ(run.dialogs[1].title, "DropConvert");
  EXPECT_THAT(run.dialogs[1].text, HasSubstr("was not replaced"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Bytes(Folder() / "e2e_keep.mp3"), "an older conversion");
  EXPECT_TRUE(SameBytes(source, Fixtures() / "tone.wav"));
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_keep.mp3"));
}

TEST_F(EndToEnd, AgreeingToReplaceAnExistingResultConverts) {
  const fs::path source = PutTone(Folder() / "e2e_replace.mp3", "tone.mp3");
  Write(Folder() / "e2e_replace.wav", "an older conversion");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_replace.mp3")), OverwriteAnswer::Yes);

  ASSERT_EQ(run.dialogs.size(), 1u) << run.output;
  EXPECT_EQ(run.dialogs[0].title, "Confirm file overwrite");
  EXPECT_EQ(run.exitCode, 0);
  ExpectWavOfTone(Folder() / "e2e_replace.wav");
  EXPECT_FALSE(fs::exists(source));
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_replace.wav"));
}

TEST_F(EndToEnd, AFileAlreadyAtTheWorkPathIsLeftAsItWasAndTheNextFreeNameServes) {
  const fs::path source = PutTone(Folder() / "e2e_busy.mp3", "tone.mp3");
  const fs::path work = DriveC() / "e2e_busy.wav";
  Write(work, "somebody else's file");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("e2e_busy.mp3")), OverwriteAnswer::No);
  const std::string workAfter = Bytes(work);
  fs::remove(work);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_EQ(workAfter, "somebody else's file");
  ExpectWavOfTone(Folder() / "e2e_busy.wav");
  EXPECT_FALSE(fs::exists(source));
  EXPECT_FALSE(fs::exists(DriveC() / "e2e_busy (2).wav"));
}

TEST_F(EndToEnd, ASourceInTheWorkFolderIsConvertedInPlace) {
  const fs::path source = PutTone(DriveC() / "e2e_root.wav", "tone.wav");

  const ProgramRun run = RunDropConvert(Quoted("C:\\e2e_root.wav"), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  ExpectMp3OfTone(DriveC() / "e2e_root.mp3");
  EXPECT_FALSE(fs::exists(source));
  fs::remove(DriveC() / "e2e_root.mp3");
}

// The executable itself.

TEST(Executable, IsA32BitWindowsGuiProgram) {
  const std::string exe = Required("DROPCONVERT_EXE");
  EXPECT_EQ(Shell("file -b '" + exe + "' | grep -q '^PE32 executable (GUI) Intel 80386'"), 0);
}

// Windows picks the image of each size it shows: 16 in lists, the title bar
// and Send To, 24 and 32 in Explorer, 48 and 256 in its larger views. The
// 32x32 one in 24-bit colour, as it always was.
TEST(Executable, HoldsItsIconAtEverySize) {
  const std::string exe = Required("DROPCONVERT_EXE");
  const std::string icon = Required("DROPCONVERT_E2E_DIR") + "/icon.ico";
  ASSERT_EQ(Shell("wrestool -x -t 14 '" + exe + "' > '" + icon + "'"), 0);
  EXPECT_EQ(ShellOutput("icotool -l '" + icon + "'"), kIconSizes);
}

// Drawn for 16 pixels, not shrunk to them: the note's stem is one column of
// pure white, the arrow's shaft a row of pure orange; a 32-pixel drawing
// shrunk to 16 blends both into the blue around them.
TEST(Executable, ItsIconIsSharpAt16Pixels) {
  const std::vector<IconImage> images = ReadIconImages(ShellOutput(
      "wrestool -x -t 14 " + ShellQuoted(Required("DROPCONVERT_EXE")) + " 2>/dev/null"));
  const auto small = std::find_if(images.begin(), images.end(),
                                  [](const IconImage &image) { return image.width == 16; });
  ASSERT_NE(small, images.end());
  ASSERT_FALSE(small->pixels.empty());
  const auto white = [](const Pixel &p) {
    return p.alpha == 255 && p.red >= 240 && p.green >= 240 && p.blue >= 240;
  };
  const auto orange = [](const Pixel &p) {
    return p.alpha == 255 && p.red >= 240 && p.green >= 130 && p.green <= 170 && p.blue <= 60;
  };
  // The longest run of `is` down a column (across a row): its length, and
  // where it lies.
  struct Run {
    int length = 0, x = 0, y = 0;
  };
  const auto longest = [&](bool down, auto is) {
    Run best;
    for (int line = 0; line < 16; ++line)
      for (int at = 0, length = 0; at < 16; ++at) {
        const int x = down ? line : at, y = down ? at : line;
        length = is(small->At(x, y)) ? length + 1 : 0;
        if (length > best.length)
          best = {length, x, y - (down ? length / 2 : 0)};
      }
    return best;
  };
  const Run stem = longest(true, white);
  EXPECT_GE(stem.length, 6);
  ASSERT_GT(stem.x, 0);
  ASSERT_LT(stem.x, 15);
  // One pixel wide, at its middle.
  EXPECT_FALSE(white(small->At(stem.x - 1, stem.y)));
  EXPECT_FALSE(white(small->At(stem.x + 1, stem.y)));
  EXPECT_GE(longest(false, orange).length, 3);
}

TEST(Executable, HoldsTheProjectsVersionForUsEnglishUnicode) {
  const VersionRecord record = ReadVersionRecord(Required("DROPCONVERT_EXE"));
  ASSERT_TRUE(record.read);
  const std::string &bytes = record.bytes;

  // VS_FIXEDFILEINFO: its signature, then the file and product versions.
  const std::string signature("\xbd\x04\xef\xfe", 4);
  const std::size_t fixed = bytes.find(signature);
  ASSERT_NE(fixed, std::string::npos);
  // Each is two words, the more significant first, each word little-endian:
  // major.minor, then patch.0.
  const auto word = [](int n) { return std::string{char(n & 0xff), char(n >> 8)}; };
  const std::string numbers = word(DROPCONVERT_VERSION_MINOR) + word(DROPCONVERT_VERSION_MAJOR) +
                              word(0) + word(DROPCONVERT_VERSION_PATCH);
  EXPECT_EQ(bytes.substr(fixed + 8, 8), numbers);  // file version
  EXPECT_EQ(bytes.substr(fixed + 16, 8), numbers); // product version

  EXPECT_EQ(record.table, "040904B0");
  EXPECT_EQ(record.Value("FileVersion"), DROPCONVERT_VERSION);
  EXPECT_EQ(record.Value("ProductVersion"), DROPCONVERT_VERSION);
  // The holders LICENSE names, as Explorer's Details page shows them.
  EXPECT_EQ(record.Value("LegalCopyright"), "Copyright (c) 2026 The DropConvert authors");
  // Translation: U.S. English (0x0409) with the Unicode code page (1200).
  EXPECT_NE(bytes.find(std::string("\x09\x04\xb0\x04", 4)), std::string::npos);
}

} // namespace
