/*
 * Checks how one text of arguments is cut into items, by the quote and backslash rules that
 * Windows programs commonly follow for their command lines.
 */
#include "text/ArgumentText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char *name;
  std::string text;
  // Empty when the text holds no item at all, which is not the same as one empty item: blanks
  // alone give {}, a pair of quotes gives {""}.
  std::vector<std::string> items;
};
void PrintTo(const SplitCase &c, std::ostream *os) {
  *os << c.name;
}

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, FollowsTheDocumentedRules) {
  EXPECT_EQ(SplitArguments(GetParam().text), GetParam().items);
}

// The texts are escaped once more for C++. In C:\"My Music" the first quote is literal and opens
// nothing, so the blank still separates; the last quote then opens a run that ends with the text
// and adds nothing to Music.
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
