#include "WineRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string Required(const char *name) {
  const char *value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    ADD_FAILURE() << name << " is not set: run these tests through scripts/test";
    return "";
  }
  return value;
}

std::string WindowsPath(const std::string &linuxPath) {
  std::string path = "Z:" + linuxPath;
  for (char &c : path)
    if (c == '/')
      c = '\\';
  return path;
}

std::string ProcText(const std::filesystem::path &path) {
  std::string text;
  try {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  } catch (const std::exception &) {
    return ""; // its process ended while it was read
  }
  for (char &c : text)
    if (c == '\0')
      c = ' ';
  return text;
}

namespace {
// The Linux process ids under this test's Wine prefix whose command lines
// hold both texts.
std::vector<int> WineProcesses(const std::string &program, const std::string &marker) {
  const std::string prefix = "WINEPREFIX=" + Required("WINEPREFIX") + " ";
  std::vector<int> found;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const std::string commandLine = ProcText(entry.path() / "cmdline");
    if (commandLine.find(program) != std::string::npos &&
        commandLine.find(marker) != std::string::npos &&
        ProcText(entry.path() / "environ").find(prefix) != std::string::npos)
      found.push_back(std::stoi(name));
  }
  return found;
}
} // namespace

std::vector<int> EncoderProcesses(const std::string &marker) {
  return WineProcesses("lame.exe", marker);
}

std::vector<int> DecoderProcesses(const std::string &marker) {
  return WineProcesses("flac.exe", marker);
}

std::vector<int> ProgramProcesses() {
  return WineProcesses("DropConvert.exe", "");
}

int Shell(const std::string &command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellOutput(const std::string &command) {
  std::string text;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return "failed: " + command;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, got);
  const int status = pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "failed: " + command;
}

namespace {
Rect RectOf(const std::string &text) {
  Rect r;
  std::sscanf(text.c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
  return r;
}

std::vector<Dialog> ParseDialogs(const std::string &report, std::string &copied) {
  std::vector<Dialog> dialogs;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') // the Windows side writes CR LF
      line.pop_back();
    if (line.rfind("[place] ", 0) == 0 && !dialogs.empty()) {
      char frame[64] = "", ok[64] = "", work[64] = "";
      std::sscanf(line.c_str(), "[place] dialog %63s ok %63s work %63s", frame, ok, work);
      dialogs.back().frame = RectOf(frame);
      dialogs.back().ok = RectOf(ok);
      dialogs.back().work = RectOf(work);
      continue;
    }
    if (line.rfind("[copied] ", 0) == 0) {
      for (std::size_t i = 9; i < line.size(); ++i)
        if (line.compare(i, 2, "\\n") == 0) {
          copied += '\n';
          ++i;
        } else {
          copied += line[i];
        }
      continue;
    }
    if (line.rfind("  ", 0) == 0 && !dialogs.empty()) {
      Dialog &last = dialogs.back();
      last.text += (last.text.empty() ? "" : "\n") + line.substr(2);
      continue;
    }
    const std::size_t close = line.find("] ");
    const std::size_t open = line.rfind(" (");
    if (line.rfind("[", 0) != 0 || close == std::string::npos || open == std::string::npos ||
        line.back() != ')')
      continue;
    const std::string kind = line.substr(1, close - 1);
    if (kind != "box" && kind != "question")
      continue;
    Dialog dialog;
    dialog.kind = kind;
    dialog.title = line.substr(close + 2, open - close - 2);
    dialog.icon = line.substr(open + 2, line.size() - open - 3);
    dialogs.push_back(dialog);
  }
  return dialogs;
}
} // namespace

std::string ShellQuoted(const std::string &text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProgramRun RunDropConvert(const std::string &arguments, OverwriteAnswer answer,
                          const std::string &driveOptions) {
  const std::string exe = WindowsPath(Required("DROPCONVERT_EXE"));
  return RunCommandLine("\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments), answer,
                        driveOptions);
}

ProgramRun RunCommandLine(const std::string &commandLine, OverwriteAnswer answer,
                          const std::string &driveOptions) {
  // The report goes to a file, not a pipe: a pipe's end closing when
  // drive.exe is done could end what the program left running, as a user's
  // terminal would not. A file of each run's own, since runs may overlap.
  static std::atomic<int> runs{0};
  const std::string report = Required("DROPCONVERT_E2E_DIR") + "/drive-report-" +
                             std::to_string(getpid()) + "-" + std::to_string(++runs) + ".txt";
  const std::string command = "DROPCONVERT_COMMAND_LINE=" + ShellQuoted(commandLine) + " wine '" +
                              Required("DROPCONVERT_DRIVE") + "' --answer " +
                              (answer == OverwriteAnswer::Yes ? "yes" : "no") + " --timeout 120 " +
                              driveOptions + " </dev/null >'" + report + "' 2>/dev/null";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  {
    std::ifstream in(report, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove(report);
  run.dialogs = ParseDialogs(run.output, run.copied);
  return run;
}
