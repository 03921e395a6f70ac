#include "text/ArgumentText.h"
#include "FakeSystem.h"

#include <gtest/gtest.h>

namespace {

struct ArgumentsCase {
  const char16_t *commandLine;
  const char16_t *arguments;
};
void PrintTo(const ArgumentsCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::u16string(c.commandLine));
}

class AfterProgramName : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(AfterProgramName, SkipsTheNameAndTheBlanksAfterIt) {
  EXPECT_EQ(ArgumentsAfterProgramName(GetParam().commandLine),
            std::u16string_view(GetParam().arguments));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, AfterProgramName,
    testing::Values(ArgumentsCase{u"\"C:\\Program Files\\DropConvert.exe\" \"C:\\a b\\song.mp3\"",
                                  u"\"C:\\a b\\song.mp3\""},
                    ArgumentsCase{u"DropConvert.exe C:\\x\\a.mp3", u"C:\\x\\a.mp3"},
                    ArgumentsCase{u"DropConvert.exe \t  \"C:\\x\\a.mp3\"", u"\"C:\\x\\a.mp3\""},
                    ArgumentsCase{u"DropConvert.exe", u""},
                    ArgumentsCase{u"\"C:\\D C\\x.exe\"", u""},
                    ArgumentsCase{u"\"C:\\D C\\x.exe\"   ", u""}, ArgumentsCase{u"", u""},
                    // A quoted name that runs on into more characters ends at a blank.
                    ArgumentsCase{u"\"C:\\D\"C.exe b.wav", u"b.wav"}));

TEST(ReadArgumentText, IsTheTextAfterTheNameInUtf8WithTheWholeLineCounted) {
  fake::Reset();
  fake::Get().commandLine = u"\"C:\\D C\\x.exe\" \"C:\\\u66f2.wav\"";
  const ArgumentText argument = ReadArgumentText();
  EXPECT_TRUE(argument.exact);
  EXPECT_EQ(argument.text, "\"C:\\\xe6\x9b\xb2.wav\"");
  EXPECT_EQ(argument.commandLineLength, fake::Get().commandLine.size());
}

TEST(ReadArgumentText, AHalfSurrogateIsNotExact) {
  fake::Reset();
  fake::Get().commandLine = u"x.exe C:\\a\xDC00.wav";
  const ArgumentText argument = ReadArgumentText();
  EXPECT_FALSE(argument.exact);
  EXPECT_EQ(argument.text, "C:\\a?.wav");
}

} // namespace
