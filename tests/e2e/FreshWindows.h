#pragma once

// The fixture of the tests of the installer and the portable zip: a fresh
// Wine prefix of these tests' own, where no encoder or decoder stands at
// C:\lame-3.93, and where each test starts from a Windows without the
// program and without anything an earlier test left.
#include "EndToEnd.h"

#include <set>
#include <string>
#include <vector>

class FreshWindows : public testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static fs::path DriveC();
  // The Linux path of a path on C:.
  static fs::path OnC(const std::string &windowsPath);
  static std::string UserName();
  // The user's Send To folder, as a Windows path with its last backslash.
  static std::string SendTo();
  // The user's local application data (%LOCALAPPDATA%), and Temp (%TEMP%).
  static fs::path LocalAppData();
  static fs::path Temp();

  static int Install(const std::vector<std::string> &options = {"/S"});
  // The uninstall entry's quiet uninstall string, run as Windows' own list
  // of programs and tools such as winget run it, and waited for as they
  // wait: for that process alone. `driveOptions` go to drive.exe.
  static ProgramRun QuietUninstall(const std::string &driveOptions = "");
  // The same where one is installed, expected to succeed, and until every
  // process it started has ended.
  static void Uninstall();
  // Until every process of the prefix has ended.
  static void UntilWineIsIdle();

  // A value of the uninstall entry, as a 32-bit program sees it; "" where
  // there is none.
  static std::string Value(const std::string &name);
  static bool KeyExists();

  // What the zip holds, by unzip, its folder's name taken off; and the
  // bytes of one of its files.
  static std::set<std::string> ZipFiles();
  static std::string ZipFile(const std::string &name);
  // The bytes of a file of the installed folder, which the zip holds as
  // well: a test failure where the two differ.
  static std::string InBothPackages(const std::string &name);

  // Every file and folder of C:, as paths below it.
  static std::set<std::string> EverythingOnC();
  // What is in `after` that was not in `before`, and the other way round,
  // one path a line.
  static std::string Difference(const std::set<std::string> &before,
                                const std::set<std::string> &after);

  // A tone of 3 s, of the kind its extension names (sox writes FLAC too).
  static fs::path PutTone(const fs::path &path);
  // The audio's samples, as sox decodes them.
  static std::string Samples(const fs::path &audio);

private:
  static std::string prefix_, otherPrefix_;
};

// What lnkinfo, a reader of shortcuts that is not ours, says of one.
struct Shortcut {
  bool read = false;
  std::string target, arguments, workingFolder;
};
Shortcut ReadShortcut(const fs::path &link);

inline const char kUninstallKey[] =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DropConvert";
inline const char kInstalled[] = "C:\\Program Files (x86)\\DropConvert";
inline const char kVersion[] = DROPCONVERT_VERSION;
// As LICENSE has it, and the version records of the program and its installer.
inline const char kCopyright[] = "Copyright (c) 2026 The DropConvert authors";
