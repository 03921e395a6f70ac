// A copy into place that did not end whole: what it left at the target is
// seen to, said in the box, and its line in the record of runs closed only
// once the target was seen.
#include "DropOriginals.h"
#include "FakeSystem.h"
#include "WholeRun.h"
#include "conversion/RunRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using testing::Not;

using namespace originals; // kMp3OfWav, Put, Untouched

class CopyUnderWay : public WholeRun {};

// What it left could be anything: it is left for a later run's clean-up,
// which the record still names it to.
TEST_F(CopyUnderWay, AFailedCopyWhoseTargetCannotBeLookedAtIsLeftOpenInTheRecord) {
  const std::string target = "C:\\Music\\take.mp3";
  Put("C:\\Music\\take.wav");
  fake::Get().copyStopsPartWay = true;
  fake::Get().lookFails = [key = fake::Resolve(target)](const std::string &path) {
    return fake::Resolve(path) == key && !WholeRun::CallsStartingWith("copy ").empty();
  };

  EXPECT_EQ(Start("C:\\Music\\take.wav"), ExitFailed);

  EXPECT_TRUE(Untouched("C:\\Music\\take.wav"));
  EXPECT_EQ(fake::Contents(target), kMp3OfWav.substr(0, kMp3OfWav.size() / 2));
  const std::string box = ErrorBoxText();
  EXPECT_THAT(box, HasSubstr("could not copy the converted file into place"));
  EXPECT_THAT(box, HasSubstr(target + " could not be looked at: Access is denied."));
  EXPECT_THAT(box, Not(HasSubstr("No file was left at")));
  const std::string record = fake::kRecordFolder + RecordNameFor(fake::Get().thisRun);
  ASSERT_TRUE(fake::Exists(record));
  EXPECT_EQ(ReadRecord(fake::Contents(record)).targets.count(target), 1u);
}

} // namespace
