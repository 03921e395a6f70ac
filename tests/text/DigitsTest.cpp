/*
 * Checks that a text becomes a number only when it is all digits, has at least one, and is no
 * longer than the limit passed with it. A refused text gives std::nullopt, which keeps it apart
 * from a real 0.
 */
#include "text/Digits.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct DigitsCase {
  const char *name;
  std::string text;
  std::size_t mostDigits;
  std::optional<unsigned long long> value;
};
void PrintTo(const DigitsCase &c, std::ostream *os) {
  *os << c.name;
}

class Digits : public testing::TestWithParam<DigitsCase> {};

TEST_P(Digits, AreANumberOnlyWhenAllAreDigitsAndNotTooMany) {
  EXPECT_EQ(DigitsValue(GetParam().text, GetParam().mostDigits), GetParam().value);
}

// 1000 is refused for its length, not its value. Nineteen nines still fit in 64 bits, while the
// twenty-digit text is 2 to the 64th, one more than they hold.
INSTANTIATE_TEST_SUITE_P(
    Texts, Digits,
    testing::Values(DigitsCase{"Zero", "0", 9, 0ull}, DigitsCase{"LeadingZeros", "007", 3, 7ull},
                    DigitsCase{"AsManyAsAllowed", "255", 3, 255ull},
                    DigitsCase{"OneTooMany", "1000", 3, std::nullopt},
                    DigitsCase{"Empty", "", 9, std::nullopt},
                    DigitsCase{"ALetterAfter", "12a", 9, std::nullopt},
                    DigitsCase{"ASign", "-1", 9, std::nullopt},
                    DigitsCase{"ABlankBefore", " 1", 9, std::nullopt},
                    DigitsCase{"ABlankAfter", "1 ", 9, std::nullopt},
                    DigitsCase{"NineteenNines", std::string(19, '9'), 19, 9999999999999999999ull},
                    // Twenty digits may overflow: never taken, whatever is allowed.
                    DigitsCase{"TwentyDigits", "18446744073709551616", 25, std::nullopt}),
    [](const testing::TestParamInfo<DigitsCase> &info) { return info.param.name; });

} // namespace
