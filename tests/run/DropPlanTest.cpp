// The reading of a drop into a plan: each file once, whatever names it is
// dropped by.
#include "run/DropPlan.h"
#include "DropOriginals.h"
#include "FakeSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

std::vector<std::string> Paths(const DropPlan &plan) {
  std::vector<std::string> paths;
  for (const PlannedEntry &entry : plan.entries)
    paths.push_back(entry.path + (entry.refusal ? " (refused)" : ""));
  return paths;
}

// Its short name (8.3) and its long one lead to one file on the disk.
TEST(DropPlan, AFileDroppedByItsShortAndItsLongNameIsPlannedOnce) {
  fake::Reset();
  originals::Put("C:\\Music\\A long take.wav");
  fake::Get().shortNameOf[fake::Resolve("C:\\Music\\A long take.wav")] = "c:\\music\\alongt~1.wav";

  const DropPlan plan = PlanDrop({"C:\\Music\\ALONGT~1.WAV", "C:\\Music\\A long take.wav"}, false);

  EXPECT_THAT(Paths(plan), ElementsAre("C:\\Music\\ALONGT~1.WAV"));
}

} // namespace
