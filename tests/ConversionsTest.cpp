#include "conversion/Conversions.h"
#include "conversion/EncoderPlace.h"
#include "conversion/RunFailure.h"

#include <gtest/gtest.h>

namespace {

const EncoderPlace kUsers{kUsersEncoder, kUsersEncoder};

struct KindCase {
  const char *path;
  const char *kind;
  bool converted;
};
void PrintTo(const KindCase &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.path));
}

class Kind : public testing::TestWithParam<KindCase> {};

TEST_P(Kind, LastThreeCharactersLowerCasedDecide) {
  EXPECT_EQ(KindByLastThreeCharacters(GetParam().path), GetParam().kind);
  EXPECT_EQ(ConversionFor(KindByLastThreeCharacters(GetParam().path)).has_value(),
            GetParam().converted);
}

INSTANTIATE_TEST_SUITE_P(Paths, Kind,
                         testing::Values(KindCase{"C:\\Music\\song.mp3", "mp3", true},
                                         KindCase{"C:\\Music\\SONG.MP3", "mp3", true},
                                         KindCase{"C:\\Music\\Take.Wav", "wav", true},
                                         KindCase{"C:\\x\\songmp3", "mp3", true},
                                         KindCase{"C:\\x\\a.mp4", "mp4", false},
                                         KindCase{"C:\\x\\notes.txt", "txt", false},
                                         KindCase{"C:\\x\\a.mp", ".mp", false},
                                         KindCase{"av", "av", false}, KindCase{"", "", false}));

TEST(EncoderCommandLine, DecodesMp3ExactlyAsTheEncoderIsToBeCalled) {
  const Conversion conversion = *ConversionFor("mp3");
  EXPECT_EQ(EncoderCommandLine(kUsers, conversion, "C:\\Music\\song.mp3", "C:\\song.wav"),
            "C:\\lame-3.93\\lame.exe --decode -h -b 96 -S \"C:\\Music\\song.mp3\" "
            "\"C:\\song.wav\"");
  EXPECT_EQ(WorkFileFor(conversion, "song"), "C:\\song.wav");
  EXPECT_EQ(TargetFileFor(conversion, "C:\\Music\\song.mp3", "song"), "C:\\Music\\song.wav");
}

TEST(EncoderCommandLine, EncodesWavAt96Kbits) {
  const Conversion conversion = *ConversionFor("wav");
  EXPECT_EQ(EncoderCommandLine(kUsers, conversion, "C:\\Music\\take1.wav", "C:\\take1.mp3"),
            "C:\\lame-3.93\\lame.exe -h -b 96 -S \"C:\\Music\\take1.wav\" \"C:\\take1.mp3\"");
  EXPECT_EQ(WorkFileFor(conversion, "take1"), "C:\\take1.mp3");
  EXPECT_EQ(TargetFileFor(conversion, "C:\\Music\\take1.wav", "take1"), "C:\\Music\\take1.mp3");
}

// The encoder that comes with the program, in a folder with blanks, is
// quoted: unquoted, its name would end at the first blank.
TEST(EncoderCommandLine, QuotesAnEncoderWhoseNameHoldsABlank) {
  const EncoderPlace beside{"C:\\Program Files (x86)\\DropConvert\\lame.exe",
                            "C:\\Program Files (x86)\\DropConvert\\lame.exe"};
  EXPECT_EQ(EncoderCommandLine(beside, *ConversionFor("wav"), "C:\\a.wav", "C:\\a.mp3"),
            "\"C:\\Program Files (x86)\\DropConvert\\lame.exe\" -h -b 96 -S \"C:\\a.wav\" "
            "\"C:\\a.mp3\"");
  const EncoderPlace tabbed{"D:\\a\tb\\lame.exe", "D:\\a\tb\\lame.exe"};
  EXPECT_EQ(tabbed.CommandName(), "\"D:\\a\tb\\lame.exe\"");
  const EncoderPlace plain{"D:\\Tools\\lame.exe", "D:\\Tools\\lame.exe"};
  EXPECT_EQ(plain.CommandName(), "D:\\Tools\\lame.exe");
}

TEST(EncoderCommandLine, RelativeSourceGivesRelativeTarget) {
  EXPECT_EQ(TargetFileFor(*ConversionFor("mp3"), "song.mp3", "song"), "song.wav");
}

TEST(ErrorText, NamesStepFileReasonAndWhatWasKept) {
  const std::string text = ErrorText(RunFailure("start the encoder", "C:\\lame-3.93\\lame.exe",
                                                "The system cannot find the file specified.",
                                                "Your original file was kept: C:\\a.mp3."));
  EXPECT_EQ(text, "DropConvert could not start the encoder.\r\n\r\n"
                  "File: C:\\lame-3.93\\lame.exe\r\n"
                  "Reason: The system cannot find the file specified.\r\n\r\n"
                  "Your original file was kept: C:\\a.mp3.");
}

} // namespace
