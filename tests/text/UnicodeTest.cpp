/*
 * Checks the conversion between UTF-16 and UTF-8 in both directions on the same pairs, and that
 * malformed text in either form gives no result instead of a repaired one.
 */
#include "text/Unicode.h"

#include <gtest/gtest.h>

namespace {

struct UnicodeCase {
  const char *name;
  std::u16string utf16;
  std::string utf8;
};
void PrintTo(const UnicodeCase &c, std::ostream *os) {
  *os << c.name;
}

class BothWays : public testing::TestWithParam<UnicodeCase> {};

TEST_P(BothWays, ConvertsExactly) {
  EXPECT_EQ(Utf8FromUtf16(GetParam().utf16), GetParam().utf8);
  EXPECT_EQ(Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BothWays,
    testing::Values(UnicodeCase{"Ascii", u"C:\\Music\\song.mp3", "C:\\Music\\song.mp3"},
                    UnicodeCase{"Latin", u"Caf\u00e9.wav", "Caf\xc3\xa9.wav"},
                    UnicodeCase{"Han", u"\u66f2.wav", "\xe6\x9b\xb2.wav"},
                    UnicodeCase{"FullWidth", u"\uff41.mp3", "\xef\xbd\x81.mp3"},
                    UnicodeCase{"BeyondTheBasicPlane", u"\U0001F3B5.wav", "\xf0\x9f\x8e\xb5.wav"},
                    UnicodeCase{"Empty", u"", ""}),
    [](const testing::TestParamInfo<UnicodeCase> &info) { return info.param.name; });

TEST(Unicode, ALoneSurrogateIsNoText) {
  EXPECT_FALSE(Utf8FromUtf16(std::u16string(u"a") + char16_t(0xD800) + u"b"));
  EXPECT_FALSE(Utf8FromUtf16(std::u16string(1, char16_t(0xDC00))));
}

TEST(Unicode, MalformedUtf8IsNoText) {
  // In turn: a lead byte without its second, an overlong form of the slash, a byte UTF-8 never
  // uses, an encoded surrogate (U+D800), and a three-byte sequence cut after two.
  for (const std::string &bad : {std::string("\xc3"), std::string("\xc0\xaf"), std::string("\xff"),
                                 std::string("\xed\xa0\x80"), std::string("\xe6\x9b")})
    EXPECT_FALSE(Utf16FromUtf8(bad)) << bad.size();
}

} // namespace
