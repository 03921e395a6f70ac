// The space a drop needs: the forecast of each converted file against what
// LAME 3.100 really makes, and runs onto volumes with little room.
#include "run/Space.h"
#include "FakeSystem.h"
#include "TestAudio.h"
#include "conversion/OneConversion.h"
#include "conversion/SpaceForecast.h"
#include "kinds/SourceKinds.h"
#include "run/Drop.h"
#include "run/DropPlan.h"
#include "run/HandOvers.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// Sizes that LAME 3.100 (Debian's, cross-built, under Wine) made of sox's pink
// noise: `lame -h -b 96 -S` of WAVs at each rate and channels, and `lame
// --decode` of the MP3s, as the program runs it. The MP3 rows give the
// MP3's own rate, channels, samples a frame and Info frame count.
struct EncodedCase {
  long rate;
  int channels;
  double seconds;
  unsigned long long mp3Bytes;
};
void PrintTo(const EncodedCase &c, std::ostream *os) {
  *os << c.rate << " Hz, " << c.channels << " ch, " << c.seconds << " s";
}

class EncodedSize : public testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedSize, IsForecastWithOnlyTheMarginLameNeeds) {
  const EncodedCase &c = GetParam();
  OriginalLength wav;
  wav.seconds = c.seconds;
  wav.sampleRate = c.rate;
  wav.channels = c.channels;
  const unsigned long long forecast = SpaceForecast("wav").FromLength(wav, 0);
  EXPECT_GE(forecast, c.mp3Bytes);
  EXPECT_LE(forecast, c.mp3Bytes + kMp3OverheadBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Lame, EncodedSize,
    testing::Values(EncodedCase{8000, 1, 0.05, 2304}, EncodedCase{8000, 2, 1, 9792},
                    EncodedCase{8000, 1, 60, 482112}, EncodedCase{11025, 1, 0.05, 1670},
                    EncodedCase{11025, 2, 60, 481488}, EncodedCase{16000, 1, 0.05, 2160},
                    EncodedCase{16000, 2, 60, 721440}, EncodedCase{22050, 1, 1, 13165},
                    EncodedCase{22050, 2, 60, 720979}, EncodedCase{32000, 2, 10, 120960},
                    EncodedCase{44100, 1, 0.05, 1253}, EncodedCase{44100, 2, 1, 12960},
                    EncodedCase{44100, 2, 60, 721008}, EncodedCase{48000, 1, 60, 720576},
                    EncodedCase{48000, 2, 0.05, 1728}, EncodedCase{96000, 2, 60, 721008}));

// The same at the other qualities: `lame -h -b N -S` and `lame -h -V n -S`.
// A variable rate is forecast at the most its frames can take, so only a
// constant one is held to the margin.
struct QualityCase {
  long rate;
  int channels;
  double seconds;
  const char *quality;
  unsigned long long mp3Bytes;
};
void PrintTo(const QualityCase &c, std::ostream *os) {
  *os << c.quality << ", " << c.rate << " Hz, " << c.channels << " ch, " << c.seconds << " s";
}

class EncodedSizeAtQuality : public testing::TestWithParam<QualityCase> {};

TEST_P(EncodedSizeAtQuality, IsForecastAtTheMostLameWritesAtThatRate) {
  const QualityCase &c = GetParam();
  const Mp3Quality quality = *Mp3QualityNamed(c.quality);
  OriginalLength wav;
  wav.seconds = c.seconds;
  wav.sampleRate = c.rate;
  wav.channels = c.channels;
  const unsigned long long forecast = SpaceForecast("wav", quality).FromLength(wav, 0);
  EXPECT_GE(forecast, c.mp3Bytes);
  if (!quality.variable) {
    EXPECT_LE(forecast, c.mp3Bytes + Mp3OverheadBytes(quality.kbps));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lame, EncodedSizeAtQuality,
    testing::Values(
        QualityCase{8000, 1, 1, "320", 9792}, QualityCase{11025, 2, 10, "V0", 62333},
        QualityCase{16000, 2, 10, "320", 202320}, QualityCase{22050, 2, 10, "V0", 121182},
        QualityCase{24000, 1, 1, "256", 21600}, QualityCase{32000, 2, 10, "320", 403200},
        QualityCase{32000, 1, 0.05, "V0", 2448}, QualityCase{44100, 2, 10, "V0", 226242},
        QualityCase{44100, 2, 1, "128", 17135}, QualityCase{48000, 2, 10, "320", 402240},
        QualityCase{48000, 2, 0.05, "V0", 2880}, QualityCase{44100, 1, 60, "192", 1441331}));

struct DecodedCase {
  long rate;
  int channels;
  int samplesPerFrame;
  int frames; // the Info frame's count
  unsigned long long wavBytes;
};
void PrintTo(const DecodedCase &c, std::ostream *os) {
  *os << c.rate << " Hz, " << c.channels << " ch, " << c.frames << " frames";
}

class DecodedSize : public testing::TestWithParam<DecodedCase> {};

TEST_P(DecodedSize, IsForecastWithinTheEncodersDelayAndPadding) {
  const DecodedCase &c = GetParam();
  OriginalLength mp3;
  mp3.seconds = static_cast<double>(c.frames) * c.samplesPerFrame / c.rate;
  mp3.sampleRate = c.rate;
  mp3.channels = c.channels;
  const unsigned long long forecast = SpaceForecast("mp3").FromLength(mp3, 0);
  EXPECT_GE(forecast, c.wavBytes);
  EXPECT_LE(forecast, c.wavBytes + 4ULL * c.samplesPerFrame * c.channels * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Lame, DecodedSize,
    testing::Values(DecodedCase{8000, 1, 576, 3, 844}, DecodedCase{8000, 2, 576, 836, 1920044},
                    DecodedCase{11025, 1, 576, 22, 22094},
                    DecodedCase{16000, 2, 576, 1669, 3840044}, DecodedCase{22050, 1, 576, 4, 2250},
                    DecodedCase{22050, 2, 576, 2299, 5292044}, DecodedCase{32000, 2, 1152, 3, 6444},
                    DecodedCase{32000, 2, 1152, 1668, 7680044},
                    DecodedCase{44100, 1, 1152, 2298, 5292044},
                    DecodedCase{44100, 2, 1152, 384, 1764044}, // from a 320-kbit/s MP3
                    DecodedCase{48000, 1, 1152, 43, 96044}));

std::string Fixture(const std::string &name) {
  std::ifstream in(std::string(DROPCONVERT_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Forecast, IsReadFromTheOriginalsOwnHeader) {
  // 7 frames of 1152 samples at 32 kHz, stereo.
  ByteSource mp3 = ByteSource::OfText(Fixture("cbr-info.mp3"));
  EXPECT_EQ(SpaceForecast("mp3").FromLength(ReadOriginalLength("mp3", mp3), mp3.size()),
            44u + 7 * 1152 * 2 * 2);
  // 0.1 s at 8 kHz: LAME's 64 kbit/s there.
  ByteSource wav = ByteSource::OfText(Fixture("pcm-8k-mono.wav"));
  EXPECT_EQ(SpaceForecast("wav").FromLength(ReadOriginalLength("wav", wav), wav.size()),
            800u + kMp3OverheadBytes);
}

TEST(Forecast, OfAnOriginalWhoseLengthCannotBeReadIsItsSizeTimesTheLargerRatio) {
  OriginalLength unknown;
  EXPECT_EQ(SpaceForecast("wav").FromLength(unknown, 1000000), 11025000u);
  EXPECT_EQ(SpaceForecast("mp3").FromLength(unknown, 128000), 1411200u);
}

struct SizeCase {
  unsigned long long bytes;
  const char *about, *down;
};
void PrintTo(const SizeCase &c, std::ostream *os) {
  *os << c.bytes;
}

class SizeText : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeText, RoundsUpWhatIsNeededAndDownWhatIsFree) {
  EXPECT_EQ(AboutBytes(GetParam().bytes), GetParam().about);
  EXPECT_EQ(BytesDown(GetParam().bytes), GetParam().down);
}

INSTANTIATE_TEST_SUITE_P(Bytes, SizeText,
                         testing::Values(SizeCase{30700000, "about 31 MB", "30 MB"},
                                         SizeCase{12000000, "about 12 MB", "12 MB"},
                                         SizeCase{1250000, "about 1.3 MB", "1.2 MB"},
                                         SizeCase{999999, "about 1000 KB", "999 KB"},
                                         SizeCase{300, "about 0.3 KB", "0.3 KB"},
                                         SizeCase{1200000000, "about 1.2 GB", "1.2 GB"}));

TEST(NoRoom, SaysWhereWhatFitsNotAndHowMuchIsFree) {
  EXPECT_EQ(NoRoomText("D:\\", kForTheConvertedFile, 30700000, 12000000),
            "There is not enough free space on D:\\ for the converted file: it needs about 31 MB, "
            "and 12 MB are free.");
  EXPECT_EQ(NoRoomText("C:\\", kForTheWorkFile, 1000, 0),
            "There is not enough free space on C:\\ for its work file: it needs about 1.0 KB, and "
            "none is free.");
}

// Runs onto volumes with little room. The originals: 1 s WAVs at 16 kHz,
// whose MP3s are forecast at 12,000 bytes a second and a few frames.

const std::string kWav = testaudio::Wav(1.0, 16000, 1);
const std::string kMp3OfWav = testaudio::Mp3(30, 30); // 13,392 bytes
const unsigned long long kForecast = 12000 + kMp3OverheadBytes;

class LittleRoom : public testing::Test {
protected:
  void SetUp() override { fake::Reset(); }

  // A take at `path`, and what the encoder makes of it; its path for the
  // command line.
  static std::string Take(const std::string &path, const std::string &wav = kWav,
                          const std::string &mp3 = kMp3OfWav) {
    fake::PutFile(path, wav);
    fake::Get().outputFor[path] = mp3;
    return " " + path;
  }
  static std::string Takes(const std::string &folder, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
      text += Take(folder + "take" + std::to_string(i) + ".wav");
    return text;
  }
  static int Drop(const std::string &text) {
    fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(text);
    return RunProgram();
  }
  static bool Converted(const std::string &folder, int i) {
    const std::string stem = folder + "take" + std::to_string(i);
    return !fake::Exists(stem + ".wav") && fake::Exists(stem + ".mp3") &&
           fake::Contents(stem + ".mp3") == kMp3OfWav;
  }
  static std::size_t Calls(const std::string &text) {
    const auto &calls = fake::Get().calls;
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto &c) {
      return c.find(text) != std::string::npos;
    }));
  }
};

TEST_F(LittleRoom, FilesWhoseConvertedFilesDoNotFitInDropOrderAreNotStarted) {
  const std::string text = Takes("D:\\Music\\", 4);
  // The originals, and room for two converted files and the reserve.
  fake::Get().capacity["D:"] = 4 * kWav.size() + 2 * kForecast + kReserveBytes + 100;

  EXPECT_EQ(Drop(text), ExitFailed);

  EXPECT_TRUE(Converted("D:\\Music\\", 1));
  EXPECT_TRUE(Converted("D:\\Music\\", 2));
  EXPECT_EQ(Calls("take3"), 0u) << "nothing was done with a file that does not fit";
  EXPECT_EQ(Calls("take4"), 0u);
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  const std::string &summary = fake::Get().boxes[0].text;
  EXPECT_THAT(summary, HasSubstr("D:\\Music\\take3.wav: could not convert the file.\r\nReason: "
                                 "There is not enough free space on D:\\ for the converted file: "
                                 "it needs about 15 KB, and 0.1 KB are free. The files dropped "
                                 "before it need about 30 KB there.\r\nIt was left as it was."));
  EXPECT_THAT(summary, HasSubstr("D:\\Music\\take4.wav: could not convert the file."));
}

// A drop of one file onto a volume with room for its original and the
// reserve, and `room` bytes more: it is converted where its forecast fits
// exactly, and refused, with its box, where it does not.
struct OneFileRoomCase {
  const char *name;
  unsigned long long room;
  const char *reason; // why it was left; none where it converts
};
void PrintTo(const OneFileRoomCase &c, std::ostream *os) {
  *os << c.name;
}

class OneFileRoom : public LittleRoom, public testing::WithParamInterface<OneFileRoomCase> {};

TEST_P(OneFileRoom, ConvertsOnlyWhereItsForecastFits) {
  const std::string text = Takes("D:\\Music\\", 1);
  fake::Get().capacity["D:"] = kWav.size() + kReserveBytes + GetParam().room;

  const bool fits = GetParam().reason == nullptr;
  EXPECT_EQ(Drop(text), fits ? ExitConverted : ExitFailed);

  EXPECT_EQ(Converted("D:\\Music\\", 1), fits);
  if (fits) {
    EXPECT_THAT(fake::Get().boxes, IsEmpty());
    return;
  }
  EXPECT_TRUE(fake::Exists("D:\\Music\\take1.wav"));
  EXPECT_EQ(Calls("reserve "), 0u);
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, OneFileRoom,
    testing::Values(OneFileRoomCase{"ExactlyEnough", kForecast, nullptr},
                    OneFileRoomCase{"OneByteShort", kForecast - 1,
                                    "Reason: There is not enough free space on D:\\ for the "
                                    "converted file: it needs about 15 KB, and 14 KB are free."},
                    OneFileRoomCase{"FarShort", 5000,
                                    "Reason: There is not enough free space on D:\\ for the "
                                    "converted file: it needs about 15 KB, and 5.0 KB are free."}),
    [](const testing::TestParamInfo<OneFileRoomCase> &info) { return info.param.name; });

struct WorkRoomCase {
  const char *name;
  int fitting; // work files that fit on C: at once
  std::size_t mostAtOnce;
  bool allConverted;
};
void PrintTo(const WorkRoomCase &c, std::ostream *os) {
  *os << c.name;
}

class WorkFolderRoom : public LittleRoom, public testing::WithParamInterface<WorkRoomCase> {};

TEST_P(WorkFolderRoom, LimitsTheEncodersToTheWorkFilesThatFitAtOnce) {
  const std::string text = Takes("D:\\Music\\", 4);
  // And a little for the record of the run's files, which is on C: too.
  fake::Get().capacity["C:"] =
      kReserveBytes + GetParam().fitting * kForecast + (GetParam().fitting > 0 ? 2000 : 100);

  EXPECT_EQ(Drop(text), GetParam().allConverted ? ExitConverted : ExitFailed);

  EXPECT_EQ(fake::Get().mostRunningAtOnce, GetParam().mostAtOnce);
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(Converted("D:\\Music\\", i), GetParam().allConverted) << i;
  if (!GetParam().allConverted) {
    ASSERT_EQ(fake::Get().boxes.size(), 1u);
    EXPECT_THAT(fake::Get().boxes[0].text,
                HasSubstr("There is not enough free space on C:\\ for its work file: it needs "
                          "about 15 KB, and 0.1 KB are free."));
    EXPECT_EQ(Calls("reserve "), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Room, WorkFolderRoom,
                         testing::Values(WorkRoomCase{"Two", 2, 2, true},
                                         WorkRoomCase{"One", 1, 1, true},
                                         WorkRoomCase{"None", 0, 0, false}),
                         [](const testing::TestParamInfo<WorkRoomCase> &info) {
                           return info.param.name;
                         });

TEST_F(LittleRoom, AFileBeingPlacedHoldsBackNoStartThatFitsBesideIt) {
  // Room on C: for three work files, two encoders: the third file starts
  // once the first encoder has ended, while its file is still being placed.
  fake::Get().processors = 2;
  fake::Get().newestBesideFirst = true;
  const std::string text = Takes("D:\\Music\\", 3);
  fake::Get().capacity["C:"] = kReserveBytes + 3 * kForecast + 2000;

  EXPECT_EQ(Drop(text), ExitConverted);

  const auto &calls = fake::Get().calls;
  const auto at = [&](const std::string &start) {
    return std::find_if(calls.begin(), calls.end(),
                        [&](const std::string &call) { return call.rfind(start, 0) == 0; }) -
           calls.begin();
  };
  EXPECT_LT(at("run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 -S "
               "\"D:\\Music\\take3.wav\""),
            at("copy "));
}

TEST_F(LittleRoom, WorkFilesOnTheTargetsOwnFileSystemAreCountedThere) {
  // Converted in C:\Music: each file needs its work file and its converted
  // file on the one volume, for a while. Room for three converted files: two
  // of them, and the work file of one at a time, fit.
  const std::string text = Takes("C:\\Music\\", 3);
  fake::Get().capacity["C:"] = 3 * kWav.size() + kReserveBytes + 3 * kForecast + 2000;

  EXPECT_EQ(Drop(text), ExitFailed);

  EXPECT_TRUE(Converted("C:\\Music\\", 1));
  EXPECT_TRUE(Converted("C:\\Music\\", 2));
  EXPECT_FALSE(Converted("C:\\Music\\", 3));
  EXPECT_EQ(fake::Get().mostRunningAtOnce, 1u);
  // Known when its turn came, with the first converted and the second
  // under way: its work file and its converted file.
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("for the converted file: it needs about 30 KB, and 18 KB are free. The "
                        "files dropped before it need about 15 KB there."));
}

TEST_F(LittleRoom, AVolumeThatFillsDuringTheRunStopsTheFilesThatNoLongerFit) {
  fake::Get().processors = 1;
  const std::string text = Takes("D:\\Music\\", 3);
  fake::Get().capacity["D:"] = 3 * kWav.size() + kReserveBytes + 3 * kForecast + 100;
  // Another program fills D: while the first file converts.
  fake::Get().whileEncoding = [] {
    if (fake::Get().ends == 0)
      fake::PutFile("D:\\other program.bin", std::string(2 * kForecast, 'x'));
  };

  EXPECT_EQ(Drop(text), ExitFailed);

  EXPECT_TRUE(Converted("D:\\Music\\", 1));
  EXPECT_FALSE(Converted("D:\\Music\\", 2));
  EXPECT_FALSE(Converted("D:\\Music\\", 3));
  EXPECT_EQ(Calls("reserve C:\\take3"), 0u);
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("D:\\Music\\take3.wav: could not convert the file.\r\nReason: There is "
                        "not enough free space on D:\\ for the converted file"));
}

TEST_F(LittleRoom, ACopyOntoADiskThatFilledIsSaidToHaveFoundItFullNotCancelled) {
  const std::string text = Takes("D:\\Music\\", 1);
  fake::Get().capacity["D:"] = kWav.size() + kReserveBytes + kForecast + 100;
  fake::Get().whileEncoding = [] {
    fake::PutFile("D:\\other program.bin", std::string(kReserveBytes + kForecast - 5000, 'x'));
  };

  EXPECT_EQ(Drop(text), ExitFailed);

  EXPECT_TRUE(fake::Exists("D:\\Music\\take1.wav"));
  EXPECT_FALSE(fake::Exists("D:\\Music\\take1.mp3")) << "the incomplete copy was removed";
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("Reason: There is not enough free space on D:\\ for the converted file: "
                        "it needs about 14 KB, and "));
  EXPECT_THAT(fake::Get().boxes[0].text, testing::Not(HasSubstr("cancelled")));
}

TEST_F(LittleRoom, TheSpaceSetAsideForADoneFileIsGivenBackToALaterDrop) {
  fake::Get().processors = 1;
  const std::string own = Takes("D:\\P\\", 1) + Takes("C:\\Elsewhere\\", 1);
  Takes("D:\\Q\\", 1);
  // The originals, the first converted file (the Recycle Bin on D: frees
  // nothing), and room for one more and the reserve.
  fake::Get().capacity["D:"] = 2 * kWav.size() + kMp3OfWav.size() + kForecast + kReserveBytes + 100;
  // It arrives once the file on D: is done.
  fake::Get().arriving = {{2, {77, EncodePlan(PlanDrop({"D:\\Q\\take1.wav"}, false))}}};

  EXPECT_EQ(Drop(own), ExitConverted);

  EXPECT_TRUE(Converted("D:\\P\\", 1));
  EXPECT_TRUE(Converted("D:\\Q\\", 1));
  ASSERT_EQ(fake::Get().told.size(), 1u);
  EXPECT_EQ(fake::Get().told[0].message, EntryDoneMessage(0, true));
}

// A later drop is planned against what is free once it comes, not what was
// free when the earlier drop's file started: its converted file, now on the
// volume, takes its room, and what another program removed meanwhile gives
// room back. The later take is three times as long as the earlier one.
struct BetweenDropsCase {
  const char *name;
  bool anotherProgramFreesRoom; // once the earlier file's encoder has ended
};
void PrintTo(const BetweenDropsCase &c, std::ostream *os) {
  *os << c.name;
}

class BetweenDrops : public LittleRoom, public testing::WithParamInterface<BetweenDropsCase> {};

TEST_P(BetweenDrops, TheLaterDropSeesWhatIsFreeWhenItComes) {
  fake::Get().processors = 1;
  const std::string own = Takes("D:\\P\\", 1);
  const std::string longWav = testaudio::Wav(3.0, 16000, 1);
  const std::string longMp3 = testaudio::Mp3(testaudio::Mp3FramesFor(3.0));
  const unsigned long long longForecast = 36000 + kMp3OverheadBytes;
  Take("D:\\Q\\long.wav", longWav, longMp3);
  const std::string other(longForecast, 'x');
  fake::PutFile("D:\\other program.bin", other);
  // The originals, the other program's file, and room for the reserve and
  // the earlier converted file: for the later one only once the other
  // program's file has gone.
  fake::Get().capacity["D:"] =
      kWav.size() + longWav.size() + other.size() + kReserveBytes + kForecast + 100;
  if (GetParam().anotherProgramFreesRoom)
    fake::Get().whenEnded = [] { fake::Get().files.erase(fake::Resolve("D:\\other program.bin")); };
  // It arrives once the earlier file's encoder has ended.
  fake::Get().arriving = {{1, {77, EncodePlan(PlanDrop({"D:\\Q\\long.wav"}, false))}}};

  EXPECT_EQ(Drop(own), ExitConverted);

  EXPECT_TRUE(Converted("D:\\P\\", 1));
  const bool converted = GetParam().anotherProgramFreesRoom;
  EXPECT_EQ(!fake::Exists("D:\\Q\\long.wav") && fake::Exists("D:\\Q\\long.mp3"), converted);
  ASSERT_EQ(fake::Get().told.size(), 1u);
  EXPECT_EQ(fake::Get().told[0].message, EntryDoneMessage(0, converted));
  if (!converted) {
    EXPECT_EQ(Calls("long"), 0u) << "nothing was done with a file that does not fit";
    ASSERT_EQ(fake::Get().boxes.size(), 1u);
    EXPECT_THAT(fake::Get().boxes[0].text,
                HasSubstr("D:\\Q\\long.wav: could not convert the file.\r\nReason: There is "
                          "not enough free space on D:\\ for the converted file: it needs about "
                          "39 KB, and 1.5 KB are free."));
  }
}

INSTANTIATE_TEST_SUITE_P(Drops, BetweenDrops,
                         testing::Values(BetweenDropsCase{"TheEarlierFileTookTheRoom", false},
                                         BetweenDropsCase{"AnotherProgramFreedRoom", true}),
                         [](const testing::TestParamInfo<BetweenDropsCase> &info) {
                           return info.param.name;
                         });

// Two volumes that show one file system's space, each by its own name: the
// room on one is the room on the other, and is not counted twice.
TEST_F(LittleRoom, TwoMountsOfOneFileSystemShareItsRoom) {
  fake::Get().mountedAgain["E:"] = "D:";
  const std::string text = Take("D:\\P\\first.wav") + Take("E:\\Q\\second.wav");
  // The originals, and room for one converted file and the reserve.
  fake::Get().capacity["D:"] = 2 * kWav.size() + kForecast + kReserveBytes + 100;
  ASSERT_EQ(fake::FreeBytes("E:\\Q\\"), fake::FreeBytes("D:\\P\\"));

  EXPECT_EQ(Drop(text), ExitFailed);

  EXPECT_FALSE(fake::Exists("D:\\P\\first.wav"));
  EXPECT_EQ(fake::Contents("D:\\P\\first.mp3"), kMp3OfWav);
  EXPECT_TRUE(fake::Exists("E:\\Q\\second.wav"));
  EXPECT_FALSE(fake::Exists("E:\\Q\\second.mp3"));
  EXPECT_EQ(Calls("second"), 0u) << "nothing was done with a file that does not fit";
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("E:\\Q\\second.wav: could not convert the file.\r\nReason: There is "
                        "not enough free space on "));
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("The files dropped before it need about 15 KB there."));
}

// After a failed copy, a folder is full when what is free there, with the
// incomplete copy given back, is less than the file and half the reserve.
struct FullCase {
  const char *name;
  long long freeOverTheNeed; // bytes free beyond the file and half the reserve
  unsigned long long toBeFreed;
  bool full;
};
void PrintTo(const FullCase &c, std::ostream *os) {
  *os << c.name;
}
class FullAfterACopy : public testing::TestWithParam<FullCase> {
protected:
  void SetUp() override { fake::Reset(); }
};

TEST_P(FullAfterACopy, CountsHalfTheReserveAndTheCopyToBeRemoved) {
  const unsigned long long bytes = 50000;
  fake::Get().capacity["D:"] = static_cast<unsigned long long>(
      static_cast<long long>(bytes + kReserveBytes / 2) + GetParam().freeOverTheNeed);
  const std::optional<std::string> full = FullFolder("D:\\Music\\", bytes, GetParam().toBeFreed);
  EXPECT_EQ(full.has_value(), GetParam().full);
  if (full) {
    EXPECT_THAT(*full, HasSubstr("There is not enough free space on D:\\ for the converted file"));
  }
}

INSTANTIATE_TEST_SUITE_P(Boundary, FullAfterACopy,
                         testing::Values(FullCase{"ExactlyEnough", 0, 0, false},
                                         FullCase{"OneByteShort", -1, 0, true},
                                         FullCase{"OneByteShortUntilTheCopyGoes", -1, 1, false},
                                         FullCase{"ShortByMoreThanTheCopy", -2, 1, true}),
                         [](const testing::TestParamInfo<FullCase> &info) {
                           return info.param.name;
                         });

TEST_F(LittleRoom, TheQuestionBeforeALargeDropSaysWhatItWillTakeOnEachVolume) {
  Takes("D:\\A\\", 101);
  fake::PutFolder("D:\\A");

  EXPECT_EQ(Drop("D:\\A"), ExitNotStarted);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("The converted files will take about 1.6 MB on D:\\. Convert them?"));
}

// Converted in the work folder, its work file is its converted file: the
// room it needs there is for one of them.
TEST_F(LittleRoom, AFileConvertedInTheWorkFolderNeedsRoomForItsConvertedFileOnce) {
  const std::string text = Takes("C:\\", 1);
  fake::Get().capacity["C:"] = kWav.size() + kReserveBytes + kForecast + kForecast / 2;

  EXPECT_EQ(Drop(text), ExitConverted);

  EXPECT_TRUE(Converted("C:\\", 1));
  EXPECT_THAT(fake::Get().boxes, IsEmpty());
}

// Where the space cannot be learnt, nothing is refused or said on a guess.
class SpaceUnknown : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::Get().noSpaceOfMissingFolders = true;
  }
};

TEST_F(SpaceUnknown, NoFileIsRefusedNorHeldBack) {
  SpaceLedger space;
  SpaceLedger::Need need;
  need.bytes = 1ULL << 30;
  need.target = space.FileSystemOf("Q:\\Music\\");

  EXPECT_EQ(space.Plan(need), std::nullopt);
  const SpaceLedger::Start start = space.CanStart(need, {});
  EXPECT_EQ(start.verdict, SpaceLedger::Verdict::Now) << start.reason;
}

TEST_F(SpaceUnknown, AFailedCopyIsNotSaidToHaveFoundTheDiskFull) {
  EXPECT_EQ(FullFolder("Q:\\Music\\", 1ULL << 30, 0), std::nullopt);
}

} // namespace
