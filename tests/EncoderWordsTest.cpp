#include "EncoderWords.h"

#include <gtest/gtest.h>

namespace {

struct WordsCase {
  const char *name;
  unsigned long exitCode;
  const char *words; // as LAME 3.100 writes them under Wine
  const char *reason;
};
void PrintTo(const WordsCase &c, std::ostream *os) {
  *os << c.name;
}

class EncoderWords : public testing::TestWithParam<WordsCase> {};

TEST_P(EncoderWords, GiveTheLineThatSaysWhy) {
  EXPECT_EQ(EncoderFailureReason(GetParam().exitCode, GetParam().words), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Lame, EncoderWords,
    testing::Values(
        WordsCase{"SixChannels", 4294967295,
                  "Unsupported number of channels: 6\r\nCan't init infile 'Z:\\tmp\\six.wav'\r\n",
                  "The encoder said: Unsupported number of channels: 6"},
        WordsCase{"NotAudio", 4294967295,
                  "Warning: unsupported audio format\nCan't init infile 'C:\\x\\junk.wav'\n",
                  "The encoder said: Warning: unsupported audio format"},
        WordsCase{"OutputCannotBeMade", 4294967295, "Can't init outfile 'Q:\\x.wav'\n",
                  "The encoder said: Can't init outfile 'Q:\\x.wav'"},
        // What it says while it works is no reason.
        WordsCase{"ChatterThenAnError", 1,
                  "LAME 3.100 32bits (http://lame.sf.net)\nResampling:  input 44.1 kHz  output 32 "
                  "kHz\nEncoding C:\\a.wav to C:\\a.mp3\nError writing mp3 output \n",
                  "The encoder said: Error writing mp3 output"},
        WordsCase{"ProgressOnly", 1,
                  "input:  C:\\a.mp3  (32 kHz, 2 channels, MPEG-1 Layer III)\nFrame#     2/85   "
                  "   96 kbps  LMSR  \rFrame#     3/85      96 kbps   MS   \r",
                  "The encoder ended with exit code 1."},
        WordsCase{"Nothing", 3, "", "The encoder ended with exit code 3."},
        WordsCase{"BlankLines", 3, "\r\n  \n\t\n", "The encoder ended with exit code 3."}),
    [](const testing::TestParamInfo<WordsCase> &info) { return info.param.name; });

} // namespace
