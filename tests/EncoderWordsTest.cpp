#include "text/EncoderWords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WordsCase {
  const char *name;
  unsigned long exitCode;
  std::string words; // as LAME 3.100 writes them under Wine
  std::string reason;
};
void PrintTo(const WordsCase &c, std::ostream *os) {
  *os << c.name;
}

// A line whose 300th character is the second of "asked".
std::string LongLine() {
  return "Could not find \"C:\\" + std::string(270, 'a') +
         ".wav\" as asked, nor anything like it\n";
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
        // Its buffer overran past a long name's end: only the text is said.
        WordsCase{"BytesPastTheName", 4294967295,
                  "Could not find \"C:\\faults\\song.wavH\xef\xbf\xbd\x01\x7f~\xc3\"\x9b\".\n",
                  "The encoder said: Could not find \"C:\\faults\\song.wavH~\"\"."},
        WordsCase{"TextInAnyScript", 1, "Could not find \"C:\\\xe6\x9b\xb2.wav\"\n",
                  "The encoder said: Could not find \"C:\\\xe6\x9b\xb2.wav\""},
        WordsCase{"ALongLineCutAtAWord", 1, LongLine(),
                  "The encoder said: Could not find \"C:\\" + std::string(270, 'a') +
                      ".wav\" as\xe2\x80\xa6"},
        WordsCase{"Nothing", 3, "", "The encoder ended with exit code 3."},
        WordsCase{"BlankLines", 3, "\r\n  \n\t\n", "The encoder ended with exit code 3."}),
    [](const testing::TestParamInfo<WordsCase> &info) { return info.param.name; });

} // namespace
