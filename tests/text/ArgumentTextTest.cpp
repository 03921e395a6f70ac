// The text of the program's command line: what comes after its name, in
// UTF-8, and the dropped paths in it, split as CommandLineToArgvW splits it.
#include "text/ArgumentText.h"
#include "FakeSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The expected arguments keep their own quotes and backslashes, because this step only drops the
// name. Splitting is tested apart, with SplitCase.
struct ArgumentsCase {
  const char16_t *commandLine;
  const char16_t *arguments;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failure would print the bytes of two pointers.
void PrintTo(const ArgumentsCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::u16string(c.commandLine));
}

class AfterProgramName : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(AfterProgramName, SkipsTheNameAndTheBlanksAfterIt) {
  EXPECT_EQ(ArgumentsAfterProgramName(GetParam().commandLine),
            std::u16string_view(GetParam().arguments));
}

// Blanks inside the name's quotes, as in Program Files, do not end it. In the last case no blank
// follows the closing quote after D, so the name runs on through C.exe and only b.wav is left.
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
  // The line is 25 UTF-16 units: 14 for the quoted name, one blank and 10 for the quoted path. The
  // text after the name is 12 bytes, as one character takes three in UTF-8, so the two lengths
  // cannot be confused.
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

struct SplitCase {
  const char *name;
  std::string text;
  // No items and one empty item differ: blank text gives none, a bare pair of quotes gives one.
  std::vector<std::string> items;
};
void PrintTo(const SplitCase &c, std::ostream *os) {
  *os << c.name;
}

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, FollowsTheDocumentedRules) {
  EXPECT_EQ(SplitArguments(GetParam().text), GetParam().items);
}

// In ABackslashBeforeAQuoteMakesItLiteral the first quote opens nothing, so the blank after My
// splits. The last quote then opens a run that is empty and adds nothing to Music.
INSTANTIATE_TEST_SUITE_P(
    Rules, Split,
    testing::Values(
        SplitCase{"ExplorerDrop",
                  "\"C:\\My Music\\a b.wav\" C:\\Music\\c.mp3",
                  {"C:\\My Music\\a b.wav", "C:\\Music\\c.mp3"}},
        SplitCase{"OnePath", "C:\\Music\\song.mp3", {"C:\\Music\\song.mp3"}},
        SplitCase{"Nothing", "", {}}, SplitCase{"OnlyBlanks", " \t ", {}},
        SplitCase{"BlanksAndTabsSeparate", "a\t b  c", {"a", "b", "c"}},
        SplitCase{"AnEmptyQuotedItem", "\"\"", {""}},
        SplitCase{"AQuoteLeftOpenRunsToTheEnd", "\"C:\\a b.wav", {"C:\\a b.wav"}},
        SplitCase{"QuotesInsideAnItemJoinIt", "C:\\My\" \"Music\\a.wav", {"C:\\My Music\\a.wav"}},
        SplitCase{"ABackslashBeforeAQuoteMakesItLiteral", "C:\\\"My Music\"", {"C:\"My", "Music"}},
        SplitCase{"ATrailingBackslashStays", "C:\\Music\\ b", {"C:\\Music\\", "b"}},
        // 2n backslashes and a quote: n backslashes, and the quote toggles.
        SplitCase{"TwoBackslashesBeforeAQuote", "\"C:\\a b\\\\\" c", {"C:\\a b\\", "c"}},
        // 2n+1 backslashes and a quote: n backslashes and a literal quote.
        SplitCase{"ThreeBackslashesBeforeAQuote", "a\\\\\\\"b c", {"a\\\"b", "c"}},
        SplitCase{"OneBackslashBeforeAQuote", "\\\"a\\\"", {"\"a\""}},
        SplitCase{
            "BackslashesElsewhereStay", "\\\\server\\share\\x.wav", {"\\\\server\\share\\x.wav"}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

} // namespace
