// Drops of many files onto the real program, as Explorer hands over a
// selection: each converted, several side by side, with the progress window.
#include "EndToEnd.h"
#include "ProgramsSeen.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using testing::HasSubstr;

namespace {

// The bar's positions as drive.exe printed them, in order.
std::vector<int> BarPositions(const std::string &output) {
  std::vector<int> positions;
  const std::regex line(R"(\[progress\] (\d+)% \| (\d+) of (\d+) files? done)");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    positions.push_back(std::stoi((*it)[1]));
  return positions;
}

class Drop : public EndToEnd {
protected:
  static void SetUpTestSuite() {
    EndToEnd::SetUpTestSuite();
    MakeTone("long", 60.0);
    MakeTone("short", 0.2);
  }

  // The items as Explorer passes them: quoted when they hold a blank.
  std::string Items(const std::vector<std::string> &names) const {
    std::string text;
    for (const std::string &name : names) {
      const std::string path = InFolder(name);
      text +=
          (text.empty() ? "" : " ") + (path.find(' ') != std::string::npos ? Quoted(path) : path);
    }
    return text;
  }

  static std::size_t WorkFilesLeft(const std::vector<std::string> &names) {
    std::size_t left = 0;
    for (const std::string &name : names)
      left += fs::exists(DriveC() / name);
    return left;
  }
};

TEST_F(Drop, EveryFileOfBothKindsIsConvertedAndTheOthersAreSaid) {
  PutTone(Folder() / "My Take.wav", "tone.wav");
  PutTone(Folder() / "LOUD.MP3", "tone.mp3");
  PutTone(Folder() / "e2e_quiet.mp3", "tone.mp3");
  const fs::path busy = PutTone(Folder() / "e2e_busy.wav", "tone.wav");
  Write(Folder() / "notes.txt", "my notes");
  Write(DriveC() / "e2e_busy.mp3", "somebody else's file");

  const ProgramRun run = RunDropConvert(
      Items({"My Take.wav", "LOUD.MP3", "notes.txt", "e2e_quiet.mp3", "e2e_busy.wav"}),
      OverwriteAnswer::No);
  const std::string somebodys = Bytes(DriveC() / "e2e_busy.mp3");
  fs::remove(DriveC() / "e2e_busy.mp3");

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "DropConvert converted 4 of 5 files."));
  const std::string &summary = run.dialogs[0].text;
  EXPECT_THAT(summary, HasSubstr(InFolder("notes.txt") + ": could not convert this kind of file."));
  ExpectMp3OfTone(Folder() / "My Take.mp3");
  ExpectWavOfTone(Folder() / "LOUD.wav");
  ExpectWavOfTone(Folder() / "e2e_quiet.wav");
  // Its work file's name was taken: it converted under the next free one.
  ExpectMp3OfTone(Folder() / "e2e_busy.mp3");
  EXPECT_FALSE(fs::exists(busy));
  EXPECT_EQ(somebodys, "somebody else's file");
  EXPECT_EQ(Bytes(Folder() / "notes.txt"), "my notes");
  EXPECT_FALSE(fs::exists(Folder() / "My Take.wav"));
  EXPECT_FALSE(fs::exists(Folder() / "LOUD.MP3"));
  EXPECT_EQ(WorkFilesLeft({"My Take.mp3", "LOUD.wav", "e2e_quiet.wav", "e2e_busy (2).mp3"}), 0u);
}

// In a drop of several files the encoders have no console: their words
// still reach the summary.
TEST_F(Drop, AFileTheEncoderCannotTakeAmongOthersGetsTheEncodersOwnWords) {
  const fs::path six = Folder() / "e2e_six.wav";
  ASSERT_EQ(Shell("sox -q -n -r 44100 -c 6 -b 16 '" + six.string() + "' synth 1 sine 440"), 0);
  const std::string before = Bytes(six);
  PutTone(Folder() / "e2e_two.wav", "tone.wav");

  const ProgramRun run = RunDropConvert(Items({"e2e_six.wav", "e2e_two.wav"}), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "DropConvert converted 1 of 2 files."));
  EXPECT_THAT(run.dialogs[0].text,
              HasSubstr("Reason: The encoder said: Unsupported number of channels: 6"));
  EXPECT_EQ(Bytes(six), before);
  ExpectMp3OfTone(Folder() / "e2e_two.mp3");
  EXPECT_EQ(WorkFilesLeft({"e2e_six.mp3", "e2e_two.mp3"}), 0u);
}

TEST_F(Drop, SeveralEncodersRunAtOnceUnderAMovingBar) {
  if (std::thread::hardware_concurrency() < 2)
    GTEST_SKIP() << "one processor runs one encoder at a time";
  std::vector<std::string> names;
  for (const char *name : {"e2e_side1.wav", "e2e_side2.wav", "e2e_side3.wav"}) {
    PutTone(Folder() / name, "long.wav");
    names.push_back(name);
  }

  ProgramsSeen count("e2e_side");
  const ProgramRun run = RunDropConvert(Items(names), OverwriteAnswer::No);
  count.Stop();
  const std::size_t most = count.encoders();

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_GE(most, 2u);
  for (const std::string &name : names) {
    EXPECT_FALSE(fs::exists(Folder() / name));
    const Mp3Info mp3 = ReadMp3((Folder() / fs::path(name).replace_extension(".mp3")).string());
    EXPECT_TRUE(mp3.valid) << name;
  }
  // The window showed, and its bar moved, and it never said 100 % early.
  const std::vector<int> bar = BarPositions(run.output);
  ASSERT_GE(bar.size(), 3u) << run.output;
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << run.output;
  EXPECT_LT(bar.front(), bar.back());
  EXPECT_LT(bar.back(), 100);
  EXPECT_THAT(run.output, HasSubstr("Converting e2e_side1.wav"));
}

// A long file dropped alone gets the window too, which counts it as one file.
TEST_F(Drop, TheProgressWindowOfOneFileSaysFile) {
  PutTone(Folder() / "e2e_alone.wav", "long.wav");

  const ProgramRun run = RunDropConvert(Items({"e2e_alone.wav"}), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_TRUE(ReadMp3((Folder() / "e2e_alone.mp3").string()).valid);
  EXPECT_THAT(run.output, HasSubstr("| 0 of 1 file done | Converting e2e_alone.wav"));
  EXPECT_THAT(run.output, testing::Not(HasSubstr("1 files")));
}

TEST_F(Drop, AHundredSmallFilesAllConvert) {
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    names.push_back("e2e_many_" + std::to_string(i) + (i % 2 ? ".wav" : ".mp3"));
    PutTone(Folder() / names.back(), i % 2 ? "short.wav" : "short.mp3");
  }

  const ProgramRun run = RunDropConvert(Items(names), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  std::size_t converted = 0;
  for (int i = 0; i < 100; ++i) {
    const fs::path result =
        Folder() / fs::path(names[i]).replace_extension(i % 2 ? ".mp3" : ".wav");
    converted += fs::exists(result) && !fs::exists(Folder() / names[i]);
  }
  EXPECT_EQ(converted, 100u);
}

struct CancelCase {
  const char *name;
  const char *with;
};

class Cancel : public Drop, public testing::WithParamInterface<CancelCase> {};

TEST_P(Cancel, LeavesEveryUnconvertedOriginalAsItWas) {
  std::vector<std::string> names;
  for (int i = 1; i <= 4; ++i) {
    names.push_back("e2e_cancel" + std::to_string(i) + ".wav");
    PutTone(Folder() / names.back(), "long.wav");
  }

  const ProgramRun run =
      RunDropConvert(Items(names), OverwriteAnswer::No,
                     std::string("--cancel-at 5 --cancel-with ") + GetParam().with);

  EXPECT_THAT(run.output, HasSubstr("[cancel] pressed"));
  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "The conversion was cancelled."));
  std::size_t left = 0;
  for (const std::string &name : names) {
    const fs::path result = Folder() / fs::path(name).replace_extension(".mp3");
    if (fs::exists(Folder() / name)) {
      ++left;
      EXPECT_TRUE(SameBytes(Folder() / name, Fixtures() / "long.wav")) << name;
      EXPECT_FALSE(fs::exists(result)) << "a partial result beside " << name;
    } else {
      EXPECT_TRUE(ReadMp3(result.string()).valid) << name;
    }
  }
  EXPECT_GE(left, 1u);
  EXPECT_EQ(
      WorkFilesLeft({"e2e_cancel1.mp3", "e2e_cancel2.mp3", "e2e_cancel3.mp3", "e2e_cancel4.mp3"}),
      0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, Cancel,
                         testing::Values(CancelCase{"Button", "button"}, CancelCase{"Esc", "esc"},
                                         CancelCase{"Enter", "enter"}),
                         [](const testing::TestParamInfo<CancelCase> &info) {
                           return info.param.name;
                         });

TEST_F(Drop, TheLastItemOfADropTooLongForWindowsIsLeftAlone) {
  // Wine refuses a command line of 32,768 characters or more, and hands the
  // program only the first 32,766 of one of 32,767: the last item,
  // e2e_zz.mp33, reaches it as e2e_zz.mp3, another file, that exists.
  PutTone(Folder() / "e2e_first.wav", "tone.wav");
  const fs::path zz = PutTone(Folder() / "e2e_zz.mp3", "tone.mp3");
  Write(Folder() / "e2e_zz.mp33", "the file that was dropped");
  const std::string head =
      "\"" + WindowsPath(Required("DROPCONVERT_EXE")) + "\" " + InFolder("e2e_first.wav");
  const std::string last = InFolder("e2e_zz.mp3");
  std::string fillers;
  for (int i = 0; fillers.size() + head.size() + 1 + last.size() < 32766 - 300; ++i)
    fillers += " " + InFolder("absent_" + std::string(40, 'x') + std::to_string(i) + ".txt");
  const std::size_t room = 32766 - head.size() - fillers.size() - 1 - last.size();
  fillers += " " + InFolder(std::string(room - 1 - InFolder("").size() - 4, 'y') + ".txt");
  ASSERT_EQ(head.size() + fillers.size() + 1 + last.size(), 32766u);
  const std::string arguments = head.substr(head.find("\" ") + 2) + fillers + " " + last + "3";

  const ProgramRun run = RunDropConvert(arguments, OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "DropConvert converted 1 of "));
  // Said first: it concerns the whole drop. Every file not converted is named.
  const std::string &summary = run.dialogs[0].text;
  const std::size_t cut = summary.find("\n\n" + last +
                                       ": could not read the whole drop.\nReason: "
                                       "The drop was too long");
  EXPECT_NE(cut, std::string::npos) << summary.substr(0, 2000);
  EXPECT_LT(cut, summary.find(": could not convert this kind of file.\n"));
  EXPECT_THAT(summary, HasSubstr(InFolder("absent_" + std::string(40, 'x') + "0.txt") +
                                 ": could not convert this kind of file."));
  EXPECT_TRUE(SameBytes(zz, Fixtures() / "tone.mp3"));
  EXPECT_EQ(Bytes(Folder() / "e2e_zz.mp33"), "the file that was dropped");
  EXPECT_FALSE(fs::exists(Folder() / "e2e_zz.wav"));
  ExpectMp3OfTone(Folder() / "e2e_first.mp3");
}

} // namespace
