#include "WineRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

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

int Shell(const std::string &command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
std::vector<Dialog> ParseDialogs(const std::string &report) {
  std::vector<Dialog> dialogs;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') // the Windows side writes CR LF
      line.pop_back();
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
    dialogs.push_back({kind, line.substr(close + 2, open - close - 2),
                       line.substr(open + 2, line.size() - open - 3), ""});
  }
  return dialogs;
}
} // namespace

ProgramRun RunDropConvert(const std::string &arguments, OverwriteAnswer answer,
                          const std::string &driveOptions) {
  const std::string exe = WindowsPath(Required("DROPCONVERT_EXE"));
  const std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
  setenv("DROPCONVERT_COMMAND_LINE", commandLine.c_str(), 1);
  const std::string command = "wine '" + Required("DROPCONVERT_DRIVE") + "' --answer " +
                              (answer == OverwriteAnswer::Yes ? "yes" : "no") + " --timeout 120 " +
                              driveOptions + " 2>/dev/null";
  ProgramRun run;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return run;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, got);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.dialogs = ParseDialogs(run.output);
  return run;
}
