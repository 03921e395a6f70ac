// What the installer and the portable zip give a Windows user to read, in
// the fresh prefix of FreshWindows.h: the program's licence and its holders
// in the version records.
#include "FreshWindows.h"
#include "VersionRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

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

} // namespace
