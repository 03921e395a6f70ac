// Whole runs that decode before they encode, of one FLAC on the fake disk:
// FLAC's decoder writes a work WAV, the encoder makes the MP3 of it with a
// WAV's own command line, and every way it ends leaves the original as it
// was, or its MP3 in place, and nothing of the run in C:\.
#include "FakeSystem.h"
#include "FlacOriginals.h"
#include "TestAudio.h"
#include "conversion/OneConversion.h"
#include "conversion/ProgramPlace.h"
#include "conversion/RunRecord.h"
#include "conversion/SpaceForecast.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

using namespace flacs; // kFlac, Drop, FilesInTheWorkFolder, ...

const char kSource[] = "C:\\Music\\song.flac";
const char kTarget[] = "C:\\Music\\song.mp3";
const char kWorkWav[] = "C:\\song.wav";
const char kWorkMp3[] = "C:\\song.mp3";
const char kDecoderRun[] = "run C:\\lame-3.93\\flac.exe | C:\\lame-3.93\\flac.exe -d -s -f "
                           "--no-preserve-modtime -o \"C:\\song.wav\" \"C:\\Music\\song.flac\"";
const char kEncoderRun[] = "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 -S "
                           "\"C:\\song.wav\" \"C:\\song.mp3\"";

class FlacRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::PutDecoder();
    PutFlac(kSource);
    fake::Get().calls.clear();
  }

  // The original is as it was dropped, nothing took its MP3's place, and
  // nothing of the run is left in C:\ or in the record of runs.
  static void ExpectKeptAndNothingLeft(const std::string &original = kFlac) {
    flacs::ExpectKeptAndNothingLeft(kSource, kTarget, original);
  }

  // Cancel left the original as it was, and removed both work files, which
  // the box does not name: nothing of them is left.
  static void ExpectCancelled() {
    ExpectKeptAndNothingLeft();
    ASSERT_EQ(fake::Get().boxes.size(), 1u);
    EXPECT_THAT(fake::Get().boxes[0].text,
                testing::EndsWith("Reason: The conversion was cancelled.\r\n\r\nYour original "
                                  "file was left as it was: C:\\Music\\song.flac."));
  }

  static std::string RecordOf(const RunId &run) { return fake::kRecordFolder + RecordNameFor(run); }
};

TEST_F(FlacRun, IsDecodedThenEncodedAndItsMp3Placed) {
  EXPECT_EQ(Drop(kSource), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              ElementsAre("reserve C:\\song.wav", "reserve C:\\song.mp3", kDecoderRun, kEncoderRun,
                          "remove C:\\song.wav", "copy C:\\song.mp3 -> C:\\Music\\song.mp3",
                          "remove C:\\song.mp3", "recycle C:\\Music\\song.flac"));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_EQ(fake::Contents(kTarget), kMp3OfFlac);
  EXPECT_FALSE(fake::Exists(kSource));
  EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(kSource)), kFlac);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

// The encoder is given the decoded WAV exactly as it is given a WAV dropped
// at that name, at the drop's quality.
class FlacEncodedAsAWav : public FlacRun, public testing::WithParamInterface<const char *> {};

TEST_P(FlacEncodedAsAWav, ByteForByte) {
  const std::string quality = GetParam();
  const auto encoderRun = [] {
    for (const std::string &call : fake::Get().calls)
      if (call.rfind("run C:\\lame-3.93\\lame.exe", 0) == 0)
        return call;
    return std::string();
  };
  ASSERT_EQ(Drop(quality + kSource), ExitConverted);
  const std::string ofTheFlac = encoderRun();

  fake::Reset();
  fake::PutFile(kWorkWav, kDecodedFlac);
  fake::Get().encoderOutput = kMp3OfFlac;
  ASSERT_EQ(Drop(quality + kWorkWav), ExitConverted);

  EXPECT_THAT(ofTheFlac, HasSubstr(" \"C:\\song.wav\" \"C:\\song.mp3\""));
  EXPECT_EQ(ofTheFlac, encoderRun());
}

INSTANTIATE_TEST_SUITE_P(Qualities, FlacEncodedAsAWav,
                         testing::Values("", "/mp3:V2 ", "/mp3:320 ", "/mp3:V0 "));

// FLACs that convert: 24 bits at 96 kHz, one with an ID3v2 tag in front,
// one whose STREAMINFO does not count its samples (held to what decodes).
struct ConvertsCase {
  const char *name;
  std::string flac, decoded, mp3;
};
void PrintTo(const ConvertsCase &c, std::ostream *os) {
  *os << c.name;
}

class FlacConverts : public FlacRun, public testing::WithParamInterface<ConvertsCase> {};

TEST_P(FlacConverts, ToAnMp3InItsPlace) {
  const ConvertsCase &c = GetParam();
  PutFlac(kSource, c.flac, c.decoded, c.mp3);

  EXPECT_EQ(Drop(kSource), ExitConverted);

  EXPECT_THAT(fake::Get().boxes, IsEmpty());
  EXPECT_THAT(fake::Get().calls, testing::Contains(kDecoderRun));
  EXPECT_THAT(fake::Get().calls, testing::Contains(kEncoderRun));
  ASSERT_TRUE(fake::Exists(kTarget));
  // After any tags carried into it.
  EXPECT_THAT(fake::Contents(kTarget), testing::EndsWith(c.mp3));
  EXPECT_EQ(fake::Get().recycleBin.at(fake::Resolve(kSource)), c.flac);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Flacs, FlacConverts,
    testing::Values(ConvertsCase{"Plain", kFlac, kDecodedFlac, kMp3OfFlac},
                    ConvertsCase{"HighResolution", testaudio::Fixture("hires-24-96k.flac"),
                                 testaudio::Fixture("hires-24-96k.decoded.wav"), kMp3OfFlac},
                    ConvertsCase{"WithAnId3TagInFront", testaudio::Fixture("id3-in-front.flac"),
                                 kDecodedFlac, kMp3OfFlac}),
    [](const testing::TestParamInfo<ConvertsCase> &info) { return info.param.name; });

// A FLAC written to a pipe counts neither its samples nor its audio's
// signature: its MP3 is made and checked against what it decodes to, and
// put in place, but nothing shows that the FLAC was not cut within a frame,
// so it is kept beside its MP3.
TEST_F(FlacRun, OfUnknownLengthAndSignatureIsConvertedAndKeptBesideItsMp3) {
  const std::string flac = testaudio::Fixture("unknown-length.flac");
  const std::string mp3 = testaudio::Mp3(30, 30); // of the second it decodes to
  PutFlac(kSource, flac, testaudio::Wav(1.0, 44100, 2), mp3);

  EXPECT_EQ(Drop(kSource), ExitFailed);

  ASSERT_TRUE(fake::Exists(kTarget));
  EXPECT_THAT(fake::Contents(kTarget), testing::EndsWith(mp3));
  EXPECT_TRUE(fake::Contents(kSource) == flac) << "the original was changed";
  EXPECT_THAT(fake::Get().recycleBin, IsEmpty());
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("Reason: It counts neither its samples nor the signature of its audio"));
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("The converted file is at C:\\Music\\song.mp3."));
}

// Every way a FLAC fails keeps it byte for byte, says why in its box, ends
// with exit code 1 and leaves nothing in C:\.
struct FailureCase {
  const char *name;
  std::function<void()> setUp;
  const char *step; // what the box says could not be done
  std::string reason;
  bool encoderAsked; // whether the run asked for the encoder to be started
};
void PrintTo(const FailureCase &c, std::ostream *os) {
  *os << c.name;
}

class FlacFails : public FlacRun, public testing::WithParamInterface<FailureCase> {};

TEST_P(FlacFails, KeepsTheOriginalAndSaysWhy) {
  const FailureCase &c = GetParam();
  c.setUp();
  const std::string original = fake::Contents(kSource);

  EXPECT_EQ(Drop(kSource), ExitFailed);

  ExpectKeptAndNothingLeft(original);
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  const fake::MessageBoxShown &box = fake::Get().boxes[0];
  EXPECT_EQ(box.title, "DropConvert");
  EXPECT_EQ(box.icon, BoxIcon::Error);
  EXPECT_THAT(box.text, testing::StartsWith(std::string("DropConvert could not ") + c.step + "."));
  EXPECT_THAT(box.text, HasSubstr("\r\nReason: " + c.reason + "\r\n"));
  EXPECT_THAT(box.text, HasSubstr("Your original file was kept: C:\\Music\\song.flac."));
  EXPECT_EQ(std::count(fake::Get().calls.begin(), fake::Get().calls.end(), kEncoderRun),
            c.encoderAsked ? 1 : 0);
}

const char kLostSync[] =
    "bad.flac: *** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\r\n"
    "*** Got error code 0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\r\n\r\n"
    "bad.flac: ERROR while decoding data\r\n"
    "          state = FLAC__STREAM_DECODER_ABORTED\r\n";

void DecoderSays(unsigned long exitCode, const std::string &words) {
  fake::Get().exitCodeFor[kSource] = exitCode;
  fake::Get().wordsFor[kSource] = words;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FlacFails,
    testing::Values(
        FailureCase{"LostSync", [] { DecoderSays(1, kLostSync); }, "convert the file",
                    "It is damaged or incomplete. The decoder said: ERROR while decoding data "
                    "(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)",
                    false},
        FailureCase{"AWrongMd5Signature",
                    [] { DecoderSays(1, "cut.flac: ERROR, MD5 signature mismatch\r\n"); },
                    "convert the file",
                    "It is damaged or incomplete. The decoder said: ERROR, MD5 signature mismatch",
                    false},
        FailureCase{"NotFlacUnderAFlacName",
                    [] {
                      fake::PutFile(kSource, testaudio::Fixture("pcm-8k-mono.wav"));
                      DecoderSays(1, "song.flac: *** Got error code "
                                     "0:FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC\n\n"
                                     "song.flac: ERROR while decoding metadata\n"
                                     "              state = FLAC__STREAM_DECODER_END_OF_STREAM\n");
                    },
                    "convert the file",
                    "It is damaged or incomplete. The decoder said: ERROR while decoding metadata "
                    "(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)",
                    false},
        FailureCase{"ADecoderThatSaysNothing", [] { DecoderSays(3, ""); }, "convert the file",
                    "The decoder ended with exit code 3.", false},
        // Exit code 0, and fewer samples than STREAMINFO counts.
        FailureCase{"FewerSamplesThanTheFlacCounts",
                    [] { fake::Get().decodedFor[kSource] = testaudio::Wav(0.04, 44100, 2); },
                    "convert the file",
                    "What the decoder made of it is not complete. It holds 1764 samples of each "
                    "channel, and the FLAC's header counts 2205.",
                    false},
        FailureCase{"ADecodedWavCutShort",
                    [] { fake::Get().decodedFor[kSource] = kDecodedFlac.substr(0, 3000); },
                    "convert the file",
                    "What the decoder made of it is not complete. Its header claims 8820 bytes of "
                    "audio, more than the file holds.",
                    false},
        FailureCase{"ADecodedWavOfOtherChannels",
                    [] { fake::Get().decodedFor[kSource] = testaudio::Wav(0.05, 44100, 1); },
                    "convert the file",
                    "What the decoder made of it is not complete. It holds 1 channels at 44100 Hz, "
                    "the FLAC 2 at 44100 Hz.",
                    false},
        FailureCase{"TheEncoderAfterAGoodDecode",
                    [] {
                      fake::Get().encoderExitCode = 4294967295;
                      fake::Get().encoderWords = "Unsupported number of channels: 6\r\nCan't init "
                                                 "infile 'C:\\song.wav'\r\n";
                    },
                    "convert the file", "The encoder said: Unsupported number of channels: 6",
                    true},
        // Longer than the FLAC by more than the encoder's frames allow.
        FailureCase{"AnMp3OfAnotherLength",
                    [] { fake::Get().encoderOutput = testaudio::Mp3(10, 10); }, "convert the file",
                    "The converted file is not complete. It holds 0.36 s of audio, the original "
                    "0.05 s.",
                    true},
        FailureCase{"AnEncoderThatGoesBeforeItStarts",
                    [] {
                      fake::Get().whenEnded = [] {
                        fake::Get().files.erase(fake::Resolve(kUsersEncoder));
                      };
                    },
                    "start the encoder", "The system cannot find the file specified.", true},
        FailureCase{"ADecoderThatCannotStart", [] { fake::Get().encoderStarts = false; },
                    "start the FLAC decoder", "The system cannot find the file specified.", false},
        // What the decoder wrote, and it said it wrote all, is held to
        // STREAMINFO: a FLAC that does not count its samples to what decodes.
        FailureCase{"AnMp3ShorterThanWhatAFlacOfUnknownLengthDecodesTo",
                    [] {
                      PutFlac(kSource, testaudio::Fixture("unknown-length.flac"),
                              testaudio::Wav(1.0, 44100, 2), testaudio::Mp3(2, 2));
                    },
                    "convert the file",
                    "The converted file is not complete. It holds 0.07 s of audio, the original "
                    "1.00 s.",
                    true}),
    [](const testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

TEST_F(FlacRun, AFailedDecodeSaysTheFlacIsDamagedAndRemovesBothWorkFilesUnsaid) {
  DecoderSays(1, "cut.flac: ERROR, MD5 signature mismatch\r\n");

  EXPECT_EQ(Drop(kSource), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_EQ(fake::Get().boxes[0].text,
            "DropConvert could not convert the file.\r\n\r\nFile: C:\\Music\\song.flac\r\nReason: "
            "It is damaged or incomplete. The decoder said: ERROR, MD5 signature mismatch\r\n\r\n"
            "Your original file was kept: C:\\Music\\song.flac.");
  EXPECT_THAT(fake::Get().calls, IsSupersetOf({"remove C:\\song.wav", "remove C:\\song.mp3"}));
  ExpectKeptAndNothingLeft();
}

// A wait that fails while the decoder runs names the decoder, not the encoder.
TEST_F(FlacRun, AFailedWaitWhileTheDecoderRunsNamesTheDecoder) {
  fake::Get().failing = {"wait"};

  EXPECT_EQ(Drop(kSource), ExitFailed);

  EXPECT_THAT(fake::Get().calls, testing::Contains("terminate C:\\Music\\song.flac"));
  ExpectKeptAndNothingLeft();
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              testing::StartsWith("DropConvert could not wait for the FLAC decoder.\r\n\r\nFile: "
                                  "C:\\lame-3.93\\flac.exe\r\n"));
}

// Cancel ends whichever of the two runs, and both work files go.
TEST_F(FlacRun, CancelWhileTheDecoderRunsEndsItAndRemovesBothWorkFiles) {
  fake::Get().ticksPerEncoder = 3;
  fake::Get().cancelAtWait = 3; // the start beside, then the decoder's first tick
  fake::Get().whileEncoding = [] { ADD_FAILURE() << "the decoder ran to its end"; };

  EXPECT_EQ(Drop(kSource), ExitFailed);

  EXPECT_THAT(fake::Get().calls, testing::Contains(kDecoderRun));
  EXPECT_THAT(fake::Get().calls, Not(testing::Contains(kEncoderRun)));
  EXPECT_THAT(fake::Get().calls, testing::Contains("terminate C:\\Music\\song.flac"));
  ExpectCancelled();
}

TEST_F(FlacRun, CancelWhileTheEncoderRunsEndsItAndRemovesBothWorkFiles) {
  fake::Get().ticksPerEncoder = 3;
  int ended = 0;
  fake::Get().whileEncoding = [&] { ++ended; };
  // Once the decoder has ended: its encoder starts beside at the next wait,
  // and at the one after that it is running.
  fake::Get().whenEnded = [] {
    if (fake::Get().ends == 0)
      fake::Get().cancelAtWait = fake::Get().waits + 2;
  };

  EXPECT_EQ(Drop(kSource), ExitFailed);

  EXPECT_EQ(ended, 1) << "only the decoder ran to its end";
  EXPECT_THAT(fake::Get().calls, testing::Contains(kEncoderRun));
  EXPECT_THAT(fake::Get().calls, testing::Contains("terminate C:\\song.wav"));
  ExpectCancelled();
}

// The work WAV is the run's as its work MP3 is: the next free name, and a
// place in the record of runs for as long as it is there.
TEST_F(FlacRun, ATakenWorkWavNameIsLeftAloneAndTheNextFreeOneServes) {
  fake::PutFile(kWorkWav, "someone else's file");

  EXPECT_EQ(Drop(kSource), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              testing::IsSupersetOf(
                  {"reserve C:\\song (2).wav",
                   "run C:\\lame-3.93\\flac.exe | C:\\lame-3.93\\flac.exe -d -s "
                   "-f --no-preserve-modtime -o \"C:\\song (2).wav\" \"C:\\Music\\song.flac\"",
                   "run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b "
                   "96 -S \"C:\\song (2).wav\" \"C:\\song.mp3\"",
                   "remove C:\\song (2).wav"}));
  EXPECT_EQ(fake::Contents(kWorkWav), "someone else's file");
  EXPECT_FALSE(fake::Exists("C:\\song (2).wav"));
  EXPECT_EQ(fake::Contents(kTarget), kMp3OfFlac);
}

TEST_F(FlacRun, TheRecordOfRunsListsTheWorkWavWhileItIsThere) {
  std::vector<std::map<std::string, FileIdentity>> recorded;
  std::vector<FileIdentity> wav;
  fake::Get().whileEncoding = [&] {
    recorded.push_back(ReadRecord(fake::Contents(RecordOf(fake::Get().thisRun))).files);
    wav.push_back(LookAtPath(kWorkWav).identity);
  };

  EXPECT_EQ(Drop(kSource), ExitConverted);

  // At the decoder's end and at the encoder's.
  ASSERT_EQ(recorded.size(), 2u);
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    ASSERT_EQ(recorded[i].count(kWorkWav), 1u) << i;
    EXPECT_EQ(recorded[i].at(kWorkWav), wav[i]) << i;
    EXPECT_EQ(recorded[i].count(kWorkMp3), 1u) << i;
  }
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

TEST_F(FlacRun, ALaterRunRemovesTheWorkWavOfARunThatWasEnded) {
  fake::PutFile(kWorkWav, kDecodedFlac.substr(0, 1000)); // where the decoder had got to
  fake::PutFile(kWorkMp3, "");
  const RunId thisRun = fake::Get().thisRun;
  fake::Get().thisRun = RunId{500, 1};
  {
    RunRecord ended;
    ended.Made(kWorkWav, LookAtPath(kWorkWav).identity);
    ended.Made(kWorkMp3, LookAtPath(kWorkMp3).identity);
  }
  fake::Get().thisRun = thisRun;
  fake::Get().calls.clear();

  EXPECT_EQ(Drop(kSource), ExitConverted);

  ASSERT_GE(fake::Get().calls.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(fake::Get().calls.begin(), fake::Get().calls.begin() + 3),
              testing::UnorderedElementsAre("remove C:\\song.wav", "remove C:\\song.mp3",
                                            "reserve C:\\song.wav"));
  EXPECT_THAT(fake::Get().calls, testing::Contains(kDecoderRun)) << "its own name serves again";
  EXPECT_EQ(fake::Contents(kTarget), kMp3OfFlac);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

TEST_F(FlacRun, AWorkWavThatCouldNotBeRemovedStaysInTheRecordForALaterRun) {
  fake::Get().failing = {"remove C:\\song.wav"};

  EXPECT_EQ(Drop(kSource), ExitFailed);

  ASSERT_TRUE(fake::Exists(kWorkWav));
  EXPECT_EQ(fake::Contents(kSource), kFlac);
  EXPECT_FALSE(fake::Exists(kWorkMp3));
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              testing::StartsWith("DropConvert could not remove a file it made while converting."
                                  "\r\n\r\nFile: C:\\song.wav\r\n"));
  EXPECT_THAT(fake::Get().boxes[0].text,
              testing::EndsWith("Your original file was kept: C:\\Music\\song.flac. Delete "
                                "C:\\song.wav yourself."));
  EXPECT_THAT(fake::RecordNames(), ElementsAre(RecordNameFor(fake::Get().thisRun)));

  fake::Get().thisRun = RunId{fake::Get().thisRun.process + 1, fake::Get().thisRun.started + 1};
  fake::Get().failing.clear();
  fake::Get().calls.clear();
  fake::Get().boxes.clear();

  EXPECT_EQ(Drop(kSource), ExitConverted);

  EXPECT_EQ(fake::Get().calls.front(), "remove C:\\song.wav");
  EXPECT_EQ(fake::Contents(kTarget), kMp3OfFlac);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

} // namespace
