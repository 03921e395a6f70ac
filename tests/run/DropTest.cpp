/*
 * Runs the whole program on a fake system and checks what a drop of several files leaves behind:
 * the files on the fake disk, the calls in their order, the boxes and the views of the progress
 * window. A test puts its originals on the disk, sets how the fake behaves, and calls DropText,
 * which builds a command line and runs the program to its end. Then it reads the outcome back from
 * fake::Get(). That state is shared between tests, so the fixture resets it first, and a setting
 * counts only when made before DropText. DropEnds adds the checks for drops that break off.
 */
#include "run/Drop.h"
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "conversion/Conversions.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

using namespace originals; // kWav, Put, Converted, ...

// Drops of several files onto the program, with the fake disk.
class Drop : public testing::Test {
protected:
  void SetUp() override { fake::Reset(); }

  // Runs the program with `text` after its name, on a command line of
  // `commandLineLength` characters when that is given: a long name of the
  // program makes up the rest.
  int DropText(const std::string &text, std::size_t commandLineLength = 0) {
    // The command line is measured in UTF-16 units, so the text is converted first. The result is
    // dereferenced unchecked: `text` must be valid UTF-8.
    const std::u16string arguments = *Utf16FromUtf8(text);
    // The quotes and the blank around the program's name take three characters, and the name gets
    // what is left. For 100 characters and 22 of arguments, room is 75: 71 times p and ".exe",
    // then 75 + 3 + 22 = 100. Without a length, 15 gives a short name.
    const std::size_t room =
        commandLineLength > arguments.size() + 3 ? commandLineLength - arguments.size() - 3 : 15;
    // room must be at least 4, or the unsigned subtraction wraps round: a length that is asked for
    // must exceed the arguments by 7 or more.
    fake::Get().commandLine = u"\"" + std::u16string(room - 4, u'p') + u".exe\" " + arguments;
    // A length too short for the arguments falls back to the short name above and is caught here,
    // so that a test of the limit can't pass at another length.
    EXPECT_TRUE(commandLineLength == 0 || fake::Get().commandLine.size() == commandLineLength);
    return RunProgram();
  }

  // The text of the one box a failed drop shows. A second box, another title or icon, or a box not
  // marked as a summary fails the test here. With no box the text is empty, so that nothing is
  // read past the end of the list.
  static std::string Summary() {
    EXPECT_EQ(fake::Get().boxes.size(), 1u);
    if (fake::Get().boxes.empty())
      return "";
    EXPECT_EQ(fake::Get().boxes[0].title, "DropConvert");
    EXPECT_EQ(fake::Get().boxes[0].icon, BoxIcon::Error);
    EXPECT_TRUE(fake::Get().boxes[0].summary);
    return fake::Get().boxes[0].text;
  }

  // Matches `text` anywhere in a call and minds its case, so a count of 0 shows that no recorded
  // call had it in this spelling.
  static std::size_t CallsWith(const std::string &text) {
    const auto &calls = fake::Get().calls;
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto &c) {
      return c.find(text) != std::string::npos;
    }));
  }

  // The calls that begin with any of `kinds`, in order.
  static std::vector<std::string> CallsStartingWith(const std::vector<std::string> &kinds) {
    std::vector<std::string> found;
    for (const std::string &call : fake::Get().calls)
      for (const std::string &kind : kinds)
        if (call.rfind(kind, 0) == 0)
          found.push_back(call);
    return found;
  }

  // The place of the first call that equals `call` in full. A call never made gets the number of
  // calls, which counts as later than every real one in a comparison.
  static std::size_t IndexOf(const std::string &call) {
    const auto &calls = fake::Get().calls;
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }
};

// The name with blanks is quoted, or it would fall apart among the others. The case of the
// extension doesn't matter: C.MP3 becomes C.wav.
TEST_F(Drop, EveryFileOfBothKindsConvertsSideBySideWithNoBox) {
  Put("C:\\My Music\\a b.wav");
  Put("C:\\Music\\C.MP3");
  Put("C:\\Music\\d.wav");

  EXPECT_EQ(DropText("\"C:\\My Music\\a b.wav\" C:\\Music\\C.MP3 C:\\Music\\d.wav"), ExitConverted);

  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_EQ(fake::Contents("C:\\My Music\\a b.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\Music\\C.wav"), kWavOfMp3);
  EXPECT_EQ(fake::Contents("C:\\Music\\d.mp3"), kMp3OfWav);
  // The three originals, and the three work files, which are written in the root of C: under the
  // converted file's name before they are copied into place.
  for (const char *gone : {"C:\\My Music\\a b.wav", "C:\\Music\\C.MP3", "C:\\Music\\d.wav",
                           "C:\\a b.mp3", "C:\\C.wav", "C:\\d.mp3"})
    EXPECT_FALSE(fake::Exists(gone)) << gone;
  EXPECT_EQ(fake::Get().mostRunningAtOnce, 3u);
}

// Five files for two processors: the peak must be exactly 2, so one encoder at a time fails this
// as surely as three do, and all five must still get their turn.
TEST_F(Drop, RunsAsManyEncodersAsProcessorsAndNoMore) {
  fake::Get().processors = 2;
  std::string text;
  for (int i = 0; i < 5; ++i) {
    Put("C:\\x\\" + std::to_string(i) + ".wav");
    text += " C:\\x\\" + std::to_string(i) + ".wav";
  }
  EXPECT_EQ(DropText(text), ExitConverted);
  EXPECT_EQ(fake::Get().mostRunningAtOnce, 2u);
  EXPECT_EQ(CallsWith("run "), 5u);
}

TEST_F(Drop, AFailureOfOneFileLeavesTheOthersToConvert) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  Put("C:\\x\\c.mp3");
  fake::Get().exitCodeFor["C:\\x\\b.wav"] = 3;

  // One file that isn't converted is enough for ExitFailed, though the other two are converted.
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav C:\\x\\c.mp3"), ExitFailed);

  EXPECT_TRUE(Untouched("C:\\x\\b.wav"));
  EXPECT_FALSE(fake::Exists("C:\\x\\b.mp3"));
  EXPECT_FALSE(fake::Exists("C:\\b.mp3"));
  EXPECT_EQ(fake::Contents("C:\\x\\a.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\x\\c.wav"), kWavOfMp3);
  // The summary has three parts: how many were converted, the reasons with a count each, and then
  // a block for each file that was not. The bytes c3 97 are the multiplication sign in UTF-8.
  EXPECT_EQ(Summary(), "DropConvert converted 2 of 3 files.\r\n\r\n"
                       "1 file was not converted:\r\n"
                       "1 \xc3\x97 The encoder ended with exit code 3.\r\n\r\n"
                       "C:\\x\\b.wav: could not convert the file.\r\n"
                       "Reason: The encoder ended with exit code 3.\r\n"
                       "Your original file was kept: C:\\x\\b.wav.");
}

// A work file takes the name of the converted file without its folder, so both songs want
// C:\song.mp3, and run together they would write to one file. other.wav wants another name and
// need not wait.
TEST_F(Drop, TwoFilesWithOneWorkFileNameNeverConvertAtOnce) {
  Put("C:\\A\\song.wav");
  Put("C:\\B\\song.wav");
  Put("C:\\B\\other.wav");

  EXPECT_EQ(DropText("C:\\A\\song.wav C:\\B\\song.wav C:\\B\\other.wav"), ExitConverted);

  // The second reserves the work file only once the first has removed it.
  const auto &calls = fake::Get().calls;
  const auto firstRemoved = std::find(calls.begin(), calls.end(), "remove C:\\song.mp3");
  ASSERT_NE(firstRemoved, calls.end());
  EXPECT_EQ(std::count(calls.begin(), firstRemoved, "reserve C:\\song.mp3"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "reserve C:\\song.mp3"), 2);
  EXPECT_TRUE(fake::Exists("C:\\A\\song.mp3"));
  EXPECT_TRUE(fake::Exists("C:\\B\\song.mp3"));
}

TEST_F(Drop, AWorkFileNameTakenBySomeoneElseIsLeftAloneAndTheFileStillConverts) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  // Occupies the very name b's work file would take. The program must find another, while the
  // converted file still gets its usual name beside the original.
  fake::PutFile("C:\\b.mp3", "someone else's file");

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitConverted);

  EXPECT_EQ(fake::Contents("C:\\b.mp3"), "someone else's file");
  EXPECT_EQ(fake::Contents("C:\\x\\b.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\x\\a.mp3"), kMp3OfWav);
  // The quotes make this match the encoder's command line, where paths are quoted, and not the
  // reserve, copy or remove calls, where they are not.
  EXPECT_EQ(CallsWith("\"C:\\b (2).mp3\""), 1u);
  EXPECT_FALSE(fake::Exists("C:\\b (2).mp3"));
}

// song.mp3 would become song.wav and song.wav would become song.mp3, so whichever went first would
// hit the other's original. Neither is chosen.
TEST_F(Drop, TwoFilesThatWouldReplaceEachOtherAreBothLeftAlone) {
  Put("C:\\x\\song.mp3");
  Put("C:\\x\\song.wav");
  Put("C:\\x\\c.wav");

  EXPECT_EQ(DropText("C:\\x\\song.mp3 C:\\x\\song.wav C:\\x\\c.wav"), ExitFailed);

  EXPECT_TRUE(Untouched("C:\\x\\song.mp3"));
  EXPECT_TRUE(Untouched("C:\\x\\song.wav"));
  EXPECT_EQ(CallsWith("song"), 0u);
  EXPECT_TRUE(fake::Exists("C:\\x\\c.mp3"));
  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("converted 1 of 3 files."));
  EXPECT_THAT(summary, HasSubstr("Its converted file would take the place of C:\\x\\song.wav, "
                                 "which was dropped too."));
  EXPECT_THAT(summary, HasSubstr("It was left as it was, and so was C:\\x\\song.mp3."));
}

// Four spellings of one path: as it is on the disk, in another case, through a parent folder, and
// relative to the current folder, which is set for the last one.
TEST_F(Drop, ItemsNamingOneFileConvertItOnce) {
  fake::Get().currentFolder = "C:\\x\\";
  Put("C:\\x\\a.wav");

  EXPECT_EQ(DropText("C:\\x\\a.wav c:\\X\\A.WAV C:\\y\\..\\x\\a.wav a.wav"), ExitConverted);

  EXPECT_EQ(CallsWith("run "), 1u);
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3"));
}

TEST_F(Drop, OtherKindsAreLeftAndNamed) {
  Put("C:\\x\\a.wav");
  fake::PutFile("C:\\x\\notes.txt", "my notes");

  EXPECT_EQ(DropText("C:\\x\\notes.txt C:\\x\\a.wav"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\x\\notes.txt"), "my notes");
  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3"));
  EXPECT_EQ(Summary(), "DropConvert converted 1 of 2 files.\r\n\r\n"
                       "1 file was not converted:\r\n"
                       "1 \xc3\x97 Only " +
                           KindsConverted() +
                           " files are converted.\r\n\r\n"
                           "C:\\x\\notes.txt: could not convert this kind of file.\r\n"
                           "Reason: Only " +
                           KindsConverted() +
                           " files are converted.\r\n"
                           "It was left as it was.");
}

TEST_F(Drop, NothingConvertibleIsSorryOnce) {
  fake::PutFile("C:\\x\\a.txt", "a");
  fake::PutFile("C:\\x\\b.doc", "b");
  EXPECT_EQ(DropText("C:\\x\\a.txt C:\\x\\b.doc"), ExitNotStarted);
  // The box is the one call of the whole run: nothing was reserved, run or recycled, and the two
  // files don't get a box each.
  EXPECT_THAT(fake::Get().calls, ElementsAre("box Sorry,"));
}

TEST_F(Drop, ACutLastItemIsLeftAloneAndSaid) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\zz.mp3"); // what C:\x\zz.mp3.wav was cut to

  // At exactly this length the command line may have been cut, so its last item can't be relied
  // on: zz.mp3 exists, yet it may be the beginning of another name. The item before it is whole
  // and converts.
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\zz.mp3", kLongestWholeCommandLine), ExitFailed);

  EXPECT_TRUE(Untouched("C:\\x\\zz.mp3"));
  EXPECT_EQ(CallsWith("zz"), 0u);
  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3"));
  // Said first: it concerns the whole drop.
  EXPECT_THAT(Summary(), HasSubstr("converted 1 of 2 files.\r\n\r\n1 file was not converted:\r\n"
                                   "1 \xc3\x97 The drop was too long.\r\n\r\nC:\\x\\zz.mp3: could "
                                   "not read the whole drop."));
}

TEST_F(Drop, ACommandLineJustShortOfTheLimitIsWhole) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\zz.mp3");
  // One character less decides it: the same two files now both convert, so the limit itself
  // already counts as cut.
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\zz.mp3", kLongestWholeCommandLine - 1), ExitConverted);
  EXPECT_TRUE(fake::Exists("C:\\x\\zz.wav"));
}

TEST_F(Drop, CancelEndsTheRunningEncodersAndStartsNoMore) {
  fake::Get().processors = 2;
  for (const char *name : {"a", "b", "c", "d"})
    Put(std::string("C:\\x\\") + name + ".wav");
  // a and b run, and a's end triggers the Cancel while b is still running and c and d have not
  // begun. One file is converted, one encoder is ended, and two are never started.
  fake::Get().cancelAfterEnds = 1;

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav C:\\x\\c.wav C:\\x\\d.wav"), ExitFailed);

  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3")); // converted before Cancel, and stays
  EXPECT_FALSE(fake::Exists("C:\\x\\a.wav"));
  for (const char *name : {"b", "c", "d"}) {
    EXPECT_TRUE(Untouched(std::string("C:\\x\\") + name + ".wav")) << name;
    EXPECT_FALSE(fake::Exists(std::string("C:\\x\\") + name + ".mp3")) << name;
    EXPECT_FALSE(fake::Exists(std::string("C:\\") + name + ".mp3")) << name;
  }
  EXPECT_EQ(CallsWith("run "), 2u);
  EXPECT_THAT(fake::Get().calls, testing::Contains("terminate C:\\x\\b.wav"));
  // A file whose encoder had begun is told that its original was left, with its path; one that
  // never began gets the shorter words. b and d show the two.
  const std::string summary = Summary();
  EXPECT_THAT(summary,
              HasSubstr("The conversion was cancelled. DropConvert converted 1 of 4 files."));
  EXPECT_THAT(summary, HasSubstr("C:\\x\\b.wav: could not convert the file.\r\nReason: The "
                                 "conversion was cancelled.\r\nYour original file was left as it "
                                 "was: C:\\x\\b.wav.\r\n"));
  EXPECT_THAT(summary, testing::Not(HasSubstr("C:\\b.mp3"))); // its work file, removed
  EXPECT_THAT(summary, HasSubstr("C:\\x\\d.wav: could not convert the file.\r\nReason: The "
                                 "conversion was cancelled.\r\nIt was left as it was."));
}

TEST_F(Drop, TheSummaryGroupsTheFilesByReasonAndNamesEveryOne) {
  Put("C:\\x\\a.wav");
  std::string text = "C:\\x\\a.wav";
  // The two kinds of failure alternate in the drop, so the groups can't come out right just
  // because like files lie side by side. With a.wav that makes 1 + 20 + 20 = 41 files.
  for (int i = 0; i < 20; ++i) {
    text += " C:\\x\\" + std::to_string(i) + ".txt";
    Put("C:\\y\\" + std::to_string(i) + ".wav");
    fake::Get().exitCodeFor["C:\\y\\" + std::to_string(i) + ".wav"] = 4294967295;
    // Where the encoder said something, its words are the reason in place of the exit code. The
    // line break at their end is dropped and, in the list of reasons, a full stop is put.
    fake::Get().wordsFor["C:\\y\\" + std::to_string(i) + ".wav"] =
        "Unsupported number of channels: 6\n";
    text += " C:\\y\\" + std::to_string(i) + ".wav";
  }

  EXPECT_EQ(DropText(text), ExitFailed);

  const std::string summary = Summary();
  EXPECT_THAT(summary, testing::StartsWith("DropConvert converted 1 of 41 files.\r\n\r\n40 files "
                                           "were not converted:\r\n20 \xc3\x97 Only " +
                                           KindsConverted() +
                                           " files are converted.\r\n20 \xc3\x97 The encoder said: "
                                           "Unsupported number of channels: 6.\r\n\r\n"));
  for (int i = 0; i < 20; ++i) {
    EXPECT_THAT(summary, HasSubstr("C:\\x\\" + std::to_string(i) + ".txt: could not convert"));
    EXPECT_THAT(summary, HasSubstr("C:\\y\\" + std::to_string(i) + ".wav: could not convert"));
  }
}

TEST_F(Drop, AFileNameTypedByHandWithBlanksIsOneFile) {
  Put("C:\\My Music\\a b.wav");
  // Split at its blanks this would be C:\My, Music\a and b.wav. The whole text names a file on the
  // disk, and that decides it.
  EXPECT_EQ(DropText("C:\\My Music\\a b.wav"), ExitConverted);
  EXPECT_TRUE(fake::Exists("C:\\My Music\\a b.mp3"));
}

TEST_F(Drop, BlanksBetweenNamesThatNameNoOneFileSplitThem) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitConverted);
  EXPECT_EQ(CallsWith("run "), 2u);
}

// The progress window.

TEST_F(Drop, TheProgressWindowShowsAfterASecondAndMovesTo100OnlyAtTheEnd) {
  fake::Get().processors = 1;
  fake::Get().ticksPerEncoder = 4;
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.mp3");

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.mp3"), ExitConverted);

  const auto &views = fake::Get().progress;
  ASSERT_FALSE(views.empty());
  // Nothing before the program had run for a second.
  EXPECT_GE(fake::Get().nowMs, 1000u);
  EXPECT_LT(views.size(), 4u * 2 + 2);
  int last = 0;
  // Leaves out the last view, which is to say 100. The percentage may stand still between views
  // but must not go back.
  for (std::size_t i = 0; i + 1 < views.size(); ++i) {
    EXPECT_GE(views[i].percent, last);
    EXPECT_LT(views[i].percent, 100);
    last = views[i].percent;
  }
  EXPECT_THAT(views.front().counts, HasSubstr(" of 2 files done"));
  EXPECT_THAT(views.front().converting, testing::AnyOf("Converting a.wav", "Converting b.mp3"));
  // The window stays until the program ends, and shows the end.
  EXPECT_EQ(views.back().percent, 100);
  EXPECT_EQ(views.back().counts, "2 of 2 files done");
  EXPECT_TRUE(fake::Get().progressDone);
}

TEST_F(Drop, TheBarCountsARunningFileByItsOutputSoFar) {
  fake::Get().processors = 1;
  fake::Get().ticksPerEncoder = 1;
  fake::Get().nowMs = 0;
  fake::Get().encoderMs = 2000;
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitConverted);

  // After a's end, b runs with half of its output written: half of one file
  // of two, on top of a's whole.
  const auto &views = fake::Get().progress;
  ASSERT_GE(views.size(), 2u);
  const auto running = std::find_if(views.begin(), views.end(), [](const ProgressView &v) {
    return v.counts == "1 of 2 files done" && !v.converting.empty();
  });
  ASSERT_NE(running, views.end());
  // The share to expect is near (1 + 0.5) / 2 = 75%. The bounds are loose: above 50 shows that b's
  // output counts, below 100 that b isn't yet taken as done.
  EXPECT_GT(running->percent, 50);
  EXPECT_LT(running->percent, 100);
  EXPECT_EQ(running->converting, "Converting b.wav");
}

TEST_F(Drop, TheWindowNamesTheFilesUnderWayInTheDropsOrder) {
  // The starts beside are done newest first: c runs first, then b, then a.
  fake::Get().newestBesideFirst = true;
  // Enough ticks that all three encoders are still running when the window first shows; one that
  // had ended would drop out of the line.
  fake::Get().ticksPerEncoder = 6;
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  Put("C:\\x\\c.wav");

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav C:\\x\\c.wav"), ExitConverted);

  const auto &views = fake::Get().progress;
  ASSERT_FALSE(views.empty());
  EXPECT_EQ(views.front().converting, "Converting a.wav, b.wav, c.wav");
}

TEST_F(Drop, AShortDropShowsNoProgressWindow) {
  Put("C:\\x\\a.wav");
  fake::Get().encoderMs = 300;
  EXPECT_EQ(DropText("C:\\x\\a.wav"), ExitConverted);
  EXPECT_THAT(fake::Get().progress, IsEmpty());
}

TEST_F(Drop, ADropThatLooksToBeOverWithinTwoAndAHalfSecondsShowsNoWindow) {
  // Each encoder runs 0.9 s, one at a time: at 1.4 s, with a done and half
  // of b written, the drop looks to take 1.9 s, and it takes 1.8 s.
  fake::Get().processors = 1;
  // With 0.75 of the drop done at 1.4 s, the estimate is 1.4 / 0.75, about 1.9 s, which is under
  // the 2.5 s that call for a window.
  fake::Get().ticksPerEncoder = 1;
  fake::Get().encoderMs = 400;
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitConverted);
  // Shows that the run passed the first second, so it was the estimate that kept the window away.
  EXPECT_GT(fake::Get().nowMs, 1000u);
  EXPECT_THAT(fake::Get().progress, IsEmpty());
}

// Placing a file beside the encoders.

TEST_F(Drop, AFinishedFilesPlacingNeverHoldsBackTheNextEncoder) {
  fake::Get().processors = 1;
  // b's start, given after a's placing, may well be done first.
  fake::Get().newestBesideFirst = true;
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitConverted);
  // b's encoder starts once a's has ended, before a is checked or copied.
  const std::vector<std::string> order = CallsStartingWith({"run ", "copy ", "recycle "});
  // For each file the copy stands before the recycle: the original may go only once its converted
  // file is in place.
  EXPECT_THAT(order, ElementsAre(HasSubstr("a.wav"), HasSubstr("b.wav"),
                                 StartsWith("copy C:\\a.mp3"), "recycle C:\\x\\a.wav",
                                 StartsWith("copy C:\\b.mp3"), "recycle C:\\x\\b.wav"));
}

TEST_F(Drop, EncodersStartSideBySide) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  Put("C:\\x\\c.wav");
  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav C:\\x\\c.wav"), ExitConverted);
  // Each start is slow: none waits for the one before it to be over.
  EXPECT_EQ(fake::Get().mostBesideAtOnce, 3u);
  EXPECT_EQ(fake::Get().mostRunningAtOnce, 3u);
}

TEST_F(Drop, FilesWaitingToBePlacedHoldBackNewStartsPastALimit) {
  fake::Get().placingSlowerThanEncoders = true;
  std::string dropped;
  // Three times the limit, so that without it the number could go well past the bound checked at
  // the end. That bound adds the processors because encoder starts count as work done beside, too.
  const std::size_t files = 3 * kMostFilesAwaitingPlacing;
  for (std::size_t n = 0; n < files; ++n) {
    Put("C:\\x\\" + std::to_string(n) + ".wav");
    dropped += " C:\\x\\" + std::to_string(n) + ".wav";
  }
  EXPECT_EQ(DropText(dropped), ExitConverted);
  EXPECT_EQ(CallsStartingWith({"recycle "}).size(), files);
  // Each holds its original, its work file and its memory until it is
  // placed: a drop of thousands must not hold thousands at once.
  EXPECT_LE(fake::Get().mostBesideAtOnce, kMostFilesAwaitingPlacing + fake::Get().processors);
}

} // namespace

// Whatever way a drop ends, nothing it made outlives it.

namespace {
class DropEnds : public Drop {
protected:
  // Three WAVs in C:\x, each with its encoder's output.
  static std::string ThreeFiles() {
    for (const char *name : {"a", "b", "c"})
      Put(std::string("C:\\x\\") + name + ".wav");
    return "C:\\x\\a.wav C:\\x\\b.wav C:\\x\\c.wav";
  }
  // No encoder runs, nothing is being placed, no work file is left in C:\,
  // and the window is done with.
  static void ExpectNothingLeft() {
    EXPECT_THAT(fake::Get().runningSources, IsEmpty());
    EXPECT_THAT(fake::Get().beside, IsEmpty());
    for (const char *work : {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"})
      EXPECT_FALSE(fake::Exists(work)) << work;
    EXPECT_TRUE(fake::Get().progressDone);
    EXPECT_THAT(fake::RecordNames(), IsEmpty()) << "this run's record is left";
  }
};
} // namespace

TEST_F(DropEnds, AnUnforeseenFailureInOneFileFailsOnlyThatFileAndSaysWhatWasKept) {
  const std::string text = ThreeFiles();
  // The flag is set anew at each call: true while one encoder has ended, false again when two
  // have, so that c's copy goes through.
  fake::Get().whileEncoding = [] {
    // The second file's copy, once it is reached, throws.
    fake::Get().copyThrows = fake::Get().ends == 1;
  };

  EXPECT_EQ(DropText(text), ExitFailed);

  ExpectNothingLeft();
  EXPECT_TRUE(Untouched("C:\\x\\b.wav"));
  EXPECT_FALSE(fake::Exists("C:\\x\\b.mp3"));
  EXPECT_TRUE(fake::Exists("C:\\x\\a.mp3"));
  EXPECT_TRUE(fake::Exists("C:\\x\\c.mp3"));
  // The list of reasons gives the thrown words as a sentence, with a capital and a full stop; the
  // file's own block gives them as they were thrown.
  EXPECT_EQ(Summary(), "DropConvert converted 2 of 3 files.\r\n\r\n"
                       "1 file was not converted:\r\n"
                       "1 \xc3\x97 Out of memory.\r\n\r\n"
                       "C:\\x\\b.wav: could not convert the file.\r\n"
                       "Reason: out of memory\r\n"
                       "Your original file was kept: C:\\x\\b.wav. No file was left at "
                       "C:\\x\\b.mp3.");
}

TEST_F(DropEnds, AnUnforeseenFailureOutsideAnyFileEndsEveryEncoderAndNamesEachFile) {
  fake::Get().ticksPerEncoder = 5;
  fake::Get().progressThrowsAfter = 1; // the second view of the window throws
  const std::string text = ThreeFiles();

  // The exception belongs to no one file, so each file not yet done gets it as its reason.
  EXPECT_EQ(DropText(text), ExitFailed);

  ExpectNothingLeft();
  for (const char *name : {"a", "b", "c"}) {
    EXPECT_TRUE(Untouched(std::string("C:\\x\\") + name + ".wav")) << name;
    EXPECT_THAT(fake::Get().calls,
                testing::Contains(std::string("terminate C:\\x\\") + name + ".wav"));
  }
  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("converted 0 of 3 files."));
  EXPECT_THAT(summary, HasSubstr("C:\\x\\c.wav: could not convert the file.\r\nReason: the "
                                 "progress window broke\r\nYour original file was left as it "
                                 "was: C:\\x\\c.wav."));
  for (const char *work : {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"})
    EXPECT_THAT(summary, testing::Not(HasSubstr(work)));
}

TEST_F(DropEnds, AFailedWaitEndsEveryRunningEncoderBeforeItsWorkFileIsRemoved) {
  const std::string text = ThreeFiles();
  // When the wait itself fails, the program can't tell which encoder has ended, so it has to end
  // them all before it touches their output.
  fake::Get().failing = {"wait"};

  EXPECT_EQ(DropText(text), ExitFailed);

  ExpectNothingLeft();
  const std::string summary = Summary();
  for (const char *name : {"a", "b", "c"}) {
    EXPECT_TRUE(Untouched(std::string("C:\\x\\") + name + ".wav")) << name;
    EXPECT_THAT(summary, HasSubstr(std::string("C:\\x\\") + name +
                                   ".wav: could not wait for the encoder.\r\nFile: "
                                   "C:\\lame-3.93\\lame.exe\r\nReason: Access is denied.\r\n"
                                   "Your original file was kept: C:\\x\\" +
                                   name + ".wav."));
    EXPECT_THAT(summary, testing::Not(HasSubstr(std::string("C:\\") + name + ".mp3")));
  }
}

TEST_F(DropEnds, CancelEndsTheEncodersFirstAndRemovesEveryWorkFile) {
  const std::string text = ThreeFiles();
  // Cancel comes at the first wait, with the three encoders started and none ended. The hook below
  // fails the test should one get to finish.
  fake::Get().cancelAtWait = 1;
  fake::Get().whileEncoding = [] { ADD_FAILURE() << "an encoder ran to its end"; };

  EXPECT_EQ(DropText(text), ExitFailed);

  ExpectNothingLeft();
  // All three are ended before the first work file is removed.
  EXPECT_LT(IndexOf("terminate C:\\x\\c.wav"), IndexOf("remove C:\\a.mp3"));
  EXPECT_THAT(Summary(), HasSubstr("The conversion was cancelled. DropConvert converted 0 of 3"));
}

// The scheduler.

TEST_F(Drop, TheFileWhoseEncoderEndedIsTheOneFinished) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  // b ends first though it started second. Had the program taken the first in its list for the one
  // that ended, a would be placed while its encoder still wrote.
  fake::Get().endFirst = {"C:\\x\\b.wav"};

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitConverted);

  EXPECT_LT(IndexOf("copy C:\\b.mp3 -> C:\\x\\b.mp3"), IndexOf("copy C:\\a.mp3 -> C:\\x\\a.mp3"));
  EXPECT_EQ(fake::Contents("C:\\x\\a.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\x\\b.mp3"), kMp3OfWav);
}

TEST_F(Drop, NeverMoreThan62EncodersRunAtOnce) {
  // One wait takes at most 64 handles: the encoders, the signal of work done
  // beside them, and the message queue.
  fake::Get().processors = 128;
  std::string text;
  // More files than 62 and, with 128 processors, more than enough room for them, so only the limit
  // of the wait can hold the peak down. The last eight start as others end.
  for (int i = 0; i < 70; ++i) {
    Put("C:\\x\\" + std::to_string(i) + ".wav");
    text += " C:\\x\\" + std::to_string(i) + ".wav";
  }
  EXPECT_EQ(DropText(text), ExitConverted);
  EXPECT_EQ(fake::Get().mostRunningAtOnce, 62u);
}

// On a Windows disk Song.mp3 and sONG.mp3 are by default one file, so the comparison of work file
// names must ignore case.
TEST_F(Drop, WorkFileNamesThatDifferOnlyInCaseAreOneName) {
  Put("C:\\A\\Song.wav");
  Put("C:\\B\\sONG.WAV");

  EXPECT_EQ(DropText("C:\\A\\Song.wav C:\\B\\sONG.WAV"), ExitConverted);

  EXPECT_EQ(fake::Get().mostRunningAtOnce, 1u);
  // A numbered name is for a name taken by a file from outside the drop; within the drop the
  // second file waits.
  EXPECT_EQ(CallsWith("(2)"), 0u) << "the second took a numbered name while the first ran";
  EXPECT_TRUE(fake::Exists("C:\\A\\Song.mp3"));
  EXPECT_TRUE(fake::Exists("C:\\B\\sONG.mp3"));
}

TEST_F(Drop, ADropOfOneFileShowsItsEncoderMinimizedAndOfSeveralNone) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  Put("C:\\x\\c.wav");
  EXPECT_EQ(DropText("C:\\x\\a.wav"), ExitConverted);
  EXPECT_EQ(DropText("C:\\x\\b.wav C:\\x\\c.wav"), ExitConverted);
  EXPECT_THAT(fake::Get().windows,
              ElementsAre(ProgramWindow::Minimized, ProgramWindow::None, ProgramWindow::None));
}

// What the encoder said, and an original that another program holds.

TEST_F(Drop, AFailedEncoderIsGivenItsOwnWordsInTheBox) {
  Put("C:\\x\\six.wav");
  Put("C:\\x\\two.wav");
  fake::Get().exitCodeFor["C:\\x\\six.wav"] = 4294967295;
  fake::Get().wordsFor["C:\\x\\six.wav"] =
      "Unsupported number of channels: 6\nCan't init infile 'C:\\x\\six.wav'\n";

  EXPECT_EQ(DropText("C:\\x\\six.wav C:\\x\\two.wav"), ExitFailed);

  // Only the first line of the encoder's words is given: the sentence about the original follows
  // it directly, without the line on the infile.
  EXPECT_THAT(Summary(), HasSubstr("C:\\x\\six.wav: could not convert the file.\r\n"
                                   "Reason: The encoder said: Unsupported number of channels: 6\r\n"
                                   "Your original file was kept: C:\\x\\six.wav."));
  EXPECT_TRUE(Untouched("C:\\x\\six.wav"));
}

TEST_F(Drop, AnOriginalThatAnotherProgramHoldsOpenIsKeptWithoutAskingTheShell) {
  Put("C:\\x\\a.wav");
  Put("C:\\x\\b.wav");
  // Another program takes hold of a while the first encoder is still running, after the drop was
  // read and before the original would be recycled.
  fake::Get().whileEncoding = [] {
    if (fake::Get().ends == 0)
      fake::HoldAsAnotherProgram("C:\\x\\a.wav", true);
  };

  EXPECT_EQ(DropText("C:\\x\\a.wav C:\\x\\b.wav"), ExitFailed);

  EXPECT_THAT(fake::Get().askedToDeleteForGood, IsEmpty());
  EXPECT_EQ(CallsWith("recycle C:\\x\\a.wav"), 0u);
  EXPECT_TRUE(Untouched("C:\\x\\a.wav"));
  EXPECT_EQ(fake::Contents("C:\\x\\a.mp3"), kMp3OfWav);
  EXPECT_FALSE(fake::Exists("C:\\x\\b.wav"));
  EXPECT_THAT(Summary(), HasSubstr("C:\\x\\a.wav: could not move the original file to the Recycle "
                                   "Bin.\r\nReason: Another program has it open"));
  EXPECT_THAT(Summary(), HasSubstr("Your original file is still at C:\\x\\a.wav, and the "
                                   "converted file is at C:\\x\\a.mp3."));
}
