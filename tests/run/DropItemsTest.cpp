// The files of the drops a run took: a file dropped again by its path is
// the one item already under way, or already converted, and only where that
// is known.
#include "run/DropItems.h"
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "text/FailureTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const char kTake[] = "C:\\Q\\take.wav";

// A drop of these entries, none refused unless said.
DropPlan DropOf(const std::vector<PlannedEntry> &entries) {
  DropPlan plan;
  plan.entries = entries;
  return plan;
}
PlannedEntry Entry(const std::string &path) {
  PlannedEntry entry;
  entry.path = path;
  return entry;
}

class Items : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    originals::Put(kTake);
  }
  DropItems items;
};

// A refusal about a path takes nothing from the item that converts it.
TEST_F(Items, ARefusalForTheSamePathLeavesTheFileUnderWayToItsItem) {
  ASSERT_THAT(items.Take(DropOf({Entry(kTake)}), 0, ProgramWindow::None).toConvert,
              ElementsAre(0u));
  PlannedEntry refused = Entry(kTake);
  refused.refusal = RunFailure("read the whole drop", kTake, "cut short", kLeftAsItWas);
  items.Take(DropOf({refused}), 1, ProgramWindow::None);

  const DropItems::Taken again = items.Take(DropOf({Entry(kTake)}), 2, ProgramWindow::None);

  EXPECT_THAT(again.toConvert, IsEmpty());
  EXPECT_THAT(again.joinedDone, IsEmpty());
  EXPECT_EQ(items.size(), 2u) << "a third item for the file";
  ASSERT_EQ(items[0].holders.size(), 2u);
  EXPECT_EQ(items[0].holders[1].drop, 2u);
}

// Once converted its file has gone to the Recycle Bin: a later drop of its
// path is told it was converted only where a look finds nothing there.
struct AfterConvertedCase {
  const char *name;
  void (*since)(); // after it was converted
  bool joined;     // the later drop's entry is the converted item's
};
void PrintTo(const AfterConvertedCase &c, std::ostream *os) {
  *os << c.name;
}

class DroppedAgainOnceConverted : public Items,
                                  public testing::WithParamInterface<AfterConvertedCase> {};

TEST_P(DroppedAgainOnceConverted, IsThatItemOnlyWhereItsPathIsSeenEmpty) {
  ASSERT_THAT(items.Take(DropOf({Entry(kTake)}), 0, ProgramWindow::None).toConvert,
              ElementsAre(0u));
  fake::Get().files.erase(fake::Resolve(kTake));
  items.Converted(0);
  GetParam().since();

  const DropItems::Taken again = items.Take(DropOf({Entry(kTake)}), 1, ProgramWindow::None);

  if (GetParam().joined) {
    EXPECT_THAT(again.toConvert, IsEmpty());
    ASSERT_EQ(again.joinedDone.size(), 1u);
    EXPECT_EQ(again.joinedDone[0].first, 0u);
  } else {
    EXPECT_THAT(again.toConvert, ElementsAre(1u));
    EXPECT_THAT(again.joinedDone, IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Since, DroppedAgainOnceConverted,
    testing::Values(AfterConvertedCase{"NothingThere", [] {}, true},
                    AfterConvertedCase{"ANewTakeThere", [] { originals::Put(kTake); }, false},
                    AfterConvertedCase{"ALookThatFails",
                                       [] { fake::Get().failing = {std::string("look ") + kTake}; },
                                       false}),
    [](const testing::TestParamInfo<AfterConvertedCase> &info) { return info.param.name; });

} // namespace
