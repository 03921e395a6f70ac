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

// FLAC's decoder, flac 1.4.2: what it says when a file does not decode.
class DecoderWords : public testing::TestWithParam<WordsCase> {};

TEST_P(DecoderWords, GiveItsErrorAndTheStatusItMet) {
  EXPECT_EQ(DecoderFailureReason(GetParam().exitCode, GetParam().words), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Flac, DecoderWords,
    testing::Values(
        WordsCase{"LostSync", 1,
                  "bad.flac: *** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\r\n"
                  "*** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\r\n\r\n"
                  "bad.flac: ERROR while decoding data\r\n"
                  "          state = FLAC__STREAM_DECODER_ABORTED\r\n",
                  "The decoder said: ERROR while decoding data "
                  "(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)"},
        WordsCase{"Md5Mismatch", 1, "cut.flac: ERROR, MD5 signature mismatch\r\n",
                  "The decoder said: ERROR, MD5 signature mismatch"},
        // A WAV under a .flac name, with the advice flac gives between.
        WordsCase{"NotFlac", 1,
                  "C:\\x\\notflac.flac: *** Got error code "
                  "0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\n\nThe input file is either not a "
                  "FLAC file or is corrupted.  If you are\nconvinced it is a FLAC file, you can "
                  "rerun the same command and add the\n-F parameter to try and recover as much as "
                  "possible from the file.\n\nC:\\x\\notflac.flac: ERROR while decoding metadata\n"
                  "              state = FLAC__STREAM_DECODER_END_OF_STREAM\n",
                  "The decoder said: ERROR while decoding metadata "
                  "(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)"},
        WordsCase{"CutShort", 1,
                  "cut.flac: *** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\n\n"
                  "cut.flac: ERROR during decoding\n"
                  "          state = FLAC__STREAM_DECODER_END_OF_STREAM\n",
                  "The decoder said: ERROR during decoding "
                  "(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)"},
        // An error at the start of a line, after no name.
        WordsCase{"ErrorWithoutAName", 1, "ERROR: can't open output file C:\\a.wav\n",
                  "The decoder said: ERROR: can't open output file C:\\a.wav"},
        WordsCase{"OnlyAStatus", 1,
                  "a.flac: *** Got error code 1:FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER\n",
                  "The decoder said: FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER"},
        WordsCase{"OnlyOtherWords", 2, "something else went wrong\nand this is the end\n",
                  "The decoder said: and this is the end"},
        WordsCase{"BytesThatAreNoText", 1,
                  "a.flac: ERROR\x01\x7f, MD5 \xc2\x85signature mismatch\n",
                  "The decoder said: ERROR, MD5 signature mismatch"},
        WordsCase{"Nothing", 3, "", "The decoder ended with exit code 3."},
        WordsCase{"BlankLines", 3, "\r\n  \n\t\n", "The decoder ended with exit code 3."}),
    [](const testing::TestParamInfo<WordsCase> &info) { return info.param.name; });

} // namespace
