/*
 * Checks how the output of the encoder and decoder programs becomes a one-line reason for a
 * failure. EncoderFailureReason and DecoderFailureReason take the exit code and the words, pick
 * the line that matters and fall back on the exit code when there is none. EncoderSaidItFailed
 * judges by the words alone, so a run that ended with 0 can still count as failed.
 * DecoderComplaint also takes only words, and gives empty text when it finds nothing to report.
 * Many samples mix progress, banners or advice with the error, since telling them apart is the
 * point.
 */
#include "text/EncoderWords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shared by the encoder and the FLAC decoder tables. The name becomes part of the test's name, so
// within a table it must be unique and made of letters, digits and underscores.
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
  // 19 characters come before the 270 letters, so the path's closing quote is the 294th character
  // and the blank after "as" the 298th. A plain cut at 300 would leave "as as"; the expected
  // reason goes back to that blank, keeps 297 characters and adds an ellipsis.
  return "Could not find \"C:\\" + std::string(270, 'a') +
         ".wav\" as asked, nor anything like it\n";
}

class EncoderWords : public testing::TestWithParam<WordsCase> {};

TEST_P(EncoderWords, GiveTheLineThatSaysWhy) {
  EXPECT_EQ(EncoderFailureReason(GetParam().exitCode, GetParam().words), GetParam().reason);
}

// When several lines report trouble the first is given: SixChannels names the channels, not the
// infile line that follows from it. A lone carriage return ends a line too, as progress is redrawn
// that way. In BytesPastTheName the replacement character, the controls 01 and 7F and the stray
// bytes C3 and 9B go, but H, ~ and both quotes stay. C3 would start a two-byte character, yet the
// quote after it must not be swallowed with it. 4294967295 is -1 as an unsigned 32-bit number.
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

// Each line that LAME 3.100's program writes when it could not read all of
// its input or write all of its output, as it writes it: each is a failure,
// whatever its exit code, and the reason given is that line, whatever its
// decoder went on to say.
class EncoderFailureLines : public testing::TestWithParam<const char *> {};

TEST_P(EncoderFailureLines, FailTheFileWhateverTheExitCode) {
  const std::string line = GetParam();
  // The line under test stands between a banner and a decoder message, so the search has to pass
  // over the first and stop before the second.
  const std::string words = "LAME 3.100 32bits (http://lame.sf.net)\r\n" + line +
                            "\r\nhip: Can't step back 12 bytes!\r\n";
  EXPECT_TRUE(EncoderSaidItFailed(words));
  // Exit code 0 is passed on purpose: the line must win even when the program reported success.
  EXPECT_EQ(EncoderFailureReason(0, words), "The encoder said: " + line);
}

// Some of these carry a path or a number that changes from file to file, such as 0x0006, so they
// can be recognised only by their fixed words. The tests have no name generator and are numbered
// by position, so inserting a line renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Lame, EncoderFailureLines,
    testing::Values("Warning: corrupt or unsupported WAVE format",
                    "Warning: corrupt or unsupported AIFF format",
                    "Warning: unsupported audio format", "Unsupported data format: 0x0006",
                    "Unsupported bits per sample: 0", "Unsupported number of channels: 6",
                    "Unsupported sample rate: 0", "ERROR: input sound data is not PCM",
                    "ERROR: input sound data is not 8, 16, 24 or 32 bits",
                    "ERROR: input sound data is not mono or stereo",
                    "ERROR: block size of input sound data is not 0 bytes",
                    "Block offset is not 0 bytes in 'C:\\a.aif'",
                    "Error reading headers in mp3 input file C:\\a.mp3.",
                    "Can't rewind stream to audio data position",
                    "fskip problem: Mostly the return status of functions is not evaluate so it "
                    "is more secure to pollute <stderr>.",
                    "Could not find \"C:\\a.wav\".", "Could not open sound file \"C:\\a.wav\".",
                    "sorry, vorbis support in LAME is deprecated.",
                    "Input file and Output file are the same. Abort.",
                    "Only 8, 16, 24 and 32 bit input files supported",
                    "Unsigned input only supported with bitwidth 8",
                    "Error: unexpected number of samples to read: 4000", "Error reading input file",
                    "Error: number of channels has changed in mp3 - not supported",
                    "Error: sample frequency has changed in mp3 - not supported",
                    "Error: internal problem!", "Internal error.  Aborting.",
                    "WAVE file contains 0 PCM samples",
                    "Very huge WAVE file, can't set filesize accordingly",
                    "fatal error during initialization", "mp3 buffer is not big enough...",
                    "mp3 internal error:  error code=-1", "Error writing mp3 output",
                    "Error writing LAME-tag", "fatal error: can't update LAME-tag frame!",
                    "Error writing ID3v1 tag", "Error writing ID3v2 tag",
                    "Can't init infile 'C:\\a.wav'", "Can't init outfile 'C:\\a.mp3'"));

// What it says of a damaged MP3 it decodes on past, and while it works: no
// failure, since the result's length is checked.
TEST(EncoderWords, ThatAreNoFailureAreNotTakenForOne) {
  // Several of these resemble real failures. "Can't" also starts the infile and outfile errors,
  // and "Warning:" starts the unsupported format ones, so neither word is enough by itself. Empty
  // output is no failure either. The words are added to the message because all samples share one
  // test.
  for (const char *words :
       {"", "LAME 3.100 32bits (http://lame.sf.net)\nEncoding C:\\a.wav to C:\\a.mp3\n",
        "hip: bitstream problem, resyncing skipping 417 bytes...\n",
        "hip: Can't step back 12 bytes!\n", "fail to sync...\n",
        "WARNING: ReplayGain exceeds the -51dB to +51dB range.\n"})
    EXPECT_FALSE(EncoderSaidItFailed(words)) << words;
}

// FLAC's decoder, flac 1.4.2: what it says when a file does not decode.
class DecoderWords : public testing::TestWithParam<WordsCase> {};

TEST_P(DecoderWords, GiveItsErrorAndTheStatusItMet) {
  EXPECT_EQ(DecoderFailureReason(GetParam().exitCode, GetParam().words), GetParam().reason);
}

// The reason joins two lines: the ERROR text without the file name before it, then in brackets the
// status from the earlier "Got error code" line, given once even if repeated. The name cannot be
// cut at the first colon, as C:\x\notflac.flac has one after the drive letter. With neither an
// error nor a status, the last line that is not blank is used, unlike the encoder's ProgressOnly
// case, which falls back on the exit code. C2 85 is valid UTF-8 but encodes a control character,
// so it is dropped as 01 and 7F are.
INSTANTIATE_TEST_SUITE_P(
    Flac, DecoderWords,
    testing::Values(
        WordsCase{"LostSync", 1,
                  "bad.flac: *** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\r\n"
                  "*** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\r\n\r\n"
                  "bad.flac: ERROR while decoding data\r\n"
                  "          state = FLAC__STREAM_DECODER_ABORTED\r\n",
                  "It is damaged or incomplete. The decoder said: ERROR while decoding data "
                  "(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)"},
        WordsCase{"Md5Mismatch", 1, "cut.flac: ERROR, MD5 signature mismatch\r\n",
                  "It is damaged or incomplete. The decoder said: ERROR, MD5 signature mismatch"},
        // A WAV under a .flac name, with the advice flac gives between.
        WordsCase{"NotFlac", 1,
                  "C:\\x\\notflac.flac: *** Got error code "
                  "0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\n\nThe input file is either not a "
                  "FLAC file or is corrupted.  If you are\nconvinced it is a FLAC file, you can "
                  "rerun the same command and add the\n-F parameter to try and recover as much as "
                  "possible from the file.\n\nC:\\x\\notflac.flac: ERROR while decoding metadata\n"
                  "              state = FLAC__STREAM_DECODER_END_OF_STREAM\n",
                  "It is damaged or incomplete. The decoder said: ERROR while decoding metadata "
                  "(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)"},
        WordsCase{"CutShort", 1,
                  "cut.flac: *** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\n\n"
                  "cut.flac: ERROR during decoding\n"
                  "          state = FLAC__STREAM_DECODER_END_OF_STREAM\n",
                  "It is damaged or incomplete. The decoder said: ERROR during decoding "
                  "(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)"},
        // An error at the start of a line, after no name: of what it could not
        // write, not of the original.
        WordsCase{"ErrorWithoutAName", 1, "ERROR: can't open output file C:\\a.wav\n",
                  "The decoder said: ERROR: can't open output file C:\\a.wav"},
        WordsCase{"OnlyAStatus", 1,
                  "a.flac: *** Got error code 1:FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER\n",
                  "It is damaged or incomplete. The decoder said: "
                  "FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER"},
        WordsCase{"OnlyOtherWords", 2, "something else went wrong\nand this is the end\n",
                  "It is damaged or incomplete. The decoder said: and this is the end"},
        WordsCase{"BytesThatAreNoText", 1,
                  "a.flac: ERROR\x01\x7f, MD5 \xc2\x85signature mismatch\n",
                  "It is damaged or incomplete. The decoder said: ERROR, MD5 signature mismatch"},
        WordsCase{"Nothing", 3, "", "The decoder ended with exit code 3."},
        WordsCase{"BlankLines", 3, "\r\n  \n\t\n", "The decoder ended with exit code 3."}),
    [](const testing::TestParamInfo<WordsCase> &info) { return info.param.name; });

} // namespace

// LAME's decoder, of an MP3 it cannot decode.
class DecoderComplaints : public testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(DecoderComplaints, AreItsFirstHipLineAfterTheDamage) {
  // No exit code is passed, so empty text is the only sign that the words hold no complaint.
  EXPECT_EQ(DecoderComplaint(GetParam().first), GetParam().second);
}

// The "hip:" prefix stays in the reason, while a repeated line is given once. The resyncing
// message counts as a complaint here, though EncoderSaidItFailed does not take it for a failure
// when encoding. A banner and a "Decoding" line alone give nothing.
INSTANTIATE_TEST_SUITE_P(
    Lame, DecoderComplaints,
    testing::Values(
        std::make_pair("input:  C:\\x.mp3  (44.1 kHz, 2 channels, MPEG-1 Layer I)\r\n"
                       "hip: Aborting layer 1 decode, illegal bit allocation value\r\n"
                       "hip: Aborting layer 1 decode, illegal bit allocation value\r\n",
                       "It is damaged or incomplete. The decoder said: hip: Aborting layer 1 "
                       "decode, illegal bit allocation value"),
        std::make_pair("Decoding C:\\x.mp3\r\nhip: bitstream problem, resyncing skipping 417 "
                       "bytes...\r\n",
                       "It is damaged or incomplete. The decoder said: hip: bitstream problem, "
                       "resyncing skipping 417 bytes..."),
        std::make_pair("LAME 3.100 32bits (http://lame.sf.net)\r\nDecoding C:\\x.mp3\r\n", ""),
        std::make_pair("", "")));
