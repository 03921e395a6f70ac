// The installer and the portable zip as a Windows user meets them, in a
// fresh Wine prefix of these tests' own, where no encoder or decoder stands
// at C:\lame-3.93: what they put where, read back with tools of their own
// (Wine's reg, lnkinfo, unzip), drops through what they made, the FLAC
// decoder they bring, and the uninstaller's clean-up.
#include "Audio.h"
#include "WineRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

const char kUninstallKey[] =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DropConvert";
const char kInstalled[] = "C:\\Program Files (x86)\\DropConvert";
const char kVersion[] = DROPCONVERT_VERSION;

std::string Output(const std::string &command) {
  std::string text;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string UserName() {
  const passwd *user = getpwuid(getuid());
  return user != nullptr ? user->pw_name : Required("USER");
}

// What lnkinfo, a reader of shortcuts that is not ours, says of one.
struct Shortcut {
  bool read = false;
  std::string target, arguments, workingFolder;
};
Shortcut ReadShortcut(const fs::path &link) {
  Shortcut shortcut;
  std::istringstream lines(Output("lnkinfo " + ShellQuoted(link.string()) + " 2>/dev/null"));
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

class FreshWindows : public testing::Test {
protected:
  static void SetUpTestSuite() {
    if (const char *prefix = std::getenv("WINEPREFIX"))
      otherPrefix_ = prefix;
    prefix_ = Required("DROPCONVERT_FRESH_PREFIX");
    setenv("WINEPREFIX", prefix_.c_str(), 1);
    // Wine's menu builder would write the Start menu entry out as a Linux
    // desktop's own.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=,winemenubuilder.exe=d", 1);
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

  static void TearDownTestSuite() {
    Shell("wineserver -k 2>/dev/null");
    if (!otherPrefix_.empty())
      setenv("WINEPREFIX", otherPrefix_.c_str(), 1);
  }

  void SetUp() override {
    Uninstall(); // what an earlier test left
    // And what an uninstaller left, which that test has said: each test
    // starts from a Windows without the program.
    fs::remove_all(OnC(kInstalled));
    fs::remove_all(DriveC() / "lame-3.93");
    fs::remove_all(DriveC() / "Dropped");
    fs::create_directories(DriveC() / "Dropped");
  }
  void TearDown() override {
    Uninstall();
    fs::remove_all(DriveC() / "lame-3.93");
  }

  static fs::path DriveC() { return fs::path(prefix_) / "drive_c"; }
  // The Linux path of a path on C:.
  static fs::path OnC(const std::string &windowsPath) {
    std::string rest = windowsPath.substr(3);
    for (char &c : rest)
      if (c == '\\')
        c = '/';
    return DriveC() / rest;
  }
  static std::string SendTo() {
    return "C:\\users\\" + UserName() + "\\AppData\\Roaming\\Microsoft\\Windows\\SendTo\\";
  }

  static int Install(const std::vector<std::string> &options = {"/S"}) {
    std::string command = "wine " + ShellQuoted(Required("DROPCONVERT_SETUP"));
    for (const std::string &option : options)
      command += " " + ShellQuoted(option);
    return Shell(command + " >/dev/null 2>&1");
  }

  // As Windows' own list of programs runs it, and until everything it
  // started has ended: the uninstaller runs on from a copy of itself.
  static void Uninstall() {
    const std::string quiet = Value("QuietUninstallString");
    if (quiet.empty())
      return;
    const ProgramRun run = RunCommandLine(quiet, OverwriteAnswer::No);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Shell("wineserver -w");
  }

  // A value of the uninstall entry, as a 32-bit program sees it; "" where
  // there is none.
  static std::string Value(const std::string &name) {
    std::istringstream lines(Output("wine reg query " + ShellQuoted(kUninstallKey) + " /v " + name +
                                    " /reg:32 2>/dev/null"));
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
  static bool KeyExists() {
    return Shell("wine reg query " + ShellQuoted(kUninstallKey) + " /reg:32 >/dev/null 2>&1") == 0;
  }

  // What the zip holds, by unzip, its folder's name taken off.
  static std::set<std::string> ZipFiles() {
    std::set<std::string> names;
    std::istringstream lines(
        Output("unzip -Z1 " + ShellQuoted(Required("DROPCONVERT_PORTABLE_ZIP"))));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.back() != '/')
        names.insert(line.substr(line.find('/') + 1));
    return names;
  }

  // Every file and folder of C:, but the empty folder the uninstaller's
  // copy of itself ran from (~nsuN.tmp in Temp), which Windows clears.
  static std::set<std::string> EverythingOnC() {
    std::set<std::string> all;
    for (auto it = fs::recursive_directory_iterator(DriveC());
         it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().filename().string();
      if (it->is_directory() && name.rfind("~nsu", 0) == 0 && fs::is_empty(it->path()))
        continue;
      all.insert(fs::relative(it->path(), DriveC()).string());
    }
    return all;
  }

  // A tone of 3 s, of the kind its extension names (sox writes FLAC too).
  static fs::path PutTone(const fs::path &path) {
    EXPECT_EQ(
        Shell("sox -q -n -r 44100 -c 2 -b 16 " + ShellQuoted(path.string()) + " synth 3 sine 440"),
        0);
    return path;
  }

  // The audio's samples, as sox decodes them.
  static std::string Samples(const fs::path &audio) {
    const fs::path raw = audio.string() + ".raw";
    EXPECT_EQ(
        Shell("sox -q " + ShellQuoted(audio.string()) + " -t raw " + ShellQuoted(raw.string())), 0);
    const std::string samples = Bytes(raw);
    fs::remove(raw);
    return samples;
  }

private:
  static std::string prefix_, otherPrefix_;
};
std::string FreshWindows::prefix_, FreshWindows::otherPrefix_;

TEST_F(FreshWindows, TheSilentInstallPutsEveryFileShortcutAndValueInPlace) {
  ASSERT_EQ(Install(), 0);

  // The zip's files, and the uninstaller.
  std::set<std::string> expected = ZipFiles();
  EXPECT_THAT(expected, testing::IsSupersetOf({"DropConvert.exe", "lame.exe", "README.txt",
                                               "LAME-COPYING.txt", "lame-source.tar.gz", "flac.exe",
                                               "FLAC-COPYING-GPL.txt", "FLAC-COPYING-Xiph.txt",
                                               "flac-source.tar.gz"}));
  expected.insert("Uninstall.exe");
  std::set<std::string> installed;
  for (const auto &entry : fs::directory_iterator(OnC(kInstalled)))
    installed.insert(entry.path().filename().string());
  EXPECT_EQ(installed, expected);
  for (const char *program : {"lame.exe", "flac.exe"})
    EXPECT_EQ(Shell("file -b " + ShellQuoted((OnC(kInstalled) / program).string()) +
                    " | grep -q '^PE32 executable (console) Intel 80386'"),
              0)
        << program;

  const std::string exe = std::string(kInstalled) + "\\DropConvert.exe";
  EXPECT_EQ(Value("DisplayName"), "DropConvert");
  EXPECT_EQ(Value("DisplayVersion"), kVersion);
  EXPECT_EQ(Value("Publisher"), "DropConvert");
  EXPECT_EQ(Value("DisplayIcon"), exe + ",0");
  EXPECT_EQ(Value("InstallLocation"), kInstalled);
  EXPECT_EQ(Value("UninstallString"), "\"" + std::string(kInstalled) + "\\Uninstall.exe\"");
  EXPECT_EQ(Value("QuietUninstallString"), "\"" + std::string(kInstalled) + "\\Uninstall.exe\" /S");
  // In KiB, about what the folder holds.
  unsigned long long bytes = 0;
  for (const auto &entry : fs::directory_iterator(OnC(kInstalled)))
    bytes += entry.file_size();
  const unsigned long long kib = std::stoull(Value("EstimatedSize"), nullptr, 16);
  EXPECT_NEAR(static_cast<double>(kib), bytes / 1024.0, 8.0);

  struct Expected {
    std::string link, arguments;
  };
  for (const Expected &e : {
           Expected{"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\DropConvert.lnk",
                    ""},
           Expected{"C:\\users\\Public\\Desktop\\DropConvert.lnk", ""},
           Expected{SendTo() + "DropConvert.lnk", ""},
           Expected{SendTo() + "DropConvert (MP3 V2, variable rate).lnk", "/mp3:V2"},
           Expected{SendTo() + "DropConvert (MP3 320 kbps).lnk", "/mp3:320"},
       }) {
    const Shortcut shortcut = ReadShortcut(OnC(e.link));
    ASSERT_TRUE(shortcut.read) << e.link;
    EXPECT_EQ(shortcut.target, exe) << e.link;
    EXPECT_EQ(shortcut.arguments, e.arguments) << e.link;
    EXPECT_EQ(shortcut.workingFolder, kInstalled) << e.link;
  }
}

// FLAC's decoder goes with its two licences (the flac program's GPL and
// libFLAC's BSD-style one, as Notepad shows them) and its source, the same
// in the installed folder and in the zip.
TEST_F(FreshWindows, FlacsDecoderComesWithBothLicencesAndItsSource) {
  ASSERT_EQ(Install(), 0);
  const std::string zip = ShellQuoted(Required("DROPCONVERT_PORTABLE_ZIP"));
  for (const char *name :
       {"flac.exe", "FLAC-COPYING-GPL.txt", "FLAC-COPYING-Xiph.txt", "flac-source.tar.gz"}) {
    const std::string installed = Bytes(OnC(kInstalled) / name);
    EXPECT_FALSE(installed.empty()) << name;
    EXPECT_EQ(Output("unzip -p " + zip + " " + ShellQuoted(std::string("*/") + name)), installed)
        << name;
  }

  const std::string gpl = Bytes(OnC(kInstalled) / "FLAC-COPYING-GPL.txt");
  const std::string xiph = Bytes(OnC(kInstalled) / "FLAC-COPYING-Xiph.txt");
  EXPECT_THAT(gpl, HasSubstr("GNU GENERAL PUBLIC LICENSE\r\n                       Version 2"));
  EXPECT_THAT(xiph, HasSubstr("Xiph.Org Foundation\r\n"));
  EXPECT_THAT(xiph, HasSubstr("Redistribution and use in source and binary forms"));
  for (const std::string *text : {&gpl, &xiph}) {
    std::size_t bare = 0;
    for (std::size_t at = 0; (at = text->find('\n', at)) != std::string::npos; ++at)
      bare += at == 0 || (*text)[at - 1] != '\r';
    EXPECT_EQ(bare, 0u) << "line ends without CR";
  }

  const std::string tree =
      Output("tar -tzf " + ShellQuoted((OnC(kInstalled) / "flac-source.tar.gz").string()));
  EXPECT_THAT(tree, testing::StartsWith("flac-1.4.2"));
  EXPECT_THAT(tree, HasSubstr("/src/flac/decode.c\n"));
  EXPECT_THAT(tree, HasSubstr("/COPYING.Xiph\n"));
}

// The installed decoder runs in a Windows without any other FLAC, with the
// command line the program gives it: into the work WAV whose name the
// program has taken already, hence -f.
TEST_F(FreshWindows, TheInstalledFlacDecoderRunsWithTheProgramsCommandLine) {
  ASSERT_EQ(Install(), 0);
  const std::string decoder = std::string(kInstalled) + "\\flac.exe";
  EXPECT_THAT(Output("wine " + ShellQuoted(decoder) + " --version 2>/dev/null"),
              testing::MatchesRegex("flac 1\\.4\\.2\r?\n"));
  const fs::path flac = PutTone(DriveC() / "Dropped" / "take.flac");
  const fs::path wav = DriveC() / "Dropped" / "take.wav";
  std::ofstream(wav, std::ios::binary).close();

  const ProgramRun run = RunCommandLine(
      "\"" + decoder + "\" -d -s -f -o \"C:\\Dropped\\take.wav\" \"C:\\Dropped\\take.flac\"",
      OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string samples = Samples(flac);
  EXPECT_EQ(samples.size(), 3u * 44100 * 2 * 2);
  EXPECT_TRUE(Samples(wav) == samples) << "the decoded samples differ";
}

// As Explorer starts a Send To entry: its target, its arguments, then the
// files; converted with the encoder installed beside the program.
TEST_F(FreshWindows, ADropOnTheSendToV2EntryMakesAVariableRateMp3) {
  ASSERT_FALSE(fs::exists(DriveC() / "lame-3.93"));
  ASSERT_EQ(Install(), 0);
  const Shortcut v2 = ReadShortcut(OnC(SendTo() + "DropConvert (MP3 V2, variable rate).lnk"));
  ASSERT_TRUE(v2.read);
  const fs::path wav = PutTone(DriveC() / "Dropped" / "take.wav");

  const ProgramRun run = RunCommandLine(
      "\"" + v2.target + "\" " + v2.arguments + " \"C:\\Dropped\\take.wav\"", OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_FALSE(fs::exists(wav));
  const Mp3Info mp3 = ReadMp3((DriveC() / "Dropped" / "take.mp3").string());
  ASSERT_TRUE(mp3.valid);
  EXPECT_EQ(mp3.lameTag, "Xing"); // variable
  EXPECT_LT(mp3.minKbps, mp3.maxKbps);
}

// Over what is installed, its own uninstaller runs first: in the same
// folder, everything is made again; in another, the first copy is gone.
TEST_F(FreshWindows, InstallingAgainLeavesOneCopy) {
  ASSERT_EQ(Install(), 0);
  ASSERT_EQ(Install(), 0);
  Shell("wineserver -w");
  EXPECT_TRUE(fs::exists(OnC(kInstalled) / "DropConvert.exe"));
  EXPECT_TRUE(fs::exists(OnC(kInstalled) / "Uninstall.exe"));
  EXPECT_EQ(Value("InstallLocation"), kInstalled);
  EXPECT_TRUE(ReadShortcut(OnC(SendTo() + "DropConvert (MP3 320 kbps).lnk")).read);

  ASSERT_EQ(Install({"/S", "/D=C:\\Tools\\DropConvert"}), 0);
  Shell("wineserver -w");

  EXPECT_FALSE(fs::exists(OnC(kInstalled)));
  EXPECT_TRUE(fs::exists(OnC("C:\\Tools\\DropConvert\\DropConvert.exe")));
  EXPECT_EQ(Value("InstallLocation"), "C:\\Tools\\DropConvert");
  const Shortcut desktop = ReadShortcut(OnC("C:\\users\\Public\\Desktop\\DropConvert.lnk"));
  EXPECT_EQ(desktop.target, "C:\\Tools\\DropConvert\\DropConvert.exe");
  const Shortcut v2 = ReadShortcut(OnC(SendTo() + "DropConvert (MP3 V2, variable rate).lnk"));
  EXPECT_EQ(v2.target, "C:\\Tools\\DropConvert\\DropConvert.exe");
}

TEST_F(FreshWindows, TheUninstallerLeavesNothingOfItsOwnAndKeepsTheUsersEncoderAndDecoder) {
  fs::create_directories(DriveC() / "lame-3.93");
  const fs::path usersEncoder = DriveC() / "lame-3.93" / "lame.exe";
  std::ofstream(usersEncoder, std::ios::binary) << "the user's own encoder";
  const fs::path usersDecoder = DriveC() / "lame-3.93" / "flac.exe";
  std::ofstream(usersDecoder, std::ios::binary) << "the user's own decoder";
  const std::set<std::string> before = EverythingOnC();
  ASSERT_FALSE(KeyExists());
  ASSERT_EQ(Install(), 0);
  ASSERT_TRUE(KeyExists());

  Uninstall();

  EXPECT_FALSE(KeyExists());
  const std::set<std::string> after = EverythingOnC();
  std::vector<std::string> left, gone;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(left));
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  EXPECT_THAT(left, testing::IsEmpty());
  EXPECT_THAT(gone, testing::IsEmpty());
  EXPECT_EQ(Bytes(usersEncoder), "the user's own encoder");
  EXPECT_EQ(Bytes(usersDecoder), "the user's own decoder");
}

TEST_F(FreshWindows, AFileTheUserPutInTheProgramsFolderStays) {
  ASSERT_EQ(Install(), 0);
  std::ofstream(OnC(kInstalled) / "my notes.txt") << "mine";

  Uninstall();

  EXPECT_EQ(Bytes(OnC(kInstalled) / "my notes.txt"), "mine");
  std::set<std::string> left;
  for (const auto &entry : fs::directory_iterator(OnC(kInstalled)))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left, std::set<std::string>{"my notes.txt"});
  fs::remove_all(OnC(kInstalled));
}

// Unzipped where a user would, into a folder whose name has blanks.
TEST_F(FreshWindows, ThePortableZipConvertsWithTheEncoderBesideIt) {
  ASSERT_FALSE(fs::exists(DriveC() / "lame-3.93"));
  const fs::path into = DriveC() / "My Tools";
  fs::remove_all(into);
  fs::create_directories(into);
  ASSERT_EQ(Shell("unzip -q " + ShellQuoted(Required("DROPCONVERT_PORTABLE_ZIP")) + " -d " +
                  ShellQuoted(into.string())),
            0);
  const std::string folder = "C:\\My Tools\\DropConvert-" + std::string(kVersion);
  const fs::path wav = PutTone(DriveC() / "Dropped" / "take 1.wav");

  const ProgramRun run = RunCommandLine(
      "\"" + folder + "\\DropConvert.exe\" \"C:\\Dropped\\take 1.wav\"", OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_FALSE(fs::exists(wav));
  const Mp3Info mp3 = ReadMp3((DriveC() / "Dropped" / "take 1.mp3").string());
  ASSERT_TRUE(mp3.valid);
  EXPECT_EQ(mp3.minKbps, 96);
  EXPECT_EQ(mp3.maxKbps, 96);
  fs::remove_all(into);
}

TEST_F(FreshWindows, TheProgramWithoutAnEncoderSaysWhereItLookedAndChangesNothing) {
  ASSERT_FALSE(fs::exists(DriveC() / "lame-3.93"));
  const fs::path alone = DriveC() / "Only The Program";
  fs::remove_all(alone);
  fs::create_directories(alone);
  ASSERT_EQ(Shell("unzip -q -j " + ShellQuoted(Required("DROPCONVERT_PORTABLE_ZIP")) +
                  " '*/DropConvert.exe' -d " + ShellQuoted(alone.string())),
            0);
  const fs::path wav = PutTone(DriveC() / "Dropped" / "take.wav");
  const std::string tone = Bytes(wav);

  const ProgramRun run = RunCommandLine(
      "\"C:\\Only The Program\\DropConvert.exe\" \"C:\\Dropped\\take.wav\"", OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 1) << run.output;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.output;
  EXPECT_EQ(run.dialogs[0].icon, "error icon");
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("could not find the encoder"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("C:\\lame-3.93\\lame.exe"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("C:\\Only The Program\\lame.exe"));
  EXPECT_EQ(Bytes(wav), tone);
  EXPECT_FALSE(fs::exists(DriveC() / "Dropped" / "take.mp3"));
  fs::remove_all(alone);
}

} // namespace
