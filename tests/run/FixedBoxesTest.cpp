#include "run/FixedBoxes.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  std::string name;
  std::string shown;
};
void PrintTo(const NameCase &c, std::ostream *os) {
  *os << c.name;
}

class NamesShown : public testing::TestWithParam<NameCase> {};

TEST_P(NamesShown, KeepTheirBeginningAndEndAndNeverCutACharacter) {
  EXPECT_EQ(NameAsShown(GetParam().name), GetParam().shown);
}

// 60 characters are shown whole; 61 are cut to 37, "..." and the last 20.
const std::string kSixty(60, 'a');
const std::string kEuro = "\xe2\x82\xac"; // three bytes, one character
std::string Times(const std::string &text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += text;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamesShown,
    testing::Values(NameCase{"song.txt", "song.txt"}, NameCase{kSixty, kSixty},
                    NameCase{kSixty + "b",
                             std::string(37, 'a') + "..." + std::string(19, 'a') + "b"},
                    // Counted in characters, not bytes: 60 of three bytes each are whole.
                    NameCase{Times(kEuro, 60), Times(kEuro, 60)},
                    NameCase{Times(kEuro, 50) + Times("x", 11) + ".txt",
                             Times(kEuro, 37) + "..." + Times(kEuro, 5) + "xxxxxxxxxxx.txt"}));

} // namespace
