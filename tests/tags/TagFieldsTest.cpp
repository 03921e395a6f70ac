// The fields' texts as the formats write them: dates kept to the second,
// genres as names.
#include "tags/TagFields.h"
#include "TagBytes.h"

#include <gtest/gtest.h>

namespace {

using tagbytes::JoinedValues;

// Dates as the formats write them, and genres as ID3v2 does.
struct DateCase {
  const char *text;
  const char *kept; // as CanonicalDate keeps it
  // False marks text that ParseTagDate takes for no date. Such a row expects CanonicalDate to hand
  // the text back unchanged, as with "2026-13-14" and "", so an odd date is kept rather than lost.
  bool parsed;
};
class Dates : public testing::TestWithParam<DateCase> {};

TEST_P(Dates, AreKeptToTheSecond) {
  EXPECT_EQ(CanonicalDate(GetParam().text), GetParam().kept);
  EXPECT_EQ(ParseTagDate(GetParam().text).has_value(), GetParam().parsed);
}

// The one text that changes is "2026-03-14 10:20", whose blank becomes a "T". Month 13, hour 25, a
// month of one digit and a "Z" at the end each fail to parse.
INSTANTIATE_TEST_SUITE_P(
    Texts, Dates,
    testing::Values(DateCase{"2026", "2026", true}, DateCase{"2026-03", "2026-03", true},
                    DateCase{"2026-03-14", "2026-03-14", true},
                    DateCase{"2026-03-14T10", "2026-03-14T10", true},
                    DateCase{"2026-03-14 10:20", "2026-03-14T10:20", true},
                    DateCase{"2026-03-14T10:20:30", "2026-03-14T10:20:30", true},
                    DateCase{"2026-13-14", "2026-13-14", false},
                    DateCase{"2026-3-14", "2026-3-14", false},
                    DateCase{"2026-03-14T25:00", "2026-03-14T25:00", false},
                    DateCase{"2026-03-14T10:20:30Z", "2026-03-14T10:20:30Z", false},
                    DateCase{"March 2026", "March 2026", false}, DateCase{"", "", false}));

struct GenreCase {
  const char *written;
  const char *names; // between "|"
};
class Genres : public testing::TestWithParam<GenreCase> {};

TEST_P(Genres, AreNames) {
  EXPECT_EQ(JoinedValues(GenreNames(GetParam().written)), GetParam().names);
}

// Text after a number replaces the name of the number just before it: "(17)(8)Bebop" gives Rock
// and Bebop, not Jazz. A doubled bracket stands for one real bracket, and 300, which has no name,
// stays as written.
INSTANTIATE_TEST_SUITE_P(
    Written, Genres,
    testing::Values(GenreCase{"(17)", "Rock"}, GenreCase{"17", "Rock"},
                    GenreCase{"(17) Rock", "Rock"}, GenreCase{"(17)Rock", "Rock"},
                    GenreCase{"(17)(8)", "Rock|Jazz"}, GenreCase{"(17)(8)Bebop", "Rock|Bebop"},
                    GenreCase{"(RX)", "Remix"}, GenreCase{"(CR)", "Cover"},
                    GenreCase{"((Live)", "(Live)"}, GenreCase{" Jazz ", "Jazz"},
                    GenreCase{"(300)", "(300)"}, GenreCase{"", ""}));

} // namespace
