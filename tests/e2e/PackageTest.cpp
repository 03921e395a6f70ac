// What the installer and the portable zip give a Windows user to read and
// to see, in the fresh prefix of FreshWindows.h: the README for users, the
// program's licence and its holders in the version records, the icon at
// every size, and the installer's own picture.
#include "FreshWindows.h"
#include "IconImages.h"
#include "VersionRecord.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

using testing::HasSubstr;

namespace {

const std::string kByteOrderMark = "\xef\xbb\xbf";

// Line ends that are not CR LF, which Notepad of Windows 7 runs together.
std::size_t BareLineEnds(const std::string &text) {
  std::size_t bare = 0;
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
    bare += at == 0 || text[at - 1] != '\r';
  return bare;
}

bool IsAscii(const std::string &text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

// Whether the text is whole UTF-8: each sequence as long as its first byte
// says, in its shortest form, and no surrogate.
bool IsUtf8(const std::string &text) {
  return Utf16FromUtf8(text).has_value();
}

std::size_t Lines(const std::string &text) {
  std::size_t lines = 0;
  for (char c : text)
    lines += c == '\n';
  return lines;
}

// Notepad shows it as it is: UTF-8 that says so with its byte-order mark
// (or nothing but ASCII), CR LF line ends, a page or two of plain text for
// someone who installed the program, not for one who builds or tests it.
TEST_F(FreshWindows, TheReadmeIsForWindowsUsers) {
  ASSERT_EQ(Install(), 0);
  const std::string readme = InBothPackages("README.txt");

  const bool marked = readme.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
  EXPECT_TRUE(marked || IsAscii(readme)) << "neither a byte-order mark nor ASCII";
  EXPECT_TRUE(IsUtf8(readme));
  EXPECT_EQ(BareLineEnds(readme), 0u);
  EXPECT_THAT(readme, testing::EndsWith("\r\n"));
  EXPECT_LE(Lines(readme), 150u);
  for (const char *talk :
       {"scripts/", "Wine", "Linux", "cmake", "CMake", "build/", "tests/", "e2e", "end-to-end",
        "unit test", "GoogleTest", "mingw", "sox", "README.md", "```", "\n#", "**"})
    EXPECT_THAT(readme, testing::Not(HasSubstr(talk)));

  // What it converts, as the "Sorry," box sends users to find out.
  for (const char *kind : {".wav", ".flac", ".aif", ".aiff", ".aifc", ".m4a", ".m4b", ".mp4",
                           ".aac", ".ogg", ".oga", ".opus", ".wma", ".ape", ".wv", ".mp3"})
    EXPECT_THAT(readme, HasSubstr(kind));
  EXPECT_THAT(readme, HasSubstr("Sorry,"));
  EXPECT_THAT(readme, HasSubstr("Check ReadMe For Supported Files"));
  EXPECT_THAT(readme, HasSubstr("To Begin"));
  // Send To, and every entry the installer made there, by its name.
  EXPECT_THAT(readme, HasSubstr("Send to"));
  std::size_t entries = 0;
  for (const auto &entry : fs::directory_iterator(OnC(SendTo()))) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".lnk" || name.rfind("DropConvert", 0) != 0)
      continue;
    ++entries;
    EXPECT_THAT(readme, HasSubstr("    " + name + " ")) << "the Send To entry " << name;
  }
  EXPECT_GE(entries, 3u);
  // The options, the uninstall and what it leaves.
  for (const char *words : {"/mp3:QUALITY", "/keep", "/to:FOLDER", "Recycle Bin", "UNINSTALLING",
                            "What stays", "%LOCALAPPDATA%\\DropConvert"})
    EXPECT_THAT(readme, HasSubstr(words));
  // Every other file the packages hold, by its name: the programs, the
  // licences and the sources.
  for (const std::string &name : ZipFiles()) {
    if (name != "README.txt") {
      EXPECT_THAT(readme, HasSubstr(name)) << name;
    }
  }
}

// MIT: the text in both packages, as Notepad shows it, and its holders in
// the version records of the installed program and of the installer, which
// Explorer shows on their Details page. A permissive licence: the installer
// has no page that asks for it to be accepted.
TEST_F(FreshWindows, TheLicenceIsInBothPackagesAndBothVersionRecords) {
  ASSERT_EQ(Install(), 0);
  const std::string licence = InBothPackages("LICENSE.txt");

  EXPECT_THAT(licence,
              testing::StartsWith("MIT License\r\n\r\n" + std::string(kCopyright) + "\r\n"));
  EXPECT_THAT(licence, HasSubstr("Permission is hereby granted, free of charge, to any person"));
  EXPECT_THAT(licence,
              HasSubstr("THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND"));
  EXPECT_EQ(BareLineEnds(licence), 0u);
  EXPECT_TRUE(IsAscii(licence));

  const std::string setup = Required("DROPCONVERT_SETUP");
  for (const std::string &program : {(OnC(kInstalled) / "DropConvert.exe").string(), setup}) {
    const VersionRecord record = ReadVersionRecord(program);
    ASSERT_TRUE(record.read) << program;
    EXPECT_EQ(record.Value("LegalCopyright"), kCopyright) << program;
  }
  // NSIS's licence page is its dialog 102, which makensis leaves out of an
  // installer that shows none.
  const std::string dialogs = ShellOutput("wrestool -l --type=5 " + ShellQuoted(setup));
  EXPECT_THAT(dialogs, HasSubstr("--name=103")); // the folder page: dialogs are listed
  EXPECT_THAT(dialogs, testing::Not(HasSubstr("--name=102")));
}

// The installed program, its uninstaller and the installer each hold the
// icon at every size, read back by icoutils; the 32x32 image in 24-bit colour.
TEST_F(FreshWindows, EveryProgramOfThePackagesHoldsTheIconAtEverySize) {
  ASSERT_EQ(Install(), 0);
  const fs::path icon = fs::path(Required("DROPCONVERT_E2E_DIR")) / "package-icon.ico";
  for (const fs::path &program :
       {OnC(kInstalled) / "DropConvert.exe", OnC(kInstalled) / "Uninstall.exe",
        fs::path(Required("DROPCONVERT_SETUP"))}) {
    ASSERT_EQ(Shell("wrestool -x -t 14 " + ShellQuoted(program.string()) + " > " +
                    ShellQuoted(icon.string())),
              0)
        << program;
    EXPECT_EQ(ShellOutput("icotool -l " + ShellQuoted(icon.string())), kIconSizes) << program;
  }
  fs::remove(icon);
}

// The Welcome page (and the Finish page, which shows the same) draws the
// picture the build made of the program's icon, not NSIS's own: the page
// loads it from the installer's folder in Temp while it shows.
TEST_F(FreshWindows, TheInstallersWelcomePageShowsTheProgramsOwnPicture) {
  const fs::path made =
      fs::path(Required("DROPCONVERT_EXE")).parent_path() / "generated" / "Welcome.bmp";
  const std::string picture = Bytes(made);
  // A 164x314 bitmap in 24-bit colour, as the Welcome page has room for.
  ASSERT_GE(picture.size(), 54u);
  const auto number = [&](std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(picture[at + static_cast<std::size_t>(i)]);
    return value;
  };
  EXPECT_EQ(picture.substr(0, 2), "BM");
  EXPECT_EQ(number(18, 4), 164u);
  EXPECT_EQ(number(22, 4), 314u);
  EXPECT_EQ(number(28, 2), 24u);
  EXPECT_FALSE(picture == Bytes("/usr/share/nsis/Contrib/Graphics/Wizard/win.bmp"));

  // The installer, as a user starts it: it waits on its Welcome page.
  ASSERT_EQ(Shell("wine " + ShellQuoted(Required("DROPCONVERT_SETUP")) + " >/dev/null 2>&1 &"), 0);
  std::string shown;
  for (int i = 0; i < 600 && shown != picture; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::error_code error;
    for (const auto &folder : fs::directory_iterator(Temp(), error))
      if (fs::exists(folder.path() / "modern-wizard.bmp"))
        shown = Bytes(folder.path() / "modern-wizard.bmp");
  }
  Shell("wineserver -k 2>/dev/null; wineserver -w");

  EXPECT_TRUE(shown == picture) << "the page's picture is not the build's (" << shown.size()
                                << " bytes)";
  EXPECT_FALSE(KeyExists());
}

} // namespace
