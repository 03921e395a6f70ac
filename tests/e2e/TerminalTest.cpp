// scripts/convert as a user runs it, on a real terminal (tmux) with no
// display of their own: a real Ctrl-C, which the terminal sends to its whole
// foreground process group, presses Cancel and nothing else; a display that
// dies under a running drop is never reported as success.
#include "EndToEnd.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using testing::HasSubstr;

namespace {

std::string Text(const fs::path &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of scripts/convert in a tmux session of this test's own, its
// output and exit status in files.
class TerminalRun {
public:
  // `onTheTerminal`: what the command prints goes to the terminal itself,
  // and Output() is what the terminal shows; else it goes to a file.
  TerminalRun(const fs::path &scratch, const std::vector<fs::path> &files,
              bool onTheTerminal = false)
      : socket_("dropconvert-e2e-" + std::to_string(getpid())), output_(scratch / "output.txt"),
        status_(scratch / "status.txt"), onTheTerminal_(onTheTerminal) {
    fs::remove(output_);
    fs::remove(status_);
    std::string command = "env -u DISPLAY " + ShellQuoted(Required("DROPCONVERT_CONVERT"));
    for (const fs::path &file : files)
      command += " " + ShellQuoted(file.string());
    // On the terminal, the session stays a while after the command, for its
    // screen to be read.
    command += (onTheTerminal ? std::string(" 2>/dev/null")
                              : " >" + ShellQuoted(output_.string()) + " 2>/dev/null") +
               "; echo $? >" + ShellQuoted(status_.string()) + (onTheTerminal ? "; sleep 60" : "");
    started_ = Shell("tmux -L " + socket_ + " new-session -d -s run -x 200 -y 50 " +
                     ShellQuoted(command)) == 0;
  }
  ~TerminalRun() { Shell("tmux -L " + socket_ + " kill-server 2>/dev/null"); }

  bool started() const { return started_; }
  std::string Output() const {
    if (!onTheTerminal_)
      return Text(output_);
    // The screen and what scrolled off it, its wrapped lines joined, as
    // the terminal holds its characters (tmux prints them in UTF-8).
    return ShellOutput("tmux -L " + socket_ + " capture-pane -p -J -S - -t run");
  }

  // Whether the output holds `text` within `seconds`.
  bool Shows(const std::string &text, int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
      if (Output().find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // A key pressed on the terminal, as a user presses it.
  void Press(const std::string &key) const {
    Shell("tmux -L " + socket_ + " send-keys -t run " + key);
  }

  // The command's exit status, once it has ended; -1 after `seconds`.
  int ExitStatus(int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
      const std::string status = Text(status_);
      if (!status.empty())
        return std::stoi(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

private:
  std::string socket_;
  fs::path output_, status_;
  bool onTheTerminal_ = false;
  bool started_ = false;
};

// The Xvfb that the run of scripts/convert on `marker`'s files started.
int DisplayOf(const std::string &marker) {
  for (const fs::directory_entry &entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::string comm = ProcText(entry.path() / "comm");
    if (comm != "Xvfb\n")
      continue;
    std::istringstream status(ProcText(entry.path() / "status"));
    std::string parent;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("PPid:", 0) == 0)
        parent = line.substr(line.find_first_of("0123456789"));
    std::string parentLine = ProcText(fs::path("/proc") / parent / "cmdline");
    if (parentLine.find("scripts/convert") != std::string::npos &&
        parentLine.find(marker) != std::string::npos)
      return std::stoi(pid);
  }
  return 0;
}

class Terminal : public EndToEnd {
protected:
  static void SetUpTestSuite() {
    EndToEnd::SetUpTestSuite();
    MakeTone("long", 60.0);
  }

  void SetUp() override {
    EndToEnd::SetUp();
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = fs::path(Required("DROPCONVERT_E2E_DIR")) / ("terminal " + name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (int i = 1; i <= 4; ++i)
      files_.push_back(PutTone(folder_ / ("take " + std::to_string(i) + ".wav"), "long.wav"));
  }

  void ExpectOriginalsWhole() const {
    for (const fs::path &file : files_)
      EXPECT_TRUE(SameBytes(file, Fixtures() / "long.wav")) << file;
  }

  void ExpectNothingLeftInDriveC() const {
    for (int i = 1; i <= 4; ++i)
      EXPECT_FALSE(fs::exists(DriveC() / ("take " + std::to_string(i) + ".mp3"))) << i;
  }

  fs::path folder_;
  std::vector<fs::path> files_;
};

TEST_F(Terminal, CtrlCPressesCancelAndTheNextCallConvertsEveryFile) {
  {
    const TerminalRun run(folder_, files_);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.Shows("[progress]", 60)) << run.Output();
    run.Press("C-c");
    ASSERT_TRUE(run.Shows("[cancel] pressed", 10)) << run.Output();
    run.Press("C-c"); // a second one changes nothing

    EXPECT_EQ(run.ExitStatus(120), 1) << run.Output();
    const std::string output = run.Output();
    EXPECT_THAT(output, HasSubstr("[box] DropConvert (error icon)"));
    EXPECT_THAT(output, HasSubstr("The conversion was cancelled. DropConvert converted 0 of 4 "
                                  "files."));
    EXPECT_THAT(output, HasSubstr("[exit] 1"));
    EXPECT_THAT(output, testing::Not(HasSubstr("[ended]")));
  }
  ExpectOriginalsWhole();
  ExpectNothingLeftInDriveC();

  const TerminalRun again(folder_, files_);
  ASSERT_TRUE(again.started());
  EXPECT_EQ(again.ExitStatus(240), 0) << again.Output();
  for (const fs::path &file : files_) {
    EXPECT_FALSE(fs::exists(file)) << file;
    fs::path result = file;
    EXPECT_TRUE(ReadMp3(result.replace_extension(".mp3").string()).valid) << result;
  }
  ExpectNothingLeftInDriveC();
}

TEST_F(Terminal, ADisplayThatDiesUnderARunningDropIsNeverSuccess) {
  const TerminalRun run(folder_, files_);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.Shows("[progress]", 60)) << run.Output();
  const int display = DisplayOf(folder_.filename().string());
  ASSERT_NE(display, 0) << "no display of the run's own";
  ASSERT_EQ(kill(display, SIGKILL), 0);

  EXPECT_EQ(run.ExitStatus(120), 1) << run.Output();
  EXPECT_THAT(run.Output(), HasSubstr("[ended] DropConvert did not end by itself"));
  EXPECT_THAT(run.Output(), HasSubstr("The display went away"));
  ExpectOriginalsWhole();
  // What the ended run left in C:\ is the next run's to remove; not this test's.
  for (int i = 1; i <= 4; ++i)
    fs::remove(DriveC() / ("take " + std::to_string(i) + ".mp3"));
}

// What a box holds reaches the terminal as the box holds it: a name in
// Cyrillic, and the summary's "Ã", each once in UTF-8 and not re-encoded.
TEST_F(Terminal, PrintsWhatABoxSaysAsTheBoxHoldsIt) {
  const std::string name = "\xd0\xbd\xd0\xbe\xd1\x82\xd1\x8b"; // "ноты"
  const std::vector<fs::path> broken = {folder_ / (name + " 1.wav"), folder_ / (name + " 2.wav")};
  for (const fs::path &file : broken)
    std::ofstream(file, std::ios::binary) << "not a recording";
  const TerminalRun run(folder_, broken, true);
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.ExitStatus(120), 1) << run.Output();
  const std::string output = run.Output();
  EXPECT_THAT(output, HasSubstr("[box] DropConvert (error icon)"));
  EXPECT_THAT(output, HasSubstr("2 \xc3\x97 "));
  EXPECT_THAT(output, HasSubstr(name + " 1.wav"));
  EXPECT_THAT(output, HasSubstr(name + " 2.wav"));
  // UTF-8 read as Latin-1 and encoded again: "\xc3\x97" as "\xc3\x83\xc2\x97".
  EXPECT_THAT(output, testing::Not(HasSubstr("\xc3\x83")));
  EXPECT_THAT(output, testing::Not(HasSubstr("\xc3\x90")));
  for (const fs::path &file : broken)
    EXPECT_EQ(Bytes(file), "not a recording") << file;
}

} // namespace
