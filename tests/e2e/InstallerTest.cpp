// The installer and the portable zip as a Windows user meets them, in a
// fresh Wine prefix of these tests' own (FreshWindows.h): what they put
// where, read back with tools of their own (Wine's reg, lnkinfo, unzip),
// drops through what they made, the FLAC decoder they bring, and the
// uninstaller's clean-up.
#include "FreshWindows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using testing::HasSubstr;
using testing::Not;

namespace {

// The Send To entry that asks for the folder of the converted files.
const char kIntoAFolder[] = "DropConvert (MP3 V2, into a folder\u2026).lnk";

// What Wine's menu builder makes of shortcuts: desktop entries in the
// prefix's Desktop folders and the desktop's menu, icons of their own.
std::vector<std::string> MenuBuilderFiles(const fs::path &driveC) {
  std::vector<std::string> made;
  for (const char *folder : {"users", "ProgramData"}) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(driveC / folder, error);
         it != fs::recursive_directory_iterator(); ++it)
      if (it->path().extension() == ".desktop")
        made.push_back(it->path().string());
  }
  const fs::path data = Required("XDG_DATA_HOME");
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(data, error);
       it != fs::recursive_directory_iterator(); ++it)
    if (it->path().filename().string().find("DropConvert") != std::string::npos)
      made.push_back(it->path().string());
  return made;
}

TEST_F(FreshWindows, TheSilentInstallPutsEveryFileShortcutAndValueInPlace) {
  ASSERT_EQ(Install(), 0);

  // The zip's files, and the uninstaller.
  std::set<std::string> expected = ZipFiles();
  EXPECT_THAT(expected, testing::IsSupersetOf(
                            {"DropConvert.exe", "lame.exe", "README.txt", "LAME-COPYING.txt",
                             "lame-source.tar.gz", "flac.exe", "FLAC-COPYING-GPL.txt",
                             "FLAC-COPYING-Xiph.txt", "flac-source.tar.gz", "ffmpeg.exe",
                             "FFMPEG-COPYING-LGPLv2.1.txt", "FFMPEG-CONFIGURED.txt",
                             "ffmpeg-source.tar.gz", "LICENSE.txt"}));
  expected.insert("Uninstall.exe");
  std::set<std::string> installed;
  for (const auto &entry : fs::directory_iterator(OnC(kInstalled)))
    installed.insert(entry.path().filename().string());
  EXPECT_EQ(installed, expected);
  for (const char *program : {"lame.exe", "flac.exe", "ffmpeg.exe"})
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
  // The command prompt waits for the uninstaller run in place, then removes
  // the file that the uninstaller's own process cannot (InstallerTest's
  // uninstall tests run it).
  const std::string uninstaller = std::string(kInstalled) + "\\Uninstall.exe";
  EXPECT_EQ(Value("QuietUninstallString"),
            "\"C:\\windows\\system32\\cmd.exe\" /d /q /c start \"\" /wait \"" + uninstaller +
                "\" /S _?=" + kInstalled +
                "& if not errorlevel 1 (for /l %i in (1,1,60) do (del /f /q \"" + uninstaller +
                "\" >nul 2>&1& if not exist \"" + uninstaller + "\" (rd \"" + kInstalled +
                "\" 2>nul& exit 0)& ping -n 2 127.0.0.1 >nul)& exit 3)");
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
           Expected{"C:\\users\\Public\\Desktop\\DropConvert (MP3 96 kbit\u2215s).lnk", "/mp3:96"},
           Expected{SendTo() + "DropConvert (MP3 96 kbit\u2215s).lnk", "/mp3:96"},
           Expected{SendTo() + "DropConvert (MP3 V2, variable rate).lnk", "/mp3:V2"},
           Expected{SendTo() + "DropConvert (MP3 320 kbit\u2215s).lnk", "/mp3:320"},
           Expected{SendTo() + "DropConvert (MP3 V2, keep originals).lnk", "/mp3:V2 /keep"},
           Expected{SendTo() + kIntoAFolder, "/mp3:V2 /to:?"},
       }) {
    const Shortcut shortcut = ReadShortcut(OnC(e.link));
    ASSERT_TRUE(shortcut.read) << e.link;
    EXPECT_EQ(shortcut.target, exe) << e.link;
    EXPECT_EQ(shortcut.arguments, e.arguments) << e.link;
    EXPECT_EQ(shortcut.workingFolder, kInstalled) << e.link;
  }
  // Wine's menu builder is off for these tests: nothing of it to clear up.
  UntilWineIsIdle();
  EXPECT_THAT(MenuBuilderFiles(DriveC()), testing::IsEmpty());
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
    EXPECT_EQ(ShellOutput("unzip -p " + zip + " " + ShellQuoted(std::string("*/") + name)),
              installed)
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
      ShellOutput("tar -tzf " + ShellQuoted((OnC(kInstalled) / "flac-source.tar.gz").string()));
  EXPECT_THAT(tree, testing::StartsWith("flac-1.4.2"));
  EXPECT_THAT(tree, HasSubstr("/src/flac/decode.c\n"));
  EXPECT_THAT(tree, HasSubstr("/COPYING.Xiph\n"));
}

// FFmpeg's decoder goes with its licence, the LGPL (as ffmpeg.exe -L says it
// is), how it was configured, and its source, the same in the installed
// folder and in the zip; it is one file that needs only Windows' own DLLs.
TEST_F(FreshWindows, FfmpegsDecoderComesWithItsLicenceItsConfigurationAndItsSource) {
  ASSERT_EQ(Install(), 0);
  const std::string zip = ShellQuoted(Required("DROPCONVERT_PORTABLE_ZIP"));
  for (const char *name : {"ffmpeg.exe", "FFMPEG-COPYING-LGPLv2.1.txt", "FFMPEG-CONFIGURED.txt",
                           "ffmpeg-source.tar.gz"}) {
    const std::string installed = Bytes(OnC(kInstalled) / name);
    EXPECT_FALSE(installed.empty()) << name;
    EXPECT_EQ(ShellOutput("unzip -p " + zip + " " + ShellQuoted(std::string("*/") + name)),
              installed)
        << name;
  }
  const std::string decoder = (OnC(kInstalled) / "ffmpeg.exe").string();
  std::string licence =
      ShellOutput("wine " + ShellQuoted(decoder) + " -hide_banner -L 2>/dev/null");
  licence.erase(std::remove(licence.begin(), licence.end(), '\r'), licence.end());
  EXPECT_THAT(licence,
              HasSubstr("GNU Lesser General Public\nLicense as published by the Free Software "
                        "Foundation; either\nversion 2.1 of the License, or (at your option)"));
  EXPECT_THAT(Bytes(OnC(kInstalled) / "FFMPEG-COPYING-LGPLv2.1.txt"),
              HasSubstr("GNU LESSER GENERAL PUBLIC LICENSE\r\n                       Version 2.1"));
  const std::string configured = Bytes(OnC(kInstalled) / "FFMPEG-CONFIGURED.txt");
  EXPECT_THAT(configured, HasSubstr("--disable-everything"));
  EXPECT_THAT(configured, Not(HasSubstr("--enable-gpl")));
  EXPECT_THAT(configured, Not(HasSubstr("--enable-nonfree")));
  // The DLLs it imports, all Windows' own.
  std::istringstream imports(ShellOutput("i686-w64-mingw32-objdump -p " + ShellQuoted(decoder) +
                                         " | sed -n 's/^\\tDLL Name: //p'"));
  std::set<std::string> dlls;
  for (std::string dll; std::getline(imports, dll);)
    dlls.insert(dll);
  EXPECT_FALSE(dlls.empty());
  for (const std::string &dll : dlls)
    EXPECT_THAT((std::set<std::string>{"KERNEL32.dll", "msvcrt.dll", "bcrypt.dll", "SHELL32.dll",
                                       "USER32.dll", "ADVAPI32.dll", "ole32.dll"}),
                testing::Contains(dll));
  const std::string tree =
      ShellOutput("tar -tzf " + ShellQuoted((OnC(kInstalled) / "ffmpeg-source.tar.gz").string()));
  // Its folder named by the version without its epoch: a Windows name has no colon.
  const std::string folder = tree.substr(0, tree.find('/'));
  EXPECT_EQ(folder.rfind("ffmpeg-5.1.", 0), 0u) << folder;
  EXPECT_EQ(folder.find(':'), std::string::npos) << folder;
  EXPECT_NE(tree.find("/libavcodec/aacdec.c\n"), std::string::npos);
  EXPECT_NE(tree.find("/COPYING.LGPLv2.1\n"), std::string::npos);
}

// The installed decoder runs in a Windows without any other FLAC, with the
// command line the program gives it: into the work WAV whose name the
// program has taken already, hence -f.
TEST_F(FreshWindows, TheInstalledFlacDecoderRunsWithTheProgramsCommandLine) {
  ASSERT_EQ(Install(), 0);
  const std::string decoder = std::string(kInstalled) + "\\flac.exe";
  EXPECT_THAT(ShellOutput("wine " + ShellQuoted(decoder) + " --version 2>/dev/null"),
              testing::MatchesRegex("flac 1\\.4\\.2\r?\n"));
  const fs::path flac = PutTone(DriveC() / "Dropped" / "take.flac");
  const fs::path wav = DriveC() / "Dropped" / "take.wav";
  std::ofstream(wav, std::ios::binary).close();

  const ProgramRun run = RunCommandLine("\"" + decoder +
                                            "\" -d -s -f --no-preserve-modtime -o "
                                            "\"C:\\Dropped\\take.wav\" \"C:\\Dropped\\take.flac\"",
                                        OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string samples = Samples(flac);
  EXPECT_EQ(samples.size(), 3u * 44100 * 2 * 2);
  EXPECT_TRUE(Samples(wav) == samples) << "the decoded samples differ";
}

// The program's entries in a folder of shortcuts, by name, with their
// arguments; each starts the installed program in its folder.
std::map<std::string, std::string> EntriesIn(const fs::path &folder) {
  std::map<std::string, std::string> entries;
  for (const auto &entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("DropConvert", 0) != 0)
      continue;
    const Shortcut shortcut = ReadShortcut(entry.path());
    EXPECT_TRUE(shortcut.read) << name;
    EXPECT_EQ(shortcut.target, std::string(kInstalled) + "\\DropConvert.exe") << name;
    EXPECT_EQ(shortcut.workingFolder, kInstalled) << name;
    entries[name] = shortcut.arguments;
  }
  return entries;
}

// The quality page, as a silent install is given its choice: the desktop
// shortcut and the plain Send To entry make that quality, named as the
// entry of that quality is, and the other entries stay as they are.
struct QualityChoice {
  const char *name;
  std::vector<std::string> options;
  const char *plain;     // the desktop shortcut's and the plain Send To entry's name
  const char *arguments; // and their arguments
};
void PrintTo(const QualityChoice &c, std::ostream *os) {
  *os << c.name;
}

class InstallerQuality : public FreshWindows, public testing::WithParamInterface<QualityChoice> {};

TEST_P(InstallerQuality, NamesAndGivesTheQualityChosen) {
  const QualityChoice &c = GetParam();
  ASSERT_EQ(Install(c.options), 0);

  std::map<std::string, std::string> sendTo = {
      {"DropConvert (MP3 V2, variable rate).lnk", "/mp3:V2"},
      {"DropConvert (MP3 320 kbit\u2215s).lnk", "/mp3:320"},
      {"DropConvert (MP3 V2, keep originals).lnk", "/mp3:V2 /keep"},
      {kIntoAFolder, "/mp3:V2 /to:?"}};
  sendTo[c.plain] = c.arguments;
  EXPECT_EQ(EntriesIn(OnC(SendTo())), sendTo);
  EXPECT_EQ(EntriesIn(OnC("C:\\users\\Public\\Desktop")),
            (std::map<std::string, std::string>{{c.plain, c.arguments}}));

  // The uninstall removes each of them, whatever its name.
  Uninstall();
  EXPECT_TRUE(EntriesIn(OnC(SendTo())).empty());
  EXPECT_TRUE(EntriesIn(OnC("C:\\users\\Public\\Desktop")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Installer, InstallerQuality,
    testing::Values(
        QualityChoice{"Default", {"/S"}, "DropConvert (MP3 96 kbit\u2215s).lnk", "/mp3:96"},
        QualityChoice{
            "Q96", {"/S", "/QUALITY=96"}, "DropConvert (MP3 96 kbit\u2215s).lnk", "/mp3:96"},
        QualityChoice{
            "V2", {"/S", "/QUALITY=V2"}, "DropConvert (MP3 V2, variable rate).lnk", "/mp3:V2"},
        QualityChoice{
            "Q320", {"/S", "/QUALITY=320"}, "DropConvert (MP3 320 kbit\u2215s).lnk", "/mp3:320"}),
    [](const testing::TestParamInfo<QualityChoice> &info) { return info.param.name; });

// The installer as a user walks it, page by page (drive.exe --setup): the
// Welcome page says what the program does and how it is used, the quality
// page offers the three qualities with 96 kbit/s chosen, V2 is clicked, and
// the Finish page names it, with Show Readme checked.
TEST_F(FreshWindows, ItsPagesSayHowToUseItAndTakeTheQualityClicked) {
  ProgramRun run = RunCommandLine("\"" + WindowsPath(Required("DROPCONVERT_SETUP")) + "\"",
                                  OverwriteAnswer::No, "--setup V2");
  UntilWineIsIdle();
  std::string said = run.output;
  said.erase(std::remove(said.begin(), said.end(), '\r'), said.end());

  EXPECT_EQ(run.exitCode, 0) << said;
  EXPECT_THAT(said, HasSubstr("[page text] DropConvert turns WAV, FLAC, AIFF and M4A files into "
                              "MP3s, and MP3s into WAVs, with their tags and covers.\\n\\nTo "
                              "use it, drop files or folders onto its desktop shortcut, or "
                              "right-click them in Explorer and choose Send to, DropConvert."));
  EXPECT_THAT(said, HasSubstr("[page] The quality of your MP3s | For the desktop shortcut and the "
                              "plain DropConvert entry of Send To.\n"));
  const std::size_t page = said.find("[page] The quality of your MP3s");
  EXPECT_THAT(said.substr(page),
              testing::StartsWith(
                  "[page] The quality of your MP3s | For the desktop shortcut and the plain "
                  "DropConvert entry of Send To.\n"));
  EXPECT_THAT(said, HasSubstr("[page button] 96 kbit/s: small files, good for speech (the "
                              "default): checked\n"
                              "[page button] V2: variable, about 190 kbit/s, for music: unchecked\n"
                              "[page button] 320 kbit/s: the most an MP3 holds, the largest "
                              "files: unchecked\n"));
  EXPECT_THAT(said, HasSubstr("[choose] V2: variable"));
  EXPECT_THAT(said, HasSubstr("The desktop shortcut and the Send To entry DropConvert (MP3 V2, "
                              "variable rate) make MP3s of variable bit rate V2 (about 190 "
                              "kbit/s)."));
  EXPECT_THAT(said, HasSubstr("[page button] Show Readme: checked\n"));
  EXPECT_THAT(said, HasSubstr("[answer] Finish\n"));

  EXPECT_EQ(
      EntriesIn(OnC("C:\\users\\Public\\Desktop")),
      (std::map<std::string, std::string>{{"DropConvert (MP3 V2, variable rate).lnk", "/mp3:V2"}}));
  EXPECT_EQ(EntriesIn(OnC(SendTo())).size(), 4u);
}

// A quality it does not offer is refused before anything is installed.
TEST_F(FreshWindows, TheInstallerRefusesAQualityItDoesNotOffer) {
  EXPECT_EQ(Install({"/S", "/QUALITY=192"}), 2);

  UntilWineIsIdle();
  EXPECT_FALSE(KeyExists());
  EXPECT_FALSE(fs::exists(OnC(kInstalled)));
  EXPECT_TRUE(EntriesIn(OnC(SendTo())).empty());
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

// The Send To entry into a folder, as Explorer starts it, with the picker
// answered; the folder picked last, kept in the user's record folder, goes
// with the uninstall, and the record folder with it.
TEST_F(FreshWindows,
       ADropOnTheSendToEntryIntoAFolderGoesWhereThePickerSaysAndTheUninstallForgetsIt) {
  ASSERT_EQ(Install(), 0);
  const Shortcut entry = ReadShortcut(OnC(SendTo() + kIntoAFolder));
  ASSERT_TRUE(entry.read);
  const fs::path wav = PutTone(DriveC() / "Dropped" / "take.wav");
  fs::create_directories(DriveC() / "Car");

  const ProgramRun run =
      RunCommandLine("\"" + entry.target + "\" " + entry.arguments + " \"C:\\Dropped\\take.wav\"",
                     OverwriteAnswer::No, "--pick " + ShellQuoted("C:\\Car"));

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_THAT(run.output, HasSubstr("[picker] Choose the folder for the converted files"));
  EXPECT_TRUE(fs::exists(wav));
  const Mp3Info mp3 = ReadMp3((DriveC() / "Car" / "take.mp3").string());
  ASSERT_TRUE(mp3.valid);
  EXPECT_LT(mp3.minKbps, mp3.maxKbps);
  ASSERT_TRUE(fs::exists(LocalAppData() / "DropConvert" / "Runs" / "last-folder.txt"));

  Uninstall();

  EXPECT_FALSE(fs::exists(LocalAppData() / "DropConvert"));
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
  EXPECT_TRUE(ReadShortcut(OnC(SendTo() + "DropConvert (MP3 320 kbit\u2215s).lnk")).read);

  ASSERT_EQ(Install({"/S", "/D=C:\\Tools\\DropConvert"}), 0);
  Shell("wineserver -w");

  EXPECT_FALSE(fs::exists(OnC(kInstalled)));
  EXPECT_TRUE(fs::exists(OnC("C:\\Tools\\DropConvert\\DropConvert.exe")));
  EXPECT_EQ(Value("InstallLocation"), "C:\\Tools\\DropConvert");
  const Shortcut desktop =
      ReadShortcut(OnC("C:\\users\\Public\\Desktop\\DropConvert (MP3 96 kbit\u2215s).lnk"));
  EXPECT_EQ(desktop.target, "C:\\Tools\\DropConvert\\DropConvert.exe");
  const Shortcut v2 = ReadShortcut(OnC(SendTo() + "DropConvert (MP3 V2, variable rate).lnk"));
  EXPECT_EQ(v2.target, "C:\\Tools\\DropConvert\\DropConvert.exe");
}

// The quiet uninstall string returns once everything is gone: the
// program's folder, the uninstaller's file, its entry, the shortcuts and
// the user's record of runs, with nothing in Temp; the user's own encoder
// and decoder at C:\lame-3.93 stay.
TEST_F(FreshWindows, TheQuietUninstallReturnsWithNothingLeftButTheUsersEncoderAndDecoder) {
  const fs::path users = DriveC() / "lame-3.93", aside = DriveC() / "lame-3.93 aside";
  fs::create_directories(users);
  std::ofstream(users / "lame.exe", std::ios::binary) << "the user's own encoder";
  std::ofstream(users / "flac.exe", std::ios::binary) << "the user's own decoder";
  const std::set<std::string> before = EverythingOnC();
  ASSERT_FALSE(KeyExists());
  ASSERT_EQ(Install(), 0);
  ASSERT_TRUE(KeyExists());
  // A drop, with the installed encoder (the user's set aside meanwhile),
  // which makes the user's record of runs.
  fs::rename(users, aside);
  PutTone(DriveC() / "Dropped" / "take.wav");
  const ProgramRun drop = RunCommandLine("\"" + std::string(kInstalled) +
                                             "\\DropConvert.exe\" \"C:\\Dropped\\take.wav\"",
                                         OverwriteAnswer::No);
  fs::rename(aside, users);
  ASSERT_EQ(drop.exitCode, 0) << drop.output;
  ASSERT_TRUE(fs::remove(DriveC() / "Dropped" / "take.mp3"));
  ASSERT_TRUE(fs::is_directory(LocalAppData() / "DropConvert" / "Runs"));

  const ProgramRun run = QuietUninstall();

  // As it returns, with no waiting for anything else.
  const std::set<std::string> after = EverythingOnC();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(KeyExists());
  EXPECT_EQ(Difference(before, after), "");
  EXPECT_FALSE(fs::exists(OnC(kInstalled)));
  EXPECT_FALSE(fs::exists(LocalAppData() / "DropConvert"));
  EXPECT_EQ(Bytes(users / "lame.exe"), "the user's own encoder");
  EXPECT_EQ(Bytes(users / "flac.exe"), "the user's own decoder");
}

// In a folder whose name holds what the command prompt would read as its
// own (an & that would end the command), the quiet uninstall string still
// runs the uninstaller on that folder, and removes it all.
TEST_F(FreshWindows, TheQuietUninstallRemovesAFolderWhoseNameHoldsAnAmpersand) {
  const std::string folder = "C:\\Tools & Music\\DropConvert";
  // As Explorer starts it: /D= last and unquoted, as NSIS wants it.
  const ProgramRun install =
      RunCommandLine("\"" + WindowsPath(Required("DROPCONVERT_SETUP")) + "\" /S /D=" + folder,
                     OverwriteAnswer::No);
  ASSERT_EQ(install.exitCode, 0) << install.output;
  ASSERT_EQ(Value("InstallLocation"), folder);
  ASSERT_TRUE(fs::exists(OnC(folder) / "Uninstall.exe"));

  const ProgramRun run = QuietUninstall();

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(KeyExists());
  EXPECT_FALSE(fs::exists(OnC(folder)));
  fs::remove_all(OnC("C:\\Tools & Music"));
}

// Started as the Uninstall button of Apps starts it (no _?=), the
// uninstaller runs from NSIS's copy of itself in Temp: once it has ended,
// neither that copy nor its folder is there.
TEST_F(FreshWindows, AnUninstallFromItsCopyInTempLeavesNothingThereOnceEnded) {
  const std::set<std::string> before = EverythingOnC();
  ASSERT_EQ(Install(), 0);

  const ProgramRun run = RunCommandLine(Value("UninstallString") + " /S", OverwriteAnswer::No);
  UntilWineIsIdle();

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(KeyExists());
  EXPECT_EQ(Difference(before, EverythingOnC()), "");
}

// A file the uninstaller cannot remove (DropConvert converting, a viewer
// holding its README): its exit code says so, and it keeps itself, its
// entry and the shortcuts, so that running it again finishes.
TEST_F(FreshWindows, TheQuietUninstallSaysSoWhenAFileIsInUseAndCanBeRunAgain) {
  ASSERT_EQ(Install(), 0);
  const fs::path readme = OnC(kInstalled) / "README.txt";

  const ProgramRun held =
      QuietUninstall("--hold " + ShellQuoted(std::string(kInstalled) + "\\README.txt"));
  UntilWineIsIdle();

  EXPECT_THAT(held.output, HasSubstr("[hold] holding the file open"));
  EXPECT_EQ(held.exitCode, 2) << held.output;
  EXPECT_TRUE(fs::exists(readme));
  EXPECT_FALSE(fs::exists(OnC(kInstalled) / "DropConvert.exe"));
  EXPECT_TRUE(fs::exists(OnC(kInstalled) / "Uninstall.exe"));
  EXPECT_TRUE(KeyExists());
  EXPECT_TRUE(ReadShortcut(OnC(SendTo() + "DropConvert (MP3 96 kbit\u2215s).lnk")).read);

  const ProgramRun again = QuietUninstall();

  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_FALSE(fs::exists(OnC(kInstalled)));
  EXPECT_FALSE(KeyExists());
  EXPECT_FALSE(fs::exists(OnC(SendTo() + "DropConvert (MP3 96 kbit\u2215s).lnk")));
}

// A run ended part way, as Task Manager ends it, leaves its work file in
// C:\ and its record of runs. The uninstall removes both, read-only or not,
// by the program's own clean-up, and the record's folder after them.
TEST_F(FreshWindows, TheUninstallRemovesWhatAnEndedRunLeftAndItsRecord) {
  const std::set<std::string> before = EverythingOnC();
  ASSERT_EQ(Install(), 0);
  const fs::path wav = DriveC() / "Dropped" / "long.wav", work = DriveC() / "long.mp3";
  ASSERT_EQ(
      Shell("sox -q -n -r 44100 -c 2 -b 16 " + ShellQuoted(wav.string()) + " synth 120 sine 440"),
      0);
  const ProgramRun drop = RunCommandLine("\"" + std::string(kInstalled) +
                                             "\\DropConvert.exe\" \"C:\\Dropped\\long.wav\"",
                                         OverwriteAnswer::No, "--end-program-after 1000");
  ASSERT_THAT(drop.output, HasSubstr("[end] the program was ended"));
  UntilWineIsIdle();
  ASSERT_TRUE(fs::exists(work)) << "the ended run's work file: " << drop.output;
  fs::permissions(work, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_FALSE(fs::is_empty(LocalAppData() / "DropConvert" / "Runs"));
  fs::remove(wav);

  Uninstall();

  EXPECT_FALSE(fs::exists(work));
  EXPECT_FALSE(fs::exists(LocalAppData() / "DropConvert"));
  EXPECT_EQ(Difference(before, EverythingOnC()), "");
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
