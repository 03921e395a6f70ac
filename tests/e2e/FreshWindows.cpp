#include "FreshWindows.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>

std::string FreshWindows::prefix_, FreshWindows::otherPrefix_;

void FreshWindows::SetUpTestSuite() {
  if (const char *prefix = std::getenv("WINEPREFIX"))
    otherPrefix_ = prefix;
  prefix_ = Required("DROPCONVERT_FRESH_PREFIX");
  setenv("WINEPREFIX", prefix_.c_str(), 1);
  // Wine's menu builder would write the shortcuts out as a Linux desktop's
  // own, the desktop one into the prefix's Desktop, at a time of its own:
  // off for every process these tests start. Entries are separated by
  // semicolons; after a comma, a name is taken for a load order.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
  if (!fs::exists(fs::path(prefix_) / "system.reg")) {
    ASSERT_EQ(Shell("wineboot -i >/dev/null 2>&1 && wineserver -w"), 0);
    // Wine gives the user's Desktop, Documents and the like to the Linux
    // home; here they are folders of the prefix's own.
    for (const auto &entry : fs::directory_iterator(DriveC() / "users" / UserName()))
      if (entry.is_symlink()) {
        const fs::path folder = entry.path();
        fs::remove(folder);
        fs::create_directory(folder);
      }
  }
}

void FreshWindows::TearDownTestSuite() {
  Shell("wineserver -k 2>/dev/null");
  if (!otherPrefix_.empty())
    setenv("WINEPREFIX", otherPrefix_.c_str(), 1);
}

void FreshWindows::SetUp() {
  Uninstall(); // what an earlier test left
  // And what an uninstaller, a drop or a test left, which that test has
  // said: each test starts from a Windows without the program, its record
  // of runs, the folders the tests unzip and install into, or anything in
  // the user's Temp.
  for (const char *folder : {kInstalled, "C:\\lame-3.93", "C:\\Dropped", "C:\\Tools",
                             "C:\\My Tools", "C:\\Only The Program"})
    fs::remove_all(OnC(folder));
  fs::remove_all(LocalAppData() / "DropConvert");
  std::error_code error;
  for (const auto &entry : fs::directory_iterator(Temp(), error))
    fs::remove_all(entry.path());
  fs::create_directories(DriveC() / "Dropped");
}

void FreshWindows::TearDown() {
  Uninstall();
  fs::remove_all(DriveC() / "lame-3.93");
}

fs::path FreshWindows::DriveC() {
  return fs::path(prefix_) / "drive_c";
}

fs::path FreshWindows::OnC(const std::string &windowsPath) {
  std::string rest = windowsPath.substr(3);
  for (char &c : rest)
    if (c == '\\')
      c = '/';
  return DriveC() / rest;
}

std::string FreshWindows::UserName() {
  const passwd *user = getpwuid(getuid());
  return user != nullptr ? user->pw_name : Required("USER");
}

std::string FreshWindows::SendTo() {
  return "C:\\users\\" + UserName() + "\\AppData\\Roaming\\Microsoft\\Windows\\SendTo\\";
}

fs::path FreshWindows::LocalAppData() {
  return DriveC() / "users" / UserName() / "AppData" / "Local";
}

fs::path FreshWindows::Temp() {
  // Where Wine 8 puts the user's %TEMP% (Windows puts it in %LOCALAPPDATA%).
  return DriveC() / "users" / UserName() / "Temp";
}

int FreshWindows::Install(const std::vector<std::string> &options) {
  std::string command = "wine " + ShellQuoted(Required("DROPCONVERT_SETUP"));
  for (const std::string &option : options)
    command += " " + ShellQuoted(option);
  return Shell(command + " >/dev/null 2>&1");
}

ProgramRun FreshWindows::QuietUninstall(const std::string &driveOptions) {
  return RunCommandLine(Value("QuietUninstallString"), OverwriteAnswer::No, driveOptions);
}

void FreshWindows::Uninstall() {
  if (Value("QuietUninstallString").empty())
    return;
  const ProgramRun run = QuietUninstall();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  UntilWineIsIdle();
}

void FreshWindows::UntilWineIsIdle() {
  Shell("wineserver -w");
}

std::string FreshWindows::Value(const std::string &name) {
  std::istringstream lines(ShellOutput("wine reg query " + ShellQuoted(kUninstallKey) + " /v " +
                                       name + " /reg:32 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const std::string start = "    " + name + "    ";
    if (line.rfind(start, 0) != 0)
      continue;
    const std::size_t type = line.find("    ", start.size());
    return type == std::string::npos ? "" : line.substr(type + 4);
  }
  return "";
}

bool FreshWindows::KeyExists() {
  return Shell("wine reg query " + ShellQuoted(kUninstallKey) + " /reg:32 >/dev/null 2>&1") == 0;
}

std::set<std::string> FreshWindows::ZipFiles() {
  std::set<std::string> names;
  std::istringstream lines(
      ShellOutput("unzip -Z1 " + ShellQuoted(Required("DROPCONVERT_PORTABLE_ZIP"))));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.back() != '/')
      names.insert(line.substr(line.find('/') + 1));
  return names;
}

std::string FreshWindows::ZipFile(const std::string &name) {
  return ShellOutput("unzip -p " + ShellQuoted(Required("DROPCONVERT_PORTABLE_ZIP")) + " " +
                     ShellQuoted("*/" + name));
}

std::string FreshWindows::InBothPackages(const std::string &name) {
  const std::string installed = Bytes(OnC(kInstalled) / name);
  EXPECT_FALSE(installed.empty()) << name;
  EXPECT_TRUE(ZipFile(name) == installed) << name << " differs in the zip";
  return installed;
}

std::set<std::string> FreshWindows::EverythingOnC() {
  std::set<std::string> all;
  for (auto it = fs::recursive_directory_iterator(DriveC());
       it != fs::recursive_directory_iterator(); ++it)
    all.insert(fs::relative(it->path(), DriveC()).string());
  return all;
}

std::string FreshWindows::Difference(const std::set<std::string> &before,
                                     const std::set<std::string> &after) {
  std::vector<std::string> left, gone;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(left));
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  std::string text;
  for (const std::string &path : left)
    text += "left: " + path + "\n";
  for (const std::string &path : gone)
    text += "gone: " + path + "\n";
  return text;
}

fs::path FreshWindows::PutTone(const fs::path &path) {
  EXPECT_EQ(
      Shell("sox -q -n -r 44100 -c 2 -b 16 " + ShellQuoted(path.string()) + " synth 3 sine 440"),
      0);
  return path;
}

std::string FreshWindows::Samples(const fs::path &audio) {
  const fs::path raw = audio.string() + ".raw";
  EXPECT_EQ(Shell("sox -q " + ShellQuoted(audio.string()) + " -t raw " + ShellQuoted(raw.string())),
            0);
  const std::string samples = Bytes(raw);
  fs::remove(raw);
  return samples;
}

Shortcut ReadShortcut(const fs::path &link) {
  Shortcut shortcut;
  std::istringstream lines(ShellOutput("lnkinfo " + ShellQuoted(link.string()) + " 2>/dev/null"));
  const auto valueAfter = [](const std::string &line, const std::string &label) {
    const std::size_t at = line.find(label);
    const std::size_t colon = line.find(": ", at);
    return at == std::string::npos || colon == std::string::npos ? std::optional<std::string>()
                                                                 : line.substr(colon + 2);
  };
  for (std::string line; std::getline(lines, line);) {
    if (auto value = valueAfter(line, "Local path")) {
      shortcut.target = *value;
      shortcut.read = true;
    } else if (auto args = valueAfter(line, "Command line arguments")) {
      shortcut.arguments = *args;
    } else if (auto folder = valueAfter(line, "Working directory")) {
      shortcut.workingFolder = *folder;
    }
  }
  return shortcut;
}
