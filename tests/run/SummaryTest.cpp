/*
 * Checks the text shown after a run, at two levels. The parameterised cases feed single failure
 * reasons to ReasonGroup and compare the shortened sentence under which like failures are counted.
 * The last test builds a whole DropOutcome by hand and compares both strings of SummaryOf, where
 * those group sentences head the list and the full reasons follow file by file.
 */
#include "run/Summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct GroupCase {
  const char *reason, *group;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GroupCase. Without it a failing case would be printed as raw bytes or pointers instead of its
// reason.
void PrintTo(const GroupCase &c, std::ostream *os) {
  *os << c.reason;
}

class ReasonGroups : public testing::TestWithParam<GroupCase> {};

TEST_P(ReasonGroups, AreWhatFilesWithOneTroubleShare) {
  EXPECT_EQ(ReasonGroup(GetParam().reason), GetParam().group);
}

// Details that differ from file to file must go, or each file would form a group of its own.
// Mostly the first sentence stays, cut at a colon that opens details: "The drop was too long:
// Windows..." gives "The drop was too long." The colon in "D:\" and the dots in ".mp3" end
// nothing. After "said:" the words stay and only a path becomes "...": unquoted it goes up to the
// end, spaces included, while quotes around it remain.
INSTANTIATE_TEST_SUITE_P(
    Reasons, ReasonGroups,
    testing::Values(
        GroupCase{
            "Only .mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, .m4p and .aac files are "
            "converted.",
            "Only .mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, .m4p and .aac files are "
            "converted."},
        GroupCase{
            "There is not enough free space on D:\\ for the converted file: it needs about 31 "
            "MB, and 12 MB are free.",
            "There is not enough free space on D:\\ for the converted file."},
        GroupCase{"The converted file is not complete. It holds 0.10 s of audio, the original "
                  "1.01 s.",
                  "The converted file is not complete."},
        // The encoder's own words are the point.
        GroupCase{"The encoder said: Unsupported number of channels: 6",
                  "The encoder said: Unsupported number of channels: 6."},
        GroupCase{"The decoder said: ERROR while decoding data Z:\\tmp\\cut.flac",
                  "The decoder said: ERROR while decoding data ..."},
        GroupCase{"It is damaged or incomplete. The decoder said: ERROR, MD5 signature mismatch",
                  "It is damaged or incomplete."},
        GroupCase{"The drop was too long: Windows passed on only its first 32766 characters.",
                  "The drop was too long."},
        // An exception's words, made a sentence.
        GroupCase{"out of memory", "Out of memory."},
        GroupCase{"The encoder said: Error reading headers in mp3 input file Z:\\tmp\\bad 1.mp3.",
                  "The encoder said: Error reading headers in mp3 input file ..."},
        GroupCase{"The encoder said: Could not find \"C:\\x\\a.wav\".",
                  "The encoder said: Could not find \"...\"."},
        GroupCase{"The encoder said: Can't init outfile 'C:\\x.mp3'",
                  "The encoder said: Can't init outfile '...'."},
        GroupCase{"Access is denied. (error 5)", "Access is denied."},
        GroupCase{"The conversion was cancelled.", "The conversion was cancelled."}));

TEST(Summary, SaysTheCountsThenEachReasonThenEveryFile) {
  DropOutcome outcome;
  outcome.items = 4;
  outcome.converted = 1;
  outcome.cancelled = true;
  // The two cancelled entries are not neighbours, so counting has to gather equal groups across
  // the whole list. Only the third failure names a file other than its item, lame.exe against
  // b.wav, and only it gets a "File:" line.
  outcome.notConverted = {
      {"C:\\a.wav", RunFailure("convert the file", "C:\\a.wav", "The conversion was cancelled.",
                               "Your original file was left as it was: C:\\a.wav.")},
      {"C:\\n.txt",
       RunFailure("convert this kind of file", "C:\\n.txt",
                  "Only .mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, .m4p and "
                  ".aac files are converted.",
                  "It was left as it was.")},
      {"C:\\b.wav", RunFailure("convert the file", "C:\\lame-3.93\\lame.exe",
                               "The conversion was cancelled.", "It was left as it was.")}};

  const SummaryView summary = SummaryOf(outcome);

  EXPECT_EQ(summary.counts, "The conversion was cancelled. DropConvert converted 1 of 4 files.");
  // The bytes \xc3\x97 are the multiplication sign in UTF-8. A blank line parts the blocks, and
  // none follows the last.
  EXPECT_EQ(summary.details,
            "3 files were not converted:\r\n"
            "2 \xc3\x97 The conversion was cancelled.\r\n"
            "1 \xc3\x97 Only .mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, "
            ".mp4, .m4p and .aac files are converted.\r\n\r\n"
            "C:\\a.wav: could not convert the file.\r\n"
            "Reason: The conversion was cancelled.\r\n"
            "Your original file was left as it was: C:\\a.wav.\r\n\r\n"
            "C:\\n.txt: could not convert this kind of file.\r\n"
            "Reason: Only .mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, "
            ".m4p and .aac files are converted.\r\n"
            "It was left as it was.\r\n\r\n"
            "C:\\b.wav: could not convert the file.\r\n"
            "File: C:\\lame-3.93\\lame.exe\r\n"
            "Reason: The conversion was cancelled.\r\n"
            "It was left as it was.");
}

} // namespace
