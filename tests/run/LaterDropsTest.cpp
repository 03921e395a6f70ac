// The drops that reach a run while it goes: what it takes in, and what the
// starts it does not take a drop from are told.
#include "run/LaterDrops.h"
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "run/HandOverMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using namespace originals; // Put

// A drop as it was given to the run: its entries' paths, and its start.
struct Given {
  std::vector<std::string> paths;
  unsigned sender = 0;
  bool operator==(const Given &other) const {
    return paths == other.paths && sender == other.sender;
  }
};
void PrintTo(const Given &given, std::ostream *os) {
  *os << "from " << given.sender << ":";
  for (const std::string &path : given.paths)
    *os << " " << path;
}

// What a later start hands over when `items` are dropped onto it.
std::string Handed(const std::vector<std::string> &items) {
  return EncodePlan(PlanDrop(items, false));
}

class Later : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::Get().running = true; // this start is the running one
  }
  static std::vector<Given> Take(LaterDrops &drops) {
    std::vector<Given> given;
    drops.Take([&](const DropPlan &plan, unsigned sender) {
      Given one;
      for (const PlannedEntry &entry : plan.entries)
        one.paths.push_back(entry.path);
      one.sender = sender;
      given.push_back(one);
    });
    return given;
  }
};

TEST_F(Later, EachDropIsGivenWithItsStartInTheOrderItCame) {
  Put("C:\\W\\a.wav");
  Put("C:\\Q\\b.wav");
  Put("C:\\R\\c.mp3");
  LaterDrops drops(true);
  drops.Open();
  fake::Get().progressOpen = true;
  fake::Get().droppedOnProgress = {{0, {"C:\\W\\a.wav"}}};
  fake::Get().accepted = {{77, Handed({"C:\\Q\\b.wav"})}, {78, Handed({"C:\\R\\c.mp3"})}};

  EXPECT_THAT(Take(drops), ElementsAre(Given{{"C:\\W\\a.wav"}, 0}, Given{{"C:\\Q\\b.wav"}, 77},
                                       Given{{"C:\\R\\c.mp3"}, 78}));
  EXPECT_THAT(fake::Get().told, IsEmpty());
  EXPECT_THAT(Take(drops), IsEmpty()) << "a drop is taken once";
}

struct RefusedCase {
  const char *name;
  std::string (*message)(); // what the later start hands over, once the files are there
  std::string (*told)();    // what it is told, as its last
};
void PrintTo(const RefusedCase &c, std::ostream *os) {
  *os << c.name;
}

class LaterRefused : public Later, public testing::WithParamInterface<RefusedCase> {};

TEST_P(LaterRefused, IsNotTakenAndItsStartIsToldSoAsItsLast) {
  for (int i = 0; i < 101; ++i)
    Put("C:\\Takes\\" + std::to_string(i) + ".wav");
  fake::Get().answerYes = false;
  LaterDrops drops(true);
  drops.Open();
  fake::Get().accepted = {{77, GetParam().message()}};

  EXPECT_THAT(Take(drops), IsEmpty());

  ASSERT_EQ(fake::Get().told.size(), 1u);
  EXPECT_EQ(fake::Get().told[0].sender, 77u);
  EXPECT_EQ(fake::Get().told[0].message, GetParam().told());
  EXPECT_TRUE(fake::Get().told[0].last);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, LaterRefused,
    testing::Values(
        RefusedCase{"ThatCannotBeRead", [] { return std::string("5:other"); }, NotTakenMessage},
        RefusedCase{"ThatTheUserDeclines", [] { return Handed({"C:\\Takes"}); }, DeclinedMessage}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

TEST_F(Later, ARunThatTakesNoOtherDropsNeverOpensToThemNorTakesAny) {
  Put("C:\\Q\\b.wav");
  LaterDrops drops(false);
  drops.Open();
  fake::Get().accepted = {{77, Handed({"C:\\Q\\b.wav"})}};

  EXPECT_EQ(fake::Get().openedToLaterStarts, 0);
  EXPECT_FALSE(drops.MayCome());
  EXPECT_THAT(Take(drops), IsEmpty());
  EXPECT_EQ(fake::Get().accepted.size(), 1u) << "it looked at what came";
}

TEST_F(Later, OnceClosedNoMoreCanComeAndWhatCameBeforeIsStillTaken) {
  Put("C:\\Q\\b.wav");
  LaterDrops drops(true);
  drops.Open();
  drops.Open();
  EXPECT_EQ(fake::Get().openedToLaterStarts, 1);
  EXPECT_TRUE(drops.MayCome());
  fake::Get().accepted = {{77, Handed({"C:\\Q\\b.wav"})}};

  drops.Close();

  EXPECT_FALSE(fake::Get().takingHandOvers);
  EXPECT_FALSE(drops.MayCome());
  EXPECT_THAT(Take(drops), ElementsAre(Given{{"C:\\Q\\b.wav"}, 77}));
}

// A drop onto the window of many files in folders is asked about, as any
// drop of them is.
TEST_F(Later, ALargeDropOntoTheWindowIsAskedAboutAndNotTakenWhenDeclined) {
  for (int i = 0; i < 101; ++i)
    Put("C:\\Takes\\" + std::to_string(i) + ".wav");
  fake::Get().answerYes = false;
  LaterDrops drops(true);
  drops.Open();
  fake::Get().progressOpen = true;
  fake::Get().droppedOnProgress = {{0, {"C:\\Takes"}}};

  EXPECT_THAT(Take(drops), IsEmpty());

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_TRUE(fake::Get().boxes[0].question);
  EXPECT_THAT(fake::Get().boxes[0].text, testing::HasSubstr("DropConvert found 101 "));
  EXPECT_THAT(fake::Get().told, IsEmpty());
}

} // namespace
