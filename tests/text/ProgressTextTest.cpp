/*
 * Checks two decisions about a running drop: how its progress reads, and whether it deserves a
 * window at all. The first table feeds file counts, a running share and names to ProgressViewOf
 * and compares the percent and both texts. The second feeds the elapsed time and the share done to
 * ProgressWorthShowing, whose answer depends on an estimate as well as on the time already gone.
 */
#include "text/ProgressText.h"

#include <gtest/gtest.h>

namespace {

struct ViewCase {
  const char *name;
  std::size_t finished, total;
  // The shares of the running files added up, so it can pass 1: two files as good as done make
  // 2.0.
  double runningShare;
  std::vector<std::string> converting;
  int percent;
  const char *counts, *line;
};
void PrintTo(const ViewCase &c, std::ostream *os) {
  *os << c.name;
}

class ProgressText : public testing::TestWithParam<ViewCase> {};

TEST_P(ProgressText, SaysHowFarTheDropHasGot) {
  const ViewCase &c = GetParam();
  const ProgressView view = ProgressViewOf(c.finished, c.total, c.runningShare, c.converting);
  // The expected percent is the finished files plus the running share, over the total: (1 + 0.5) /
  // 2 gives 75. With 0 finished and 2.0 running that would be 100, but 99 is expected as neither
  // file is finished; 0 of 0 counts as 100.
  EXPECT_EQ(view.percent, c.percent);
  EXPECT_EQ(view.counts, c.counts);
  EXPECT_EQ(view.converting, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ProgressText,
    testing::Values(
        ViewCase{"Starting",
                 0,
                 4,
                 0,
                 {"a.wav", "b b.mp3"},
                 0,
                 "0 of 4 files done",
                 "Converting a.wav, b b.mp3"},
        ViewCase{
            "HalfOfOneOfTwo", 1, 2, 0.5, {"b.wav"}, 75, "1 of 2 files done", "Converting b.wav"},
        // Every running file as good as done is still not the end.
        ViewCase{"NotYetInPlace",
                 0,
                 2,
                 2.0,
                 {"a.wav", "b.wav"},
                 99,
                 "0 of 2 files done",
                 "Converting a.wav, b.wav"},
        ViewCase{"AllInPlace", 3, 3, 0, {}, 100, "3 of 3 files done", ""},
        // One file is one file, not "files".
        ViewCase{
            "TheOnlyFileStarting", 0, 1, 0, {"a.wav"}, 0, "0 of 1 file done", "Converting a.wav"},
        ViewCase{"TheOnlyFileInPlace", 1, 1, 0, {}, 100, "1 of 1 file done", ""},
        ViewCase{"NoFiles", 0, 0, 0, {}, 100, "0 of 0 files done", ""}),
    [](const testing::TestParamInfo<ViewCase> &info) { return info.param.name; });

struct ShowCase {
  const char *name;
  unsigned long long elapsedMs;
  double doneShare;
  bool shown;
};
void PrintTo(const ShowCase &c, std::ostream *os) {
  *os << c.name;
}

class ProgressWorth : public testing::TestWithParam<ShowCase> {};

TEST_P(ProgressWorth, ShowsTheWindowOnlyForADropThatIsNotOverInAMoment) {
  // The estimate is elapsed time over share done: 1000 ms at 0.5 makes 2000 and stays hidden, 1000
  // ms at 0.4 makes 2500 and shows. A share of 0 gives no estimate, so there the window waits for
  // 2500 ms.
  EXPECT_EQ(ProgressWorthShowing(GetParam().elapsedMs, GetParam().doneShare), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, ProgressWorth,
    testing::Values(ShowCase{"NeverBeforeASecond", 999, 0.01, false},
                    ShowCase{"ALongDropAtASecond", 1000, 0.1, true},
                    // 1 s for 40 %: 2.5 s in all.
                    ShowCase{"OneThatLooksToTakeTwoAndAHalfSeconds", 1000, 0.4, true},
                    ShowCase{"OneThatLooksToTakeTwoSeconds", 1000, 0.5, false},
                    ShowCase{"OneNearlyDone", 2000, 0.95, false},
                    ShowCase{"NothingMeasurableYet", 2000, 0, false},
                    // From 2.5 s on, whatever the estimate said.
                    ShowCase{"AnEstimateThatWasWrong", 2500, 0.99, true},
                    ShowCase{"NothingMeasurableStill", 2500, 0, true},
                    ShowCase{"ASharePastTheEnd", 1200, 1.5, false}),
    [](const testing::TestParamInfo<ShowCase> &info) { return info.param.name; });

} // namespace
