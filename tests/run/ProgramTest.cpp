/*
 * Drives the whole program against a fake Windows: a test puts files on a fake disk, sets what the
 * encoder and the shell will do, starts RunProgram with a command line, and then compares the exit
 * code, the log of calls, the boxes and what is left on the disk. The state behind fake::Get() is
 * shared by all the tests here, so the fixture resets it first, and a test arranges its failures
 * before it starts the run. The runs follow one path: open the original, reserve a work file in
 * C:\, encode, check, copy into place, remove the work file, recycle the original. The failure
 * tests break that path at one step each and hold the program to keeping the original.
 */
#include "run/Program.h"
#include "FakeSystem.h"
#include "TestAudio.h"
#include "conversion/Conversions.h"
#include "kinds/SourceKinds.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A run is logged as the program's path, a bar and the full command line, so this prefix pins
// both. It ends in a blank because the quoted source and work file follow it directly. The quality
// options stand here too, although decoding makes a WAV.
const char kDecode[] =
    "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe --decode -h -b 96 -S ";
const char kEncode[] = "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 -S ";

// A second of audio each way, as the encoder would make it.
const std::string kMp3 = testaudio::Mp3(28, 28); // 1.008 s
// The decoder's result is exactly as long as the 1.008 s of the MP3, so a run that succeeds shows
// nothing about how much difference is tolerated.
const std::string kWavOfMp3 = testaudio::Wav(1.008);
// One second is 8000 samples at 8 kHz, of two bytes each: 16,000 bytes of audio after a header of
// 44.
const std::string kWav = testaudio::Wav(1.0);
// At the 36 ms a frame that 28 frames in 1.008 s give, 30 frames last 1.08 s. That is 80 ms more
// than the second of kWav, and the check of the converted file has to accept such a surplus.
const std::string kMp3OfWav = testaudio::Mp3(30, 30);

// The base of every fixture here. It holds no state of its own: whatever a test sets or reads
// lives in the fake, which is why its helpers can be const and yet show what the run did.
class Run : public testing::Test {
protected:
  // Without the reset, files, logged calls and switched-on failures of an earlier test would reach
  // the next one. After it the disk holds one file, the encoder, but not FFmpeg's decoder, which a
  // test has to add itself.
  void SetUp() override { fake::Reset(); }

  // Runs the program as if started with `argument` after its name.
  int Drop(const std::string &argument) {
    // The argument goes in as it stands, so a case brings its own quotes, or leaves them out to
    // try an unquoted path. The conversion's result is dereferenced unchecked, so the argument
    // must be valid UTF-8; a test of broken text sets the command line itself. An empty argument
    // leaves only the program's name and a blank.
    fake::Get().commandLine = u"\"C:\\Program Files\\DropConvert.exe\" " + *Utf16FromUtf8(argument);
    return RunProgram();
  }

  // The calls stand in the order they were made, boxes included, each of those as "box" and its
  // title. That lets one ElementsAre prove both what happened and that nothing else of the logged
  // kinds did.
  const std::vector<std::string> &Calls() const { return fake::Get().calls; }
  const std::vector<fake::MessageBoxShown> &Boxes() const { return fake::Get().boxes; }

  // The one box shown, which must be the error box.
  std::string ErrorBoxText() const {
    // An ASSERT cannot be used in a function that returns a value, so the count is only expected,
    // and the empty case returns before back() would be called on an empty vector.
    EXPECT_EQ(Boxes().size(), 1u);
    if (Boxes().empty())
      return "";
    EXPECT_EQ(Boxes().back().title, "DropConvert");
    EXPECT_EQ(Boxes().back().icon, BoxIcon::Error);
    return Boxes().back().text;
  }
};

// Both directions, whole runs, with the exact command lines.

struct ConversionCase {
  std::string argument, source, commandLine, work, target;
};
// GoogleTest finds this overload through the type's namespace and prints a failing case with it;
// otherwise it would print the bytes of the struct.
void PrintTo(const ConversionCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.argument));
}

class Converts : public Run, public testing::WithParamInterface<ConversionCase> {};

TEST_P(Converts, ReplacesTheSourceWithTheConvertedFile) {
  const ConversionCase &c = GetParam();
  // The direction is read from the target, whose extension is in small letters in each case, while
  // the sources also end in ".MP3" and ".Wav". For C:\x\my.song.MP3 the target ends in ".wav", so
  // the original is an MP3 and the encoder is to hand back a WAV.
  const bool fromMp3 = c.target.substr(c.target.size() - 4) == ".wav";
  fake::PutFile(c.source, fromMp3 ? kMp3 : kWav);
  fake::Get().encoderOutput = fromMp3 ? kWavOfMp3 : kMp3OfWav;

  EXPECT_EQ(Drop(c.argument), ExitConverted);

  // The order is the point: the original is recycled last, after the copy is in place and the work
  // file is gone, so that a failure at any earlier step still finds it where it was.
  EXPECT_THAT(Calls(),
              ElementsAre("reserve " + c.work, c.commandLine, "copy " + c.work + " -> " + c.target,
                          "remove " + c.work, "recycle " + c.source));
  EXPECT_THAT(Boxes(), IsEmpty());
  EXPECT_EQ(fake::Contents(c.target), fake::Get().encoderOutput);
  EXPECT_FALSE(fake::Exists(c.source));
  EXPECT_FALSE(fake::Exists(c.work));
  // The bin is keyed by the full path, so the source has to be resolved first; the case "song.mp3"
  // is relative and would not be found as written. The bytes are compared as well, since the bin
  // must hold the original and not the converted file.
  EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(c.source)), fromMp3 ? kMp3 : kWav);
}

// Only the last extension is exchanged: my.song.MP3 becomes my.song.wav, and the dot in the folder
// "My Music.old" is left alone. The last case gives an MP3 quality with an MP3 dropped; the
// quality has no part in decoding, so the command line is the usual one.
INSTANTIATE_TEST_SUITE_P(
    Drops, Converts,
    testing::Values(
        ConversionCase{"\"C:\\Music\\song.mp3\"", "C:\\Music\\song.mp3",
                       kDecode + std::string("\"C:\\Music\\song.mp3\" \"C:\\song.wav\""),
                       "C:\\song.wav", "C:\\Music\\song.wav"},
        ConversionCase{"\"C:\\Music\\take1.wav\"", "C:\\Music\\take1.wav",
                       kEncode + std::string("\"C:\\Music\\take1.wav\" \"C:\\take1.mp3\""),
                       "C:\\take1.mp3", "C:\\Music\\take1.mp3"},
        // Explorer passes a path without blanks unquoted.
        ConversionCase{"C:\\Music\\song.mp3", "C:\\Music\\song.mp3",
                       kDecode + std::string("\"C:\\Music\\song.mp3\" \"C:\\song.wav\""),
                       "C:\\song.wav", "C:\\Music\\song.wav"},
        ConversionCase{"\"D:\\My Music.old\\Take.Wav\"", "D:\\My Music.old\\Take.Wav",
                       kEncode + std::string("\"D:\\My Music.old\\Take.Wav\" \"C:\\Take.mp3\""),
                       "C:\\Take.mp3", "D:\\My Music.old\\Take.mp3"},
        ConversionCase{"\"C:\\x\\my.song.MP3\"", "C:\\x\\my.song.MP3",
                       kDecode + std::string("\"C:\\x\\my.song.MP3\" \"C:\\my.song.wav\""),
                       "C:\\my.song.wav", "C:\\x\\my.song.wav"},
        ConversionCase{"\"song.mp3\"", "song.mp3",
                       kDecode + std::string("\"song.mp3\" \"C:\\song.wav\""), "C:\\song.wav",
                       "song.wav"},
        // A shortcut's own quality, before the file dropped onto it.
        ConversionCase{"/mp3:V2 \"C:\\Music\\take1.wav\"", "C:\\Music\\take1.wav",
                       "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -V 2 -S "
                       "\"C:\\Music\\take1.wav\" \"C:\\take1.mp3\"",
                       "C:\\take1.mp3", "C:\\Music\\take1.mp3"},
        ConversionCase{"/mp3:320 C:\\Music\\song.mp3", "C:\\Music\\song.mp3",
                       kDecode + std::string("\"C:\\Music\\song.mp3\" \"C:\\song.wav\""),
                       "C:\\song.wav", "C:\\Music\\song.wav"}));

// The two fixed boxes.

// Every kind's words, in the table's order, before its extensions.
void ExpectNamesEveryKind(const std::string &text) {
  // Each search starts where the words before it ended, so a kind that is named, but out of the
  // table's order, is not found and fails the test.
  std::size_t at = 0;
  for (const SourceKind &kind : SourceKinds()) {
    const std::size_t found = text.find(kind.words, at);
    ASSERT_NE(found, std::string::npos) << kind.words << " in " << text;
    at = found + std::string(kind.words).size();
  }
  // find gives the largest possible value when the words are absent, which this comparison would
  // let pass. Both callers have asserted the text's ending, with " files (" in it, before they
  // call.
  EXPECT_LE(at, text.find(" files (")) << text;
}

// The file put at C:\song.wav has the name a work file of song.mp3 would get. Nothing may be
// reserved or removed when there is no file to convert, so the box is the only call.
TEST_F(Run, WithoutAFileShowsHowToBeginAndTouchesNothing) {
  fake::PutFile("C:\\song.wav", "someone's file");
  EXPECT_EQ(Drop(""), ExitNotStarted);
  EXPECT_THAT(Calls(), ElementsAre("box To Begin"));
  const std::string text = Boxes()[0].text;
  const std::string ways = " Drop files or folders on its icon, or right-click them and choose "
                           "Send To, DropConvert.";
  // These are assertions because the search for the kinds that follows means something only in a
  // text of this shape.
  ASSERT_THAT(text, testing::StartsWith("Drag Mp3 or Wav Onto Me\r\n\r\nDropConvert converts "));
  ASSERT_THAT(text, testing::EndsWith(" files (" + KindsConverted() + ")." + ways));
  ExpectNamesEveryKind(text);
  EXPECT_EQ(Boxes()[0].icon, BoxIcon::None);
  EXPECT_EQ(fake::Get().files.size(), 2u); // the original and the encoder
}

// An option is not counted as a file, so a shortcut with a quality of its own, started by a double
// click, gets the same box as the bare program.
TEST_F(Run, AQualityWithoutAFileShowsHowToBegin) {
  EXPECT_EQ(Drop("/mp3:V2"), ExitNotStarted);
  EXPECT_THAT(Calls(), ElementsAre("box To Begin"));
}

// A quality that is not known stops the run even though the file beside it could be converted; it
// is not replaced by the usual quality. The box repeats the option as it was typed.
TEST_F(Run, AWrongOptionGetsItsBoxAndChangesNothing) {
  fake::PutFile("C:\\Music\\take1.wav", kWav);

  EXPECT_EQ(Drop("/mp3:V10 C:\\Music\\take1.wav"), ExitNotStarted);

  EXPECT_THAT(Calls(), ElementsAre("box DropConvert"));
  EXPECT_EQ(Boxes()[0].icon, BoxIcon::Error);
  EXPECT_THAT(Boxes()[0].text, HasSubstr("does not know the MP3 quality: /mp3:V10"));
  EXPECT_EQ(fake::Contents("C:\\Music\\take1.wav"), kWav);
}

// Each wrong /to or an option given twice: one box that names it, exit code
// 2, no encoder, and the disk as it was.
struct WrongPlaceCase {
  const char *options;
  const char *named; // the option the box names
};
void PrintTo(const WrongPlaceCase &c, std::ostream *os) {
  *os << c.options;
}

class WrongPlace : public Run, public testing::WithParamInterface<WrongPlaceCase> {};

TEST_P(WrongPlace, GetsItsBoxAndChangesNothing) {
  fake::PutFile("C:\\Music\\take1.wav", kWav);
  fake::PutFile("D:\\song.mp3", kMp3);
  // The encoder and the two files put above are counted before the run, so a work file left behind
  // would show as one more.
  const auto files = fake::Get().files.size();
  // auto makes a copy here. A reference would be compared with itself after the run and would hide
  // a folder that the program had made.
  const auto folders = fake::Get().folders;

  EXPECT_EQ(Drop(std::string(GetParam().options) + " C:\\Music\\take1.wav"), ExitNotStarted);

  EXPECT_THAT(Calls(), ElementsAre("box DropConvert"));
  // The blank before and the line end after pin the whole option. For "/to:D:\A /to:D:\B" the line
  // has to end in ": /to:D:\B", so the box names the second of the two, the one that is too many.
  EXPECT_THAT(ErrorBoxText(), HasSubstr(std::string(": ") + GetParam().named + "\r\n"));
  EXPECT_EQ(fake::Contents("C:\\Music\\take1.wav"), kWav);
  EXPECT_EQ(fake::Get().files.size(), files);
  EXPECT_EQ(fake::Get().folders, folders);
}

// In turn: no folder at all, a folder without a full path, a path that is a file the test has put
// there, a drive on which it has put nothing, and the two options given twice.
INSTANTIATE_TEST_SUITE_P(Options, WrongPlace,
                         testing::Values(WrongPlaceCase{"/to:", "/to:"},
                                         WrongPlaceCase{"/to:MP3", "/to:MP3"},
                                         WrongPlaceCase{"/to:D:\\song.mp3", "/to:D:\\song.mp3"},
                                         WrongPlaceCase{"/to:Q:\\MP3", "/to:Q:\\MP3"},
                                         WrongPlaceCase{"/keep /keep", "/keep"},
                                         WrongPlaceCase{"/to:D:\\A /to:D:\\B", "/to:D:\\B"}));

// The argument may drop several items; then the expected words hold one line for each that is
// named, in the order they were dropped.
struct UnsupportedCase {
  const char *argument;
  const char *said; // the line under the box's own two
};
void PrintTo(const UnsupportedCase &c, std::ostream *os) {
  *os << c.argument;
}

class Unsupported : public Run, public testing::WithParamInterface<UnsupportedCase> {};

// Putting a.jpg also gives the disk the folder C:\Photos, which holds a file but none that can be
// converted. The run ends as not started, not as failed, because nothing dropped was of a kind to
// try.
TEST_P(Unsupported, SaysSorryNamesWhatWasDroppedAndTouchesNothing) {
  fake::PutFile("C:\\x\\notes.txt", "my notes");
  fake::PutFile("C:\\Photos\\a.jpg", "a picture");
  EXPECT_EQ(Drop(GetParam().argument), ExitNotStarted);
  EXPECT_THAT(Calls(), ElementsAre("box Sorry,"));
  const std::string text = Boxes()[0].text;
  const std::string named = "Non Supported FileType\r\nCheck ReadMe For Supported Files\r\n\r\n" +
                            std::string(GetParam().said) + "\r\n\r\nDropConvert converts ";
  ASSERT_THAT(text, testing::StartsWith(named));
  ASSERT_THAT(text, testing::EndsWith(" files (" + KindsConverted() + ")."));
  // The lines about the dropped items are cut off first, so that a kind's words are looked for
  // only in the sentence that lists the kinds.
  ExpectNamesEveryKind(text.substr(named.size()));
  EXPECT_EQ(Boxes()[0].icon, BoxIcon::Information);
  EXPECT_EQ(fake::Contents("C:\\x\\notes.txt"), "my notes");
}

INSTANTIATE_TEST_SUITE_P(
    Drops, Unsupported,
    testing::Values(
        UnsupportedCase{"\"\"", "An item of no name was dropped."},
        UnsupportedCase{"\"C:\\x\\a.xyz\"", "a.xyz is not of a kind that DropConvert converts."},
        UnsupportedCase{"\"C:\\x\\notes.txt\"",
                        "notes.txt is not of a kind that DropConvert converts."},
        UnsupportedCase{"C:\\x\\notes.txt",
                        "notes.txt is not of a kind that DropConvert converts."},
        UnsupportedCase{"\"C:\\x\\a.mp\"", "a.mp is not of a kind that DropConvert converts."},
        UnsupportedCase{"C:\\Photos", "The folder Photos holds nothing to convert."},
        UnsupportedCase{"C:\\Photos\\", "The folder Photos holds nothing to convert."},
        UnsupportedCase{"C:\\Photos C:\\x\\notes.txt C:\\x\\a.doc C:\\x\\b.doc",
                        "The folder Photos holds nothing to convert.\r\n"
                        "notes.txt is not of a kind that DropConvert converts.\r\n"
                        "a.doc is not of a kind that DropConvert converts.\r\n"
                        "And 1 more item."},
        UnsupportedCase{"\"C:\\x\\A very long name of a file that somebody gave to "
                        "their notes of the year.txt\"",
                        "A very long name of a file that someb...otes of the year.txt is "
                        "not of a kind that DropConvert converts."}));

// Refusals before anything is written.

struct RefusalCase {
  // Kept in UTF-16 because one case holds half of a surrogate pair, which valid UTF-8 cannot
  // carry.
  std::u16string argument;
  std::string expectedInBox;
};
void PrintTo(const RefusalCase &c, std::ostream *os) {
  *os << testing::PrintToString(c.expectedInBox);
}

class RefusedBeforeWriting : public Run, public testing::WithParamInterface<RefusalCase> {};

// A name without an extension ends as failed and with the error box, unlike an extension that is
// not known, which ends as not started and with the box that says sorry.
TEST_P(RefusedBeforeWriting, ShowsTheErrorAndChangesNothing) {
  fake::PutFile("C:\\x\\songmp3", "original audio");
  // Set directly and not through Drop, whose conversion from UTF-8 could not produce the broken
  // character.
  fake::Get().commandLine = u"DropConvert.exe " + GetParam().argument;

  EXPECT_EQ(RunProgram(), ExitFailed);

  EXPECT_THAT(ErrorBoxText(), HasSubstr(GetParam().expectedInBox));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Nothing was changed."));
  EXPECT_THAT(Calls(), ElementsAre("box DropConvert"));
  EXPECT_EQ(fake::Contents("C:\\x\\songmp3"), "original audio");
}

// 0xD800 opens a surrogate pair, and the dot after it does not close it. The other two names end
// in the letters mp3 without a dot before them; in C:\my.dir\songmp3 the only dot belongs to the
// folder and must not be taken for the start of an extension.
INSTANTIATE_TEST_SUITE_P(Arguments, RefusedBeforeWriting,
                         testing::Values(
                             // Half of a surrogate pair: no character at all.
                             RefusalCase{u"\"C:\\x\\\xD800.mp3\"", "not valid Unicode"},
                             RefusalCase{u"\"C:\\x\\songmp3\"", "File: C:\\x\\songmp3"},
                             RefusalCase{u"\"C:\\my.dir\\songmp3\"", "no extension"}));

// Originals the encoder is not given at all: formats it does not read, and
// files of no audio. Nothing runs and nothing is made.

struct KeptOriginalCase {
  const char *name;
  std::string original;
  const char *expectedInBox;
};
void PrintTo(const KeptOriginalCase &c, std::ostream *os) {
  *os << c.name;
}

class KeptBeforeEncoding : public Run, public testing::WithParamInterface<KeptOriginalCase> {};

TEST_P(KeptBeforeEncoding, SaysWhyAndChangesNothing) {
  fake::PutFile("C:\\Music\\take.wav", GetParam().original);
  // The encoder would succeed if it were started. The failure expected below can therefore come
  // only from the look at the original, not from an encoder that had nothing to give.
  fake::Get().encoderOutput = kMp3OfWav;

  EXPECT_EQ(Drop("C:\\Music\\take.wav"), ExitFailed);

  EXPECT_THAT(Calls(), ElementsAre("box DropConvert"));
  EXPECT_EQ(fake::Contents("C:\\Music\\take.wav"), GetParam().original);
  EXPECT_THAT(ErrorBoxText(), HasSubstr("could not convert the file"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr(GetParam().expectedInBox));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Nothing was changed."));
}

// The braces give the WAV's format tag and its bits per sample. Tag 1 is PCM, which is refused
// here for its 12 bits; tag 0x55 is MP3 inside a WAV. The last is a well-formed WAV with no
// samples in it.
INSTANTIATE_TEST_SUITE_P(
    Originals, KeptBeforeEncoding,
    testing::Values(KeptOriginalCase{"Pcm12", testaudio::WavOf({1, 12}, 8000),
                                     "Its audio is 12-bit PCM"},
                    KeptOriginalCase{"Mp3InAWav", testaudio::WavOf({0x55, 0}, 8000),
                                     "Its audio is compressed as MP3"},
                    KeptOriginalCase{"NoSamples", testaudio::Wav(0), "It holds no audio"}),
    [](const testing::TestParamInfo<KeptOriginalCase> &info) { return info.param.name; });

// A WAV that only FFmpeg's decoder reads (64-bit floating point, G.711) is
// decoded by it first into a work WAV the encoder reads, held to the
// original's samples, as an M4A is.
struct DecodedWavCase {
  const char *name;
  std::string original;
  const char *samples; // the work WAV's, on the decoder's command line
};
void PrintTo(const DecodedWavCase &c, std::ostream *os) {
  *os << c.name;
}

class DecodedFirst : public Run, public testing::WithParamInterface<DecodedWavCase> {};

TEST_P(DecodedFirst, ByTheGeneralDecoderAndThenEncoded) {
  // FFmpeg's decoder is not on the disk after a reset. Without this line the run would end before
  // decoding, with the box that says the decoder was not found.
  fake::PutGeneralDecoder();
  fake::PutFile("C:\\Music\\take.wav", GetParam().original);
  fake::Get().decodedFor["C:\\Music\\take.wav"] = kWav; // 8000 samples at 8 kHz
  fake::Get().encoderOutput = kMp3OfWav;

  EXPECT_EQ(Drop("C:\\Music\\take.wav"), ExitConverted);

  // Both work files are reserved before either tool starts. The work WAV is removed as soon as it
  // has been encoded, before the MP3 is copied. FFmpeg needs -y because reserving has already
  // created the file it writes to; -map 0:a:0 takes the first audio stream alone, and
  // -map_metadata -1 leaves the tags out of the work WAV.
  EXPECT_THAT(Calls(),
              ElementsAre("reserve C:\\take.wav", "reserve C:\\take.mp3",
                          "run C:\\lame-3.93\\ffmpeg.exe | C:\\lame-3.93\\ffmpeg.exe -nostdin "
                          "-hide_banner -v error -xerror -i \"C:\\Music\\take.wav\" -map 0:a:0 -vn "
                          "-map_metadata -1 -c:a " +
                              std::string(GetParam().samples) + " -f wav -y \"C:\\take.wav\"",
                          std::string(kEncode) + "\"C:\\take.wav\" \"C:\\take.mp3\"",
                          "remove C:\\take.wav", "copy C:\\take.mp3 -> C:\\Music\\take.mp3",
                          "remove C:\\take.mp3", "recycle C:\\Music\\take.wav"));
  EXPECT_THAT(Boxes(), IsEmpty());
  EXPECT_EQ(fake::Contents("C:\\Music\\take.mp3"), kMp3OfWav);
}

// Floating point of 64 bits is decoded to 32-bit floating point, and A-law to 16-bit integers. The
// third case wraps the first one's format in an extensible header, so the true format has to be
// taken from inside it to reach the same decoder options.
INSTANTIATE_TEST_SUITE_P(
    Forms, DecodedFirst,
    testing::Values(DecodedWavCase{"Float64", testaudio::WavOf({3, 64}, 8000), "pcm_f32le"},
                    DecodedWavCase{"ALaw", testaudio::WavOf({6, 8}, 8000), "pcm_s16le"},
                    DecodedWavCase{"ExtensibleFloat64", testaudio::WavOf({3, 64, true}, 8000),
                                   "pcm_f32le"}),
    [](const testing::TestParamInfo<DecodedWavCase> &info) { return info.param.name; });

// Such a run would need two work files, a WAV and an MP3, so both names are looked for: neither
// may be left when the decoder is missing.
TEST_F(Run, AWavThatOnlyTheGeneralDecoderReadsIsKeptWithoutItAndSaysWhereItLooked) {
  fake::PutFile("C:\\Music\\take.wav", testaudio::WavOf({6, 8}, 8000));
  EXPECT_EQ(Drop("C:\\Music\\take.wav"), ExitFailed);
  EXPECT_THAT(ErrorBoxText(), HasSubstr("could not find the decoder"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("FFmpeg's ffmpeg.exe"));
  EXPECT_EQ(fake::Contents("C:\\Music\\take.wav"), testaudio::WavOf({6, 8}, 8000));
  EXPECT_FALSE(fake::Exists("C:\\take.wav"));
  EXPECT_FALSE(fake::Exists("C:\\take.mp3"));
}

// LAME ends with exit code 0 after some failures to read its input, having
// written an MP3 of what it read before: what it said decides.
struct FailureWordsCase {
  // All that the encoder said, and the one line of it that the box should quote.
  std::string words, line;
};
void PrintTo(const FailureWordsCase &c, std::ostream *os) {
  *os << testing::PrintToString(c.line);
}

class EncoderSaysItFailed : public Run, public testing::WithParamInterface<FailureWordsCase> {};

// Exit code, size and length all speak for success here, so only the encoder's words can stop the
// run. They must do so before the copy, and the part-made MP3 has to go as well.
TEST_P(EncoderSaysItFailed, AtExitCodeZeroKeepsTheOriginalAndGivesItsWords) {
  fake::PutFile("C:\\Music\\take.wav", kWav);
  fake::Get().encoderOutput = kMp3OfWav; // whole, and as long as the original
  fake::Get().encoderWords = GetParam().words;

  EXPECT_EQ(Drop("C:\\Music\\take.wav"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\Music\\take.wav"), kWav);
  EXPECT_FALSE(fake::Exists("C:\\Music\\take.mp3"));
  EXPECT_FALSE(fake::Exists("C:\\take.mp3"));
  EXPECT_THAT(Calls(), testing::Not(testing::Contains(testing::StartsWith("copy "))));
  // The line end straight after the quoted words shows that nothing of a second line was added to
  // them.
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Reason: The encoder said: " + GetParam().line + "\r\n"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Your original file was kept: C:\\Music\\take.wav."));
}

// The first message has a blank before its line end, which must be trimmed. The third has two
// lines, and only the first, which names the cause, is given.
INSTANTIATE_TEST_SUITE_P(
    Lame, EncoderSaysItFailed,
    testing::Values(FailureWordsCase{"Only 8, 16, 24 and 32 bit input files supported \r\n",
                                     "Only 8, 16, 24 and 32 bit input files supported"},
                    FailureWordsCase{"Error reading input file\r\n", "Error reading input file"},
                    FailureWordsCase{"Unsupported data format: 0x0006\r\n"
                                     "Can't init infile 'C:\\Music\\take.wav'\r\n",
                                     "Unsupported data format: 0x0006"}));

// Failures once the work file is reserved: the source always stays.

class RunOfSong : public Run {
protected:
  // The base's SetUp has to come first: its reset would wipe the song and the encoder's output if
  // they were set before it.
  void SetUp() override {
    Run::SetUp();
    fake::PutFile(kSource, kMp3);
    fake::Get().encoderOutput = kWavOfMp3;
  }
  int DropSong() { return Drop("\"C:\\Music\\song.mp3\""); }

  // The existence is asserted so that the contents of a missing file are not asked for. A failed
  // assertion leaves only this helper; the calling test goes on.
  void ExpectSourceKept() {
    ASSERT_TRUE(fake::Exists(kSource));
    EXPECT_EQ(fake::Contents(kSource), kMp3);
  }

  // The source and the work file lie in different folders, so each of these runs has to go through
  // the copy and the removal of the work file.
  static constexpr const char *kSource = "C:\\Music\\song.mp3";
  static constexpr const char *kWork = "C:\\song.wav";
  static constexpr const char *kTarget = "C:\\Music\\song.wav";
};

// A file at the work file's name, the user's own or another run's, is never
// overwritten or deleted, and never stands in the way: the next free name
// serves instead.
TEST_F(RunOfSong, ATakenWorkFileNameIsLeftAloneAndTheNextFreeOneServes) {
  fake::PutFile(kWork, "someone else's file");
  fake::PutFile("C:\\song (2).wav", "and another");

  EXPECT_EQ(DropSong(), ExitConverted);

  // An attempt at a taken name is logged too, so the log shows the names tried in turn: song.wav,
  // song (2).wav, then song (3).wav, which is free. The number is used for the work file alone;
  // the target is still called song.wav.
  EXPECT_THAT(Calls(),
              ElementsAre("reserve C:\\song.wav", "reserve C:\\song (2).wav",
                          "reserve C:\\song (3).wav",
                          std::string(kDecode) + "\"C:\\Music\\song.mp3\" \"C:\\song (3).wav\"",
                          "copy C:\\song (3).wav -> C:\\Music\\song.wav", "remove C:\\song (3).wav",
                          "recycle C:\\Music\\song.mp3"));
  EXPECT_EQ(fake::Contents(kWork), "someone else's file");
  EXPECT_EQ(fake::Contents("C:\\song (2).wav"), "and another");
  EXPECT_EQ(fake::Contents(kTarget), kWavOfMp3);
  EXPECT_FALSE(fake::Exists("C:\\song (3).wav"));
  EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(RunOfSong, WhenEveryNumberedWorkFileNameIsTakenNothingIsChanged) {
  fake::PutFile(kWork, "taken");
  // Numbering begins at 2, so the last name tried is one above the number of names: with 99 of
  // them the loop fills (2) to (100). One name left out would be free, and the run would succeed
  // with it.
  for (int n = 2; n <= kMostNumberedNames + 1; ++n)
    fake::PutFile("C:\\song (" + std::to_string(n) + ").wav", "taken");

  EXPECT_EQ(DropSong(), ExitFailed);

  EXPECT_THAT(ErrorBoxText(), HasSubstr("could not make the file to convert into"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("numbered names after it are all taken"));
  EXPECT_THAT(Calls(), testing::Not(testing::Contains(HasSubstr("run "))));
  ExpectSourceKept();
  EXPECT_EQ(fake::Contents("C:\\song (100).wav"), "taken");
}

// Only one attempt is logged. A number is added when a name is taken, not when the file cannot be
// made for another reason, where a hundred more attempts would meet the same refusal.
TEST_F(RunOfSong, AWorkFileThatCannotBeCreatedStopsTheRun) {
  // An entry names an operation that is to fail, either every one of its kind, as here, or the one
  // on a single path, as in "remove C:\song.wav".
  fake::Get().failing = {"reserve"};
  EXPECT_EQ(DropSong(), ExitFailed);
  EXPECT_THAT(Calls(), ElementsAre("reserve C:\\song.wav", "box DropConvert"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Access is denied."));
  ExpectSourceKept();
}

TEST_F(RunOfSong, AnEncoderThatCannotStartLeavesTheSourceAndRemovesTheWorkFile) {
  fake::Get().encoderStarts = false;

  EXPECT_EQ(DropSong(), ExitFailed);

  // Reserve, run, remove and the box. The count is asserted because the next line reads the third
  // entry.
  ASSERT_EQ(Calls().size(), 4u);
  EXPECT_EQ(Calls()[2], "remove C:\\song.wav");
  EXPECT_FALSE(fake::Exists(kWork));
  EXPECT_FALSE(fake::Exists(kTarget));
  ExpectSourceKept();
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not start the encoder"));
  EXPECT_THAT(box, HasSubstr("C:\\lame-3.93\\lame.exe"));
  EXPECT_THAT(box, HasSubstr("The system cannot find the file specified."));
  EXPECT_THAT(box, HasSubstr("Your original file was kept: C:\\Music\\song.mp3."));
}

// A failing operation of nullptr means that none fails, and the case is then told by its exit code
// and output alone.
struct EncoderFailureCase {
  unsigned long exitCode;
  std::string output;
  const char *failingOperation;
  std::string expectedInBox;
};
void PrintTo(const EncoderFailureCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.expectedInBox));
}

class EncoderFails : public RunOfSong, public testing::WithParamInterface<EncoderFailureCase> {};

// Every case ends in the same four calls: reserve, run, remove and the box. No copy is made,
// whichever way the encoder or the check of its output fails.
TEST_P(EncoderFails, NothingIsCopiedOrDeletedButTheWorkFile) {
  fake::Get().encoderExitCode = GetParam().exitCode;
  fake::Get().encoderOutput = GetParam().output;
  if (GetParam().failingOperation != nullptr)
    fake::Get().failing = {GetParam().failingOperation};

  EXPECT_EQ(DropSong(), ExitFailed);

  ASSERT_EQ(Calls().size(), 4u);
  EXPECT_EQ(Calls()[2], "remove C:\\song.wav");
  EXPECT_FALSE(fake::Exists(kWork));
  EXPECT_FALSE(fake::Exists(kTarget));
  ExpectSourceKept();
  EXPECT_THAT(ErrorBoxText(), HasSubstr(GetParam().expectedInBox));
  EXPECT_THAT(ErrorBoxText(), testing::Not(HasSubstr("C:\\song.wav"))); // removed, unsaid
}

// The original's 1.008 s is shown rounded, as 1.01 s. The output cut to 3000 bytes keeps a header
// that claims about 16,100 bytes of audio, while only 2956 follow its 44 bytes; that is found by
// comparing the claim with the file, not by the length the header gives.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, EncoderFails,
    testing::Values(
        EncoderFailureCase{1, "half a file", nullptr, "exit code 1"},
        EncoderFailureCase{0, "", nullptr, "Reason: The encoder wrote nothing."},
        EncoderFailureCase{0, kWavOfMp3, "exit code", "could not wait for the encoder"},
        // An encoder killed part way can still end with exit code 0.
        EncoderFailureCase{0, testaudio::Wav(0.1), nullptr,
                           "not complete. It holds 0.10 s of audio, the original 1.01 s."},
        // A decoder that met a full disk writes a header for all of it.
        EncoderFailureCase{0, kWavOfMp3.substr(0, 3000), nullptr, "more than the file holds"},
        EncoderFailureCase{0, "not audio at all", nullptr, "not a RIFF/WAVE file"},
        EncoderFailureCase{0, kWavOfMp3, "open C:\\song.wav", "could not check the converted"},
        EncoderFailureCase{0, kWavOfMp3, "read C:\\song.wav", "Access is denied."}));

TEST_F(RunOfSong, AWorkFileThatCannotBeLookedAtIsLeftForALaterRunAndSaid) {
  // The work file is removed only when a look shows that it is the one this run made. With the
  // look failing, that cannot be known, so the file is left and the box asks the user to see to
  // it.
  fake::Get().failing = {"look C:\\song.wav"};

  EXPECT_EQ(DropSong(), ExitFailed);

  ExpectSourceKept();
  EXPECT_THAT(Calls(), testing::Not(testing::Contains("remove C:\\song.wav")));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Reason: Access is denied."));
  EXPECT_THAT(ErrorBoxText(),
              HasSubstr("The part-made file C:\\song.wav may have been left behind: it could not "
                        "be looked at. Access is denied. If it is there, delete it yourself."));
  // Its record stays, for a later run to remove it once it can be seen to be this one's.
  EXPECT_EQ(fake::RecordNames().size(), 1u);
}

// When the wait fails the encoder may still be running and writing. It has to be ended before its
// work file is removed, or it could hold the file open or go on filling it.
TEST_F(RunOfSong, AFailedWaitEndsTheEncoderBeforeItsWorkFileIsRemoved) {
  fake::Get().failing = {"wait"};

  EXPECT_EQ(DropSong(), ExitFailed);

  EXPECT_THAT(Calls(), ElementsAre("reserve C:\\song.wav", HasSubstr("run "),
                                   "terminate C:\\Music\\song.mp3", "remove C:\\song.wav",
                                   "box DropConvert"));
  EXPECT_FALSE(fake::Exists(kWork));
  ExpectSourceKept();
  EXPECT_THAT(ErrorBoxText(), HasSubstr("could not wait for the encoder"));
  EXPECT_THAT(ErrorBoxText(), testing::Not(HasSubstr("C:\\song.wav"))); // removed, unsaid
}

TEST_F(RunOfSong, AWorkFileReplacedByAnotherFileIsNotRemoved) {
  fake::Get().encoderExitCode = 3;
  // The file is erased before the new one is put there, so the name is the same but the file is
  // another. Writing over it would have kept its identity, and the program would rightly remove it
  // as its own. The exit code of 3 is what makes the run clean up.
  fake::Get().whenEnded = [] {
    fake::Get().files.erase(fake::Resolve(kWork));
    fake::PutFile(kWork, "somebody's new file");
  };

  EXPECT_EQ(DropSong(), ExitFailed);

  EXPECT_EQ(fake::Contents(kWork), "somebody's new file");
  ExpectSourceKept();
  EXPECT_THAT(ErrorBoxText(), HasSubstr("C:\\song.wav is no longer the file this run made, and "
                                        "was left as it was."));
}

// Two things go wrong here, the encoder and then the cleaning up, and the box has to tell both:
// the user would not otherwise learn of the file left in C:\.
TEST_F(RunOfSong, AWorkFileThatCannotBeRemovedAfterAFailureIsSaid) {
  fake::Get().encoderExitCode = 3;
  fake::Get().failing = {"remove C:\\song.wav"};
  EXPECT_EQ(DropSong(), ExitFailed);
  EXPECT_THAT(ErrorBoxText(),
              HasSubstr("The part-made file C:\\song.wav was left behind: it could not be "
                        "removed. Access is denied. Delete it yourself."));
  ExpectSourceKept();
}

// The fake's shell agrees to replace a file unless declineOverwrite is set, so this is the run in
// which the user says yes.
TEST_F(RunOfSong, AcceptingToReplaceAnExistingTargetConverts) {
  fake::PutFile(kTarget, "older conversion");
  EXPECT_EQ(DropSong(), ExitConverted);
  EXPECT_EQ(fake::Contents(kTarget), kWavOfMp3);
  EXPECT_FALSE(fake::Exists(kSource));
}

// Either the shell's copy writes other bytes and reports success, or the copy is right but cannot
// be read back; a failing operation of nullptr stands for none.
struct CheckCase {
  bool wrongBytes;
  const char *failingOperation;
  std::string expectedInBox;
};
void PrintTo(const CheckCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.expectedInBox));
}

class CopyCheckFails : public RunOfSong, public testing::WithParamInterface<CheckCase> {};

// The shell's word that it copied the file is not enough: the target is read again and compared
// with the converted file before the original may go.
TEST_P(CopyCheckFails, KeepsTheSourceWhenTheTargetIsNotTheConvertedFile) {
  fake::Get().copyWritesWrongBytes = GetParam().wrongBytes;
  if (GetParam().failingOperation != nullptr)
    fake::Get().failing = {GetParam().failingOperation};

  EXPECT_EQ(DropSong(), ExitFailed);

  ExpectSourceKept();
  EXPECT_FALSE(fake::Exists(kWork));
  EXPECT_THAT(Calls(), testing::Not(testing::Contains("recycle C:\\Music\\song.mp3")));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("could not check the copied file"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr(GetParam().expectedInBox));
}

INSTANTIATE_TEST_SUITE_P(Checks, CopyCheckFails,
                         testing::Values(CheckCase{true, nullptr, "not hold the same bytes"},
                                         CheckCase{false, "read C:\\Music\\song.wav",
                                                   "Access is denied."}));

// By now the converted file is in place and checked, yet the original still stays: it is recycled
// only after the work file is gone. Three files are left, and the box asks the user to delete the
// one in C:\.
TEST_F(RunOfSong, AWorkFileThatCannotBeDeletedKeepsTheSource) {
  fake::Get().failing = {"remove C:\\song.wav"};

  EXPECT_EQ(DropSong(), ExitFailed);

  EXPECT_EQ(Calls().back(), "box DropConvert");
  // The entry just before the box is the failed removal, which proves that the original was not
  // recycled after it.
  EXPECT_EQ(Calls()[Calls().size() - 2], "remove C:\\song.wav");
  ExpectSourceKept();
  EXPECT_EQ(fake::Contents(kTarget), kWavOfMp3);
  EXPECT_THAT(ErrorBoxText(),
              testing::StartsWith("DropConvert could not remove a file it made while converting."
                                  "\r\n\r\nFile: C:\\song.wav\r\nReason: Access is denied."));
  EXPECT_THAT(ErrorBoxText(), testing::EndsWith("Delete C:\\song.wav yourself."));
}

// The original goes to the Recycle Bin; when it cannot, both files stay.

struct RecycleCase {
  // The three cases are told apart by three switches: declined by the user, failed in the shell,
  // and reported as done although the file is still there. One of them is set in each case.
  const char *name;
  bool declined, fails;
  const char *reason;
  bool saidDoneButLeft = false; // the shell says it moved the file, which is still there
};
void PrintTo(const RecycleCase &c, std::ostream *os) {
  *os << c.name;
}

class RecycleFails : public RunOfSong, public testing::WithParamInterface<RecycleCase> {};

// The converted file is complete at this point, so it is not taken back. The run still ends as
// failed, because the user now has two files where one was expected.
TEST_P(RecycleFails, KeepsTheOriginalBesideTheConvertedFileAndSaysSo) {
  fake::Get().recycleDeclined = GetParam().declined;
  fake::Get().recycleLeavesTheFile = GetParam().saidDoneButLeft;
  if (GetParam().fails)
    fake::Get().failing = {"recycle"};

  EXPECT_EQ(DropSong(), ExitFailed);

  ExpectSourceKept();
  EXPECT_THAT(fake::Get().recycleBin, IsEmpty());
  EXPECT_EQ(fake::Contents(kTarget), kWavOfMp3);
  EXPECT_FALSE(fake::Exists(kWork));
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not move the original file to the Recycle Bin"));
  EXPECT_THAT(box, HasSubstr(GetParam().reason));
  EXPECT_THAT(box, HasSubstr("Your original file is still at C:\\Music\\song.mp3, and the "
                             "converted file is at C:\\Music\\song.wav."));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RecycleFails,
    testing::Values(RecycleCase{"Declined", true, false, "deleting it for good was declined"},
                    RecycleCase{"Failed", false, true, "An unknown error occurred."},
                    RecycleCase{"SaidDoneButStillThere", false, false,
                                "It is still there after the shell moved it.", true}),
    [](const testing::TestParamInfo<RecycleCase> &info) { return info.param.name; });

// The fake's copy throws instead of returning an error, after the work file was made. The
// exception must not skip the cleaning up, and it must still end in a box with its own words as
// the reason.
TEST_F(RunOfSong, AnUnforeseenFailureEndsTheRunWithTheOriginalInPlace) {
  fake::Get().copyThrows = true;

  EXPECT_EQ(DropSong(), ExitFailed);

  ExpectSourceKept();
  EXPECT_FALSE(fake::Exists(kWork));
  EXPECT_THAT(Calls(), testing::Not(testing::Contains("recycle C:\\Music\\song.mp3")));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Reason: out of memory"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Your original file was kept: C:\\Music\\song.mp3."));
  EXPECT_THAT(ErrorBoxText(), testing::Not(HasSubstr("C:\\song.wav"))); // removed, unsaid
}

// A shell's copy that did not end with the converted file in place: the
// original stays, an incomplete copy is not left at the target, and the box
// says what is there now. Wine's copy that stops part way on a full disk
// says "cancelled".

struct FailedCopyCase {
  const char *name;
  bool olderTarget;                       // the target holds "older conversion" before the copy
  // A pointer to the member to be switched on, so that each case can name its own fault in the
  // shell's copy without a branch in the test.
  bool fake::State::*goesWrong;           // the fake's switch for the shell's copy
  const char *failingOperation;           // one more that fails, or none
  // std::nullopt means that nothing may be left at the target, which is not the same as an empty
  // file there.
  std::optional<std::string> targetAfter; // what the target holds after, if anything
  std::string step;
  std::vector<std::string> said, notSaid;
};
void PrintTo(const FailedCopyCase &c, std::ostream *os) {
  *os << c.name;
}

class CopyFails : public RunOfSong, public testing::WithParamInterface<FailedCopyCase> {};

TEST_P(CopyFails, KeepsTheOriginalAndSaysWhatIsAtTheTarget) {
  const FailedCopyCase &c = GetParam();
  if (c.olderTarget)
    fake::PutFile(kTarget, "older conversion");
  // The dot binds tighter than the .* operator, so c.goesWrong is taken first and then applied to
  // the fake's state.
  fake::Get().*c.goesWrong = true;
  if (c.failingOperation != nullptr)
    fake::Get().failing = {c.failingOperation};

  EXPECT_EQ(DropSong(), ExitFailed);

  ExpectSourceKept();
  EXPECT_THAT(Calls(), testing::Not(testing::Contains("recycle C:\\Music\\song.mp3")));
  EXPECT_FALSE(fake::Exists(kWork));
  // The contents are compared and not only the presence, since an older file, half a copy and the
  // whole converted file are three outcomes the box must not mix up.
  if (c.targetAfter)
    EXPECT_EQ(fake::Contents(kTarget), *c.targetAfter);
  else
    EXPECT_FALSE(fake::Exists(kTarget));
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not " + c.step));
  for (const std::string &words : c.said)
    EXPECT_THAT(box, HasSubstr(words));
  for (const std::string &words : c.notSaid)
    EXPECT_THAT(box, testing::Not(HasSubstr(words)));
}

const char kCopyStep[] = "copy the converted file into place";

// What is at the target decides what is said. Declined, the older file is untouched; stopped part
// way, half of the converted file is there and is removed; where even that fails, the half stays
// and is named. An older file that was partly written over cannot be brought back, so the box must
// not say that it "was not replaced".
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CopyFails,
    testing::Values(
        FailedCopyCase{"DecliningToReplaceAnExistingTargetKeepsBothFiles",
                       true,
                       &fake::State::declineOverwrite,
                       nullptr,
                       "older conversion",
                       kCopyStep,
                       {"C:\\Music\\song.wav was not replaced."},
                       {}},
        FailedCopyCase{"AFailedCopyThatLeftNothingSaysSo",
                       false,
                       &fake::State::copyFails,
                       nullptr,
                       std::nullopt,
                       kCopyStep,
                       {"No file was left at C:\\Music\\song.wav."},
                       {}},
        FailedCopyCase{"ACopyThatStopsPartWayLeavesNoPartialCopy",
                       false,
                       &fake::State::copyStopsPartWay,
                       nullptr,
                       std::nullopt,
                       kCopyStep,
                       {"An incomplete copy at C:\\Music\\song.wav was removed."},
                       {"was not replaced"}},
        FailedCopyCase{"ACopyThatStopsPartWayOverAnOlderFileSaysTheOlderFileIsGone",
                       true,
                       &fake::State::copyStopsPartWay,
                       nullptr,
                       std::nullopt,
                       kCopyStep,
                       {"The older file at C:\\Music\\song.wav was replaced by an incomplete "
                        "copy, which was removed."},
                       {}},
        FailedCopyCase{"AnIncompleteCopyThatCannotBeRemovedIsSaid",
                       false,
                       &fake::State::copyStopsPartWay,
                       "remove C:\\Music\\song.wav",
                       kWavOfMp3.substr(0, kWavOfMp3.size() / 2),
                       kCopyStep,
                       {"An incomplete copy is at C:\\Music\\song.wav and could not be removed: "
                        "Access is denied."},
                       {}},
        FailedCopyCase{"AWrongCopyIsRemovedAndTheOlderFileSaidToBeGone",
                       true,
                       &fake::State::copyWritesWrongBytes,
                       nullptr,
                       std::nullopt,
                       "check the copied file",
                       {"replaced by an incomplete copy, which was removed."},
                       {}},
        // The shell said the copy failed, yet the whole converted file is
        // there: it stays, and so does the original, which goes only after a
        // copy the shell said was done.
        FailedCopyCase{"AFailedCopyThatLeftTheWholeFileKeepsItAndSaysSo",
                       false,
                       &fake::State::copyFailsAfterWriting,
                       nullptr,
                       kWavOfMp3,
                       kCopyStep,
                       {"Reason: The copy failed.",
                        "Your original file was kept: C:\\Music\\song.mp3. The converted file "
                        "is at C:\\Music\\song.wav."},
                       {"incomplete"}},
        FailedCopyCase{"AFailedCopyThatLeftTheWholeFileOverAnOlderOneKeepsIt",
                       true,
                       &fake::State::copyFailsAfterWriting,
                       nullptr,
                       kWavOfMp3,
                       kCopyStep,
                       {"The converted file is at C:\\Music\\song.wav."},
                       {"incomplete", "was not replaced"}}),
    [](const testing::TestParamInfo<FailedCopyCase> &info) { return info.param.name; });

// A shell copy to a path that is a folder can put the file inside that folder, here over the
// user's own song.wav of the same name. The run has to see the folder first, so no copy may be
// logged at all.
TEST_F(RunOfSong, AFolderWithTheConvertedFilesNameStopsTheCopy) {
  fake::PutFolder(kTarget);
  fake::PutFile("C:\\Music\\song.wav\\song.wav", "the user's own file");

  EXPECT_EQ(DropSong(), ExitFailed);

  EXPECT_THAT(Calls(), testing::Not(testing::Contains(HasSubstr("copy "))));
  EXPECT_EQ(fake::Contents("C:\\Music\\song.wav\\song.wav"), "the user's own file");
  ExpectSourceKept();
  EXPECT_FALSE(fake::Exists(kWork));
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("A folder (or something else that is not a file) has the converted "
                             "file's name: C:\\Music\\song.wav."));
  EXPECT_THAT(box, HasSubstr("Nothing in C:\\Music\\song.wav was changed."));
}

// The original while it is converted.

TEST_F(RunOfSong, AnotherProgramCannotSaveOverTheOriginalDuringTheRun) {
  // Starts as true so that the test fails if the encoder's hook is never called. Only an attempt
  // that was made and refused sets it to false.
  bool saved = true;
  fake::Get().whileEncoding = [&] { saved = fake::SaveAsAnotherProgram(kSource, "a new take"); };

  EXPECT_EQ(DropSong(), ExitConverted);

  EXPECT_FALSE(saved);
  EXPECT_EQ(fake::Contents(kTarget), kWavOfMp3);
}

// An original that is no longer just as it was when the run first looked at
// it (its size, its last-write time, the file itself) is kept beside the
// converted file. Each case changes what a program outside Windows' sharing
// rules could change while the encoder runs; some change one fact alone.

struct ChangedOriginalCase {
  // The change is a plain function, called while the encoder runs. What it leaves at the path is
  // compared after the run, because even a changed original must not be touched.
  const char *name;
  void (*change)(const std::string &original);
  std::string left; // what the original's path holds after
};
void PrintTo(const ChangedOriginalCase &c, std::ostream *os) {
  *os << c.name;
}

class OriginalChanges : public RunOfSong,
                        public testing::WithParamInterface<ChangedOriginalCase> {};

// The converted file was made from what the encoder read, and what stands at the original's path
// may by now be something else. Recycling it could lose a recording that was never converted, so
// both files stay and the run ends as failed.
TEST_P(OriginalChanges, IsKeptBesideTheConvertedFile) {
  const std::string path = kSource;
  fake::Get().whileEncoding = [&] { GetParam().change(path); };

  EXPECT_EQ(DropSong(), ExitFailed);

  EXPECT_EQ(fake::Contents(kSource), GetParam().left);
  EXPECT_THAT(Calls(), testing::Not(testing::Contains("recycle C:\\Music\\song.mp3")));
  EXPECT_EQ(fake::Contents(kTarget), kWavOfMp3);
  EXPECT_FALSE(fake::Exists(kWork));
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not delete the original file"));
  EXPECT_THAT(box, HasSubstr("It changed while it was being converted."));
  EXPECT_THAT(box, HasSubstr("The converted file is at C:\\Music\\song.wav."));
}

// What another program does to the original while it is converted.
void WriteANewTake(const std::string &original) {
  // Writing to an existing path changes its size and its last-write time but leaves it the same
  // file.
  fake::PutFile(original, "a new take");
}
// Takes the file at `path` away and puts a new one of `contents` there.
void PutAnotherFile(const std::string &path, const std::string &contents) {
  // Without the erase the new contents would go into the old file and its identity would not
  // change.
  fake::Get().files.erase(fake::Resolve(path));
  fake::PutFile(path, contents);
}
// The bytes are the same as before; the file is a new one with a time of its own.
void PutAnotherOfTheSameSize(const std::string &original) {
  PutAnotherFile(original, kMp3);
}
// The time has to be read before the write, which changes it, and put back after it. Only the size
// is then different.
void GrowKeepingItsTime(const std::string &original) {
  const unsigned long long time = fake::LastWrite(original);
  fake::PutFile(original, kMp3 + "more");
  fake::SetLastWrite(original, time);
}
// Size, bytes and identity stay as they were, and only the last-write time moves on. The original
// is kept all the same, since the program goes by these facts and does not compare contents.
void WriteTheSameBytesAgain(const std::string &original) {
  fake::PutFile(original, kMp3);
}
// Equal in size, time and bytes, so the file's identity is the one thing left to tell it from the
// original.
void PutACopyWithItsTime(const std::string &original) {
  const unsigned long long time = fake::LastWrite(original);
  PutAnotherFile(original, kMp3);
  fake::SetLastWrite(original, time);
}
// Another recording of the original's size, given the original's time.
const std::string kOtherOfTheSameSize(kMp3.size(), 'x');
// The case that makes the identity matter: size and time agree with the original's, yet the audio
// is another recording that would be lost with the recycling.
void SwapForAnotherOfTheSameSizeAndTime(const std::string &original) {
  const unsigned long long time = fake::LastWrite(original);
  PutAnotherFile(original, kOtherOfTheSameSize);
  fake::SetLastWrite(original, time);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OriginalChanges,
    testing::Values(ChangedOriginalCase{"WrittenPastTheHold", WriteANewTake, "a new take"},
                    ChangedOriginalCase{"ReplacedByAnotherFileOfTheSameSize",
                                        PutAnotherOfTheSameSize, kMp3},
                    // One of its size, its last-write time and its identity alone.
                    ChangedOriginalCase{"OnlyItsSize", GrowKeepingItsTime, kMp3 + "more"},
                    ChangedOriginalCase{"OnlyItsLastWriteTime", WriteTheSameBytesAgain, kMp3},
                    ChangedOriginalCase{"OnlyTheFile", PutACopyWithItsTime, kMp3},
                    ChangedOriginalCase{"SwappedForAnotherOfTheSameSizeAndTime",
                                        SwapForAnotherOfTheSameSizeAndTime, kOtherOfTheSameSize}),
    [](const testing::TestParamInfo<ChangedOriginalCase> &info) { return info.param.name; });

// The original is opened before a work file is reserved, so the box is the only call and there is
// nothing to clean up.
TEST_F(RunOfSong, AnOriginalThatCannotBeOpenedIsLeftAsItWas) {
  fake::Get().failing = {"open C:\\Music\\song.mp3"};
  EXPECT_EQ(DropSong(), ExitFailed);
  EXPECT_THAT(Calls(), ElementsAre("box DropConvert"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("could not open the dropped file"));
  EXPECT_THAT(ErrorBoxText(), HasSubstr("Nothing was changed."));
  ExpectSourceKept();
}

TEST_F(Run, AnOriginalWhoseLengthCannotBeReadIsKeptBesideAWholeResult) {
  // No frame counts its frames, and they are not counted past more than a
  // mebibyte that is not audio.
  const std::string original =
      testaudio::Mp3(28) + std::string((1 << 20) + 16, '\0') + testaudio::Mp3(28);
  // 28 frames, then 1,048,592 bytes of zeros, 16 more than a mebibyte, then 28 more frames. The
  // length stays unknown, so the result cannot be held to it: the converted file is whole and is
  // put in place, and the original is kept beside it because its end might be missing from the
  // result.
  fake::PutFile("C:\\Music\\take.mp3", original);
  fake::Get().encoderOutput = kWavOfMp3;

  EXPECT_EQ(Drop("C:\\Music\\take.mp3"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\Music\\take.mp3"), original);
  EXPECT_EQ(fake::Contents("C:\\Music\\take.wav"), kWavOfMp3);
  EXPECT_FALSE(fake::Exists("C:\\take.wav"));
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not check the converted file"));
  EXPECT_THAT(box, HasSubstr("could not be read from its header"));
  EXPECT_THAT(box, HasSubstr("The converted file is at C:\\Music\\take.wav. Your original file "
                             "was kept: C:\\Music\\take.mp3."));
}

// A recording whose header still holds the size its recorder writes before
// it knows the real one: as long as the audio in the file, as the encoder
// reads it.
TEST_F(Run, AnUnfinishedRecordingConvertsAndIsHeldToTheAudioInTheFile) {
  // Claims five seconds; one is there.
  fake::PutFile("C:\\Music\\take.wav", testaudio::Wav(5.0).substr(0, 44 + 16000));
  // An MP3 of 1.08 s: right for the second of audio that is in the file, but far too short for the
  // five seconds the header claims. Held to the header, this run would fail as not complete.
  fake::Get().encoderOutput = kMp3OfWav;

  EXPECT_EQ(Drop("C:\\Music\\take.wav"), ExitConverted);

  EXPECT_FALSE(fake::Exists("C:\\Music\\take.wav"));
  EXPECT_EQ(fake::Contents("C:\\Music\\take.mp3"), kMp3OfWav);
  EXPECT_THAT(Boxes(), IsEmpty());
}

// A source in the work folder: the encoder's output is already in place.

class InWorkFolder : public Run, public testing::WithParamInterface<std::string> {};

// The work file and the target are the same file here. Copying it onto itself, or removing it
// afterwards as the work file, would destroy the only result, so the run must know them as one
// whatever way the source is spelled.
TEST_P(InWorkFolder, TheResultStaysAndOnlyTheSourceIsDeleted) {
  // The relative case "song.mp3" is resolved against this folder and so means C:\song.mp3, like
  // the other three.
  fake::Get().currentFolder = "C:\\";
  fake::PutFile("C:\\song.mp3", kMp3);
  fake::Get().encoderOutput = kWavOfMp3;

  EXPECT_EQ(Drop(GetParam()), ExitConverted);

  // Reserve, run and recycle: no copy and no removal. The names are matched in part only, because
  // their letters follow the spelling of the argument, as in c:\Song.mp3.
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_THAT(Calls()[0], HasSubstr("reserve C:\\"));
  EXPECT_THAT(Calls()[2], HasSubstr("recycle "));
  EXPECT_EQ(fake::Contents("C:\\song.wav"), kWavOfMp3);
  EXPECT_FALSE(fake::Exists("C:\\song.mp3"));
}

// The same file four times: as it is, in other letter case, by way of a parent folder, and
// relative to the current one.
INSTANTIATE_TEST_SUITE_P(Spellings, InWorkFolder,
                         testing::Values("\"C:\\song.mp3\"", "\"c:\\Song.mp3\"",
                                         "\"C:\\Music\\..\\song.mp3\"", "\"song.mp3\""));

// After a failure the output is a part-made file like any other, although it already lies at the
// target's name. It is removed, and the original next to it is not.
TEST_F(Run, AFailedEncoderInTheWorkFolderKeepsTheSource) {
  fake::PutFile("C:\\song.mp3", kMp3);
  fake::Get().encoderExitCode = 1;

  EXPECT_EQ(Drop("\"C:\\song.mp3\""), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\song.mp3"), kMp3);
  EXPECT_FALSE(fake::Exists("C:\\song.wav"));
}

// The box gives the shell's own reason where its copy failed, and says what
// an aborted copy may mean where it was aborted.
struct ShellCopyCase {
  // The name becomes a part of the test's name, and the reason is the text expected straight after
  // "Reason: " in the box.
  const char *name;
  bool declined; // else it fails
  const char *reason;
};

class ShellCopyEnds : public RunOfSong, public testing::WithParamInterface<ShellCopyCase> {};

// The older file at the target is needed for the declined case, since there must be something for
// the user to refuse to replace. Exactly one of the two switches is on in either case.
TEST_P(ShellCopyEnds, WithItsReasonInTheBox) {
  fake::PutFile(kTarget, "older conversion");
  fake::Get().declineOverwrite = GetParam().declined;
  fake::Get().copyFails = !GetParam().declined;

  EXPECT_EQ(DropSong(), ExitFailed);

  ExpectSourceKept();
  EXPECT_THAT(ErrorBoxText(), HasSubstr(std::string("Reason: ") + GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ShellCopyEnds,
    testing::Values(ShellCopyCase{"Aborted", true,
                                  "The copy was cancelled, or the existing file was not to be "
                                  "replaced."},
                    ShellCopyCase{"Failed", false, "The copy failed."}),
    [](const testing::TestParamInfo<ShellCopyCase> &info) { return info.param.name; });

// The converted file is looked at again once the original's tags are in it:
// the place it is put in is judged by what that look says, so a look that
// fails keeps the original and puts nothing anywhere. Converted in place,
// the result would otherwise be taken for another file than the target,
// copied onto itself, and removed as the work file.

std::string Le32(std::size_t n) {
  std::string out;
  // Low byte first, as RIFF stores its sizes: 5 becomes the bytes 05 00 00 00. The bits above the
  // 32nd are dropped.
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out;
}

// A second of audio with a title in its LIST INFO chunk, which its MP3 carries.
std::string WavWithATitle() {
  // The size of 5 counts "Take" and its closing zero. The sixth byte only pads the chunk to an
  // even length, as RIFF requires, and is not counted. The length is passed to std::string because
  // the text would otherwise end at the first zero.
  const std::string title = "INAM" + Le32(5) + std::string("Take\0\0", 6);
  // The list's size counts "INFO" and the title's chunk: 4 + 14 = 18, the 14 being its name, its
  // size and 6 bytes of text.
  std::string wav = testaudio::Wav(1.0) + "LIST" + Le32(4 + title.size()) + "INFO" + title;
  // The RIFF size at offset 4 has to take in the added chunk, or the title would lie past the end
  // the header states. It leaves out the first 8 bytes: 16,044 + 26 - 8 = 16,062.
  return wav.replace(4, 4, Le32(wav.size() - 8));
}

struct LookAfterTagsCase {
  const char *name;
  std::string source, target;
};
void PrintTo(const LookAfterTagsCase &c, std::ostream *os) {
  *os << c.name;
}

class ALookAfterTheTagsFails : public Run, public testing::WithParamInterface<LookAfterTagsCase> {};

TEST_P(ALookAfterTheTagsFails, KeepsTheOriginalAndPutsNothingInPlace) {
  const LookAfterTagsCase &c = GetParam();
  const std::string work = "C:\\take.mp3";
  fake::PutFile(c.source, WavWithATitle());
  fake::Get().encoderOutput = kMp3OfWav;
  // Only the first look at the work file once the tags are at its start.
  fake::Get().lookFails = [work, failed = false](const std::string &path) mutable {
    // Looks before the tags are written must succeed, or the run would stop at an earlier check;
    // an MP3 that starts with "ID3" shows that they are in. The file's existence is tested before
    // its contents are read.
    if (failed || fake::Resolve(path) != fake::Resolve(work) || !fake::Exists(work) ||
        fake::Contents(work).rfind("ID3", 0) != 0)
      return false;
    // Remembers that it has failed and reports the failure in one step. Later looks succeed, which
    // the cleaning up needs in order to know the work file as its own and remove it.
    return failed = true;
  };

  EXPECT_EQ(Drop(c.source), ExitFailed);

  EXPECT_EQ(fake::Contents(c.source), WavWithATitle());
  EXPECT_THAT(fake::Get().recycleBin, IsEmpty());
  EXPECT_THAT(Calls(), testing::Not(testing::Contains(HasSubstr("copy "))));
  EXPECT_FALSE(fake::Exists(c.target));
  EXPECT_FALSE(fake::Exists(work));
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not check the converted file"));
  EXPECT_THAT(box, HasSubstr("File: " + c.source + "\r\n"));
  EXPECT_THAT(box, HasSubstr("Reason: Access is denied."));
  EXPECT_THAT(box, HasSubstr("Your original file was kept: " + c.source + "."));
  EXPECT_THAT(box, testing::Not(HasSubstr("C:\\take.mp3"))); // removed, unsaid
  // The work file is gone, so the record a later run would use to remove it must be gone as well.
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, ALookAfterTheTagsFails,
    testing::Values(LookAfterTagsCase{"InTheWorkFolder", "C:\\take.wav", "C:\\take.mp3"},
                    LookAfterTagsCase{"ElsewhereWhereItIsCopied", "C:\\Music\\take.wav",
                                      "C:\\Music\\take.mp3"}),
    [](const testing::TestParamInfo<LookAfterTagsCase> &info) { return info.param.name; });

// Tags that could not be read from the original would be lost with it.
TEST_F(Run, AnOriginalWhoseTagsCannotBeReadIsKept) {
  // Held in a local so that the hook below can capture it by value and name the very file that the
  // run reads.
  const std::string source = "C:\\Music\\take.wav";
  fake::PutFile(source, WavWithATitle());
  fake::Get().encoderOutput = kMp3OfWav;
  // Its length was read before the encoder started.
  fake::Get().whileEncoding = [source] { fake::Get().failing.insert("read " + source); };

  // The encoded MP3 is whole and long enough, so the tags are the only thing missing. The run
  // fails nevertheless, since recycling the original would take away the only copy of its title.
  EXPECT_EQ(Drop(source), ExitFailed);

  EXPECT_EQ(fake::Contents(source), WavWithATitle());
  EXPECT_THAT(Calls(), testing::Not(testing::Contains(HasSubstr("copy "))));
  EXPECT_FALSE(fake::Exists("C:\\Music\\take.mp3"));
  EXPECT_FALSE(fake::Exists("C:\\take.mp3"));
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not read the original's tags"));
  EXPECT_THAT(box, HasSubstr("File: C:\\Music\\take.wav"));
  EXPECT_THAT(box, HasSubstr("Reason: Access is denied."));
  EXPECT_THAT(box, HasSubstr("Your original file was kept: C:\\Music\\take.wav."));
  EXPECT_THAT(box, testing::Not(HasSubstr("C:\\take.mp3"))); // removed, unsaid
}

} // namespace
