// Whole runs of one AIFF on the fake disk: the encoder's own input, given
// as a WAV is, with no decoder; an AIFF-C of another compression refused
// before anything is made.
#include "FakeSystem.h"
#include "FlacOriginals.h"
#include "TestAudio.h"
#include "text/BoxesAndExitCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using flacs::Drop;
using flacs::FilesInTheWorkFolder;

// An AIFF is the encoder's own input, given as a WAV is; an AIFF-C of
// another compression is refused before anything is made.
struct AiffCase {
  const char *name;
  const char *path;
  const char *fixture;
  const char *quality; // before the file on the command line
  const char *options; // the encoder's, as a WAV's at that quality
};
void PrintTo(const AiffCase &c, std::ostream *os) {
  *os << c.name;
}

class AiffConverts : public testing::TestWithParam<AiffCase> {
protected:
  void SetUp() override { fake::Reset(); } // and no FLAC decoder: an AIFF needs none
};

TEST_P(AiffConverts, WithAWavsCommandLine) {
  const AiffCase &c = GetParam();
  const std::string aiff = testaudio::Fixture(c.fixture);
  fake::PutFile(c.path, aiff);
  fake::Get().encoderOutput = testaudio::Mp3(2, 2);
  const std::string target = std::string(c.path).substr(0, std::string(c.path).rfind('.')) + ".mp3";

  EXPECT_EQ(Drop(std::string(c.quality) + c.path), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              ElementsAre("reserve C:\\song.mp3",
                          std::string("run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe ") +
                              c.options + " \"" + c.path + "\" \"C:\\song.mp3\"",
                          "copy C:\\song.mp3 -> " + target, "remove C:\\song.mp3",
                          std::string("recycle ") + c.path));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_EQ(fake::Contents(target), testaudio::Mp3(2, 2));
  EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(c.path)), aiff);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Aiffs, AiffConverts,
    testing::Values(AiffCase{"Aiff", "C:\\Music\\song.aiff", "pcm.aiff", "", "-h -b 96 -S"},
                    AiffCase{"Aif", "C:\\Music\\song.aif", "pcm.aiff", "", "-h -b 96 -S"},
                    AiffCase{"AiffCNone", "C:\\Music\\song.aifc", "none.aifc", "", "-h -b 96 -S"},
                    AiffCase{"AiffCSowt", "D:\\In\\song.AIFC", "sowt.aifc", "", "-h -b 96 -S"},
                    AiffCase{"AtTheDropsQuality", "C:\\Music\\song.aiff", "pcm.aiff", "/mp3:V2 ",
                             "-h -V 2 -S"}),
    [](const testing::TestParamInfo<AiffCase> &info) { return info.param.name; });

TEST(AiffRefused, OfAnotherCompressionIsSaidAndNothingIsStarted) {
  fake::Reset();
  const std::string ulaw = testaudio::Fixture("ulaw.aifc");
  fake::PutFile("C:\\Music\\song.aifc", ulaw);
  fake::Get().calls.clear();

  EXPECT_EQ(Drop("C:\\Music\\song.aifc"), ExitFailed);

  EXPECT_THAT(fake::Get().calls, ElementsAre("box DropConvert"));
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              testing::StartsWith("DropConvert could not convert the file.\r\n\r\nFile: "
                                  "C:\\Music\\song.aifc\r\nReason: "));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("compressed as \"ulaw\""));
  EXPECT_THAT(fake::Get().boxes[0].text, testing::EndsWith("Nothing was changed."));
  EXPECT_EQ(fake::Contents("C:\\Music\\song.aifc"), ulaw);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
}

} // namespace
