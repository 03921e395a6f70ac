#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs DropConvert.exe under Wine through drive.exe, which starts it with an
// exact command line and answers its dialogs, and reads back what it saw.

// A rectangle on the screen.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Within(const Rect &outer) const {
    return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
  }
  bool Empty() const { return right <= left || bottom <= top; }
};

struct Dialog {
  std::string kind; // "box", or "question" for the shell's overwrite question
  std::string title;
  std::string icon; // "no icon", "information icon", "error icon", ...
  std::string text; // its lines joined with "\n"
  // Where it lay, its OK button, and its monitor's work area (--place).
  Rect frame, ok, work;
};

struct ProgramRun {
  int exitCode = -1;
  std::vector<Dialog> dialogs;
  std::string copied; // what the summary's Copy put on the clipboard (--copy)
  std::string output; // drive.exe's whole report, for failure messages
};

enum class OverwriteAnswer { Yes, No };

// `arguments` is what follows the program's quoted path on its command line;
// `driveOptions` are more of drive.exe's own, as "--kill-encoder-after 1000".
ProgramRun RunDropConvert(const std::string &arguments, OverwriteAnswer answer,
                          const std::string &driveOptions = "");
// The same with the whole command line, the program's own name first, as
// Explorer gives a shortcut's: its target, its arguments, then the files.
ProgramRun RunCommandLine(const std::string &commandLine, OverwriteAnswer answer,
                          const std::string &driveOptions = "");

// The Linux process ids of the encoders running under this test's Wine
// prefix whose command lines hold `marker`.
std::vector<int> EncoderProcesses(const std::string &marker);
// The same of FLAC's decoder, flac.exe, which the program runs before the
// encoder on a FLAC.
std::vector<int> DecoderProcesses(const std::string &marker);
// The same of the program itself.
std::vector<int> ProgramProcesses();

// Runs a command through the shell; its exit status.
int Shell(const std::string &command);
// The same, for what it writes to its standard output, byte for byte;
// "failed: COMMAND" when it fails.
std::string ShellOutput(const std::string &command);
// `text` as one word of a shell command, whatever it holds.
std::string ShellQuoted(const std::string &text);

// The environment variable, or a test failure naming it.
std::string Required(const char *name);

// Wine's path for a Linux path: Z: is the Linux root.
std::string WindowsPath(const std::string &linuxPath);

// A file of /proc, its NULs as blanks; "" where its process has ended, even
// while it was being read.
std::string ProcText(const std::filesystem::path &path);
