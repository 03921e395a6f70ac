// scripts/convert on Linux names that Windows programs cannot use: each file
// converts under its own name, the original in the trash with its own name
// and path, and nothing of the stand-ins is left.
#include "EndToEnd.h"
#include "Trash.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

using testing::HasSubstr;

namespace {

const std::vector<std::string> kOddNames = {"Live: 1.wav",         "What?.mp3", "back\\slash.mp3",
                                            "pipe|less<more>.wav", "star*.wav", "a\"b.wav",
                                            "new\nline.wav",       "nul.mp3",   "tab\there.wav"};

// The Xvfb that the process `parent` started.
int DisplayStartedBy(int parent) {
  for (const fs::directory_entry &entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos ||
        ProcText(entry.path() / "comm") != "Xvfb\n")
      continue;
    std::istringstream status(ProcText(entry.path() / "status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("PPid:", 0) == 0 && std::stoi(line.substr(5)) == parent)
        return std::stoi(pid);
  }
  return 0;
}

class LinuxNames : public EndToEnd {
protected:
  static void SetUpTestSuite() {
    EndToEnd::SetUpTestSuite();
    MakeTone("long", 60.0); // for the killed command, which must find it converting
  }

  void SetUp() override {
    EndToEnd::SetUp();
    folder_ =
        fs::path(Required("DROPCONVERT_E2E_DIR")) /
        ("names " + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }

  // Runs the real command on `items`, without a display of its own.
  int Convert(const std::vector<fs::path> &items) {
    std::string command = "env -u DISPLAY " + ShellQuoted(Required("DROPCONVERT_CONVERT"));
    for (const fs::path &item : items)
      command += " " + ShellQuoted(item.string());
    const fs::path out = folder_.parent_path() / (folder_.filename().string() + ".out");
    const int status =
        Shell(command + " </dev/null >" + ShellQuoted(out.string()) + " 2>/dev/null");
    output_ = Bytes(out);
    fs::remove(out);
    return status;
  }

  // Nothing of a stand-in anywhere under `folder`, nor a journal of one.
  static void ExpectNoStandIns(const fs::path &folder) {
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(" ~dc"), std::string::npos) << entry.path();
    const fs::path journals =
        fs::path(Required("DROPCONVERT_CONVERT")).parent_path().parent_path() / "build" / "names";
    if (fs::exists(journals))
      for (const fs::directory_entry &entry : fs::directory_iterator(journals))
        ADD_FAILURE() << "left: " << entry.path();
  }

  // The converted file of `original`, and the original in the trash.
  static void ExpectConvertedUnderItsOwnName(const fs::path &original) {
    const bool mp3 = original.extension() == ".mp3";
    fs::path result = original;
    result.replace_extension(mp3 ? ".wav" : ".mp3");
    EXPECT_FALSE(fs::exists(original)) << original;
    if (mp3)
      ExpectWavOfTone(result);
    else
      ExpectMp3OfTone(result);
    const std::string trashed = TrashedFrom(original);
    ASSERT_FALSE(trashed.empty()) << "no trash record for " << original;
    EXPECT_TRUE(
        SameBytes(Trash() / "files" / trashed, Fixtures() / (mp3 ? "tone.mp3" : "tone.wav")));
  }

  fs::path Put(const fs::path &folder, const std::string &name) const {
    return PutTone(folder / name, fs::path(name).extension() == ".mp3" ? "tone.mp3" : "tone.wav");
  }

  fs::path folder_;
  std::string output_;
};

TEST_F(LinuxNames, EachConvertsUnderItsOwnNameAndAPlainOneIsUnaffected) {
  std::vector<fs::path> items;
  for (const std::string &name : kOddNames)
    items.push_back(Put(folder_, name));
  items.push_back(Put(folder_, "plain.wav"));

  EXPECT_EQ(Convert(items), 0) << output_;

  EXPECT_THAT(output_, HasSubstr("[exit] 0"));
  for (const fs::path &item : items)
    ExpectConvertedUnderItsOwnName(item);
  ExpectNoStandIns(folder_);
}

TEST_F(LinuxNames, AFolderOfSuchNamesConvertsWhatIsInIt) {
  const fs::path album = folder_ / "album?";
  const std::vector<fs::path> originals = {Put(album, "Where Is My Mind?.mp3"),
                                           Put(album / "CD|2", "take*1.wav"),
                                           Put(album / "CD|2", "plain.wav")};
  Write(album / "notes?.txt", "my notes");

  EXPECT_EQ(Convert({album}), 0) << output_;

  for (const fs::path &original : originals)
    ExpectConvertedUnderItsOwnName(original);
  EXPECT_EQ(Bytes(album / "notes?.txt"), "my notes");
  ExpectNoStandIns(folder_);
}

TEST_F(LinuxNames, AnOlderFileOfTheConvertedFilesNameIsAskedAboutAndTheCountsAreTrue) {
  const fs::path what = Put(folder_, "What?.mp3");
  Write(folder_ / "What?.wav", "an older conversion");
  const fs::path star = Put(folder_, "star*.wav");

  EXPECT_EQ(Convert({what, star}), 1) << output_;

  EXPECT_THAT(output_, HasSubstr("[question] Confirm file overwrite"));
  EXPECT_THAT(output_, HasSubstr("[answer] no"));
  EXPECT_THAT(output_, HasSubstr("DropConvert converted 1 of 2 files."));
  EXPECT_THAT(output_, HasSubstr(WindowsPath(what.string()) +
                                 ": could not copy the converted file into place."));
  EXPECT_THAT(output_,
              HasSubstr(WindowsPath((folder_ / "What?.wav").string()) + " was not replaced."));
  EXPECT_TRUE(SameBytes(what, Fixtures() / "tone.mp3"));
  EXPECT_EQ(Bytes(folder_ / "What?.wav"), "an older conversion");
  ExpectConvertedUnderItsOwnName(star);
  ExpectNoStandIns(folder_);
}

TEST_F(LinuxNames, AKilledCommandsStandInsGetTheirNamesBackOnceItsProgramIsDone) {
  std::vector<fs::path> items;
  for (int i = 1; i <= 2; ++i)
    items.push_back(PutTone(folder_ / ("take " + std::to_string(i) + "?.wav"), "long.wav"));
  // Started in a session of its own, so that only it is killed.
  std::string command = "env -u DISPLAY setsid " + ShellQuoted(Required("DROPCONVERT_CONVERT"));
  for (const fs::path &item : items)
    command += " " + ShellQuoted(item.string());
  const fs::path pid = folder_ / "command.pid";
  ASSERT_EQ(Shell(command + " </dev/null >/dev/null 2>&1 & echo $! >" + ShellQuoted(pid.string())),
            0);
  for (int i = 0; i < 300 && EncoderProcesses("take 1_ ~dc").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_FALSE(EncoderProcesses("take 1_ ~dc").empty()) << "the stand-ins were not converting";
  const int script = std::stoi(Bytes(pid));
  const int display = DisplayStartedBy(script);
  EXPECT_NE(display, 0) << "the killed command's display was not found: nobody would end it";
  ASSERT_EQ(kill(script, SIGKILL), 0);
  fs::remove(pid);

  // Its program goes on with the stand-ins, and a command meanwhile leaves them.
  EXPECT_EQ(Convert({}), 2) << output_;
  EXPECT_FALSE(fs::exists(items[0]));
  for (int i = 0; i < 600 && !EncoderProcesses("_ ~dc").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::seconds(2)); // until the program itself is done

  EXPECT_EQ(Convert({}), 2) << output_;
  if (display != 0)
    kill(display, SIGTERM); // the killed command's own display, which nobody ends now

  for (const fs::path &item : items) {
    fs::path result = item;
    EXPECT_TRUE(ReadMp3(result.replace_extension(".mp3").string()).valid) << result;
    EXPECT_FALSE(TrashedFrom(item).empty()) << item;
  }
  ExpectNoStandIns(folder_);
}

} // namespace
