// Drops that hold FLACs and AIFFs beside other files, on the fake disk: no
// decoder anywhere, the room their work WAVs need in C:\, and files whose
// converted files would have one name or take each other's places, in one
// drop and across the drops that later starts hand over.
#include "FakeSystem.h"
#include "FlacOriginals.h"
#include "TestAudio.h"
#include "conversion/ConvertedSize.h"
#include "run/DropPlan.h"
#include "run/HandOverMessages.h"
#include "run/HandOvers.h"
#include "run/Space.h"
#include "text/BoxesAndExitCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

using namespace flacs; // kFlac, PutFlac, Drop, FilesInTheWorkFolder, ...

const std::string kWav = testaudio::Wav(1.0);
const std::string kMp3OfWav = testaudio::Mp3(30, 30);
const std::string kMp3 = testaudio::Mp3(28, 28);
const std::string kAiff = testaudio::Fixture("pcm.aiff");

// An original of its kind at `path`, as its extension says, and what the
// encoder (and, for a FLAC, the decoder) makes of it; its bytes.
std::string Put(const std::string &path) {
  const std::string kind = KindOf(path);
  if (kind == "flac") {
    PutFlac(path);
    return kFlac;
  }
  const std::string bytes = kind == "wav" ? kWav : kind == "mp3" ? kMp3 : kAiff;
  fake::PutFile(path, bytes);
  fake::Get().outputFor[path] = kind == "wav"   ? kMp3OfWav
                                : kind == "mp3" ? testaudio::Wav(1.008)
                                                : kMp3OfFlac;
  return bytes;
}

// The MP3 the encoder makes of the file at `path`.
std::string Mp3Of(const std::string &path) {
  return KindOf(path) == "wav" ? kMp3OfWav : kMp3OfFlac;
}

std::string MadeOf(const std::string &path) {
  return path.substr(0, path.rfind('.')) + (KindOf(path) == "mp3" ? ".wav" : ".mp3");
}

std::size_t CallsWith(const std::string &text) {
  const auto &calls = fake::Get().calls;
  return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto &c) {
    return c.find(text) != std::string::npos;
  }));
}

// The one box, the summary of a drop of several files.
std::string Summary() {
  EXPECT_EQ(fake::Get().boxes.size(), 1u);
  return fake::Get().boxes.empty() ? "" : fake::Get().boxes[0].text;
}

class LosslessDrop : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::PutDecoder();
  }
};

// No FLAC decoder anywhere: each FLAC is kept and says where it was looked
// for; the other files of the drop convert.

TEST(NoDecoder, AFlacDroppedAloneIsKeptAndTheBoxNamesBothPlaces) {
  fake::Reset();
  PutFlac("C:\\Music\\song.flac");
  fake::Get().calls.clear();

  EXPECT_EQ(Drop("C:\\Music\\song.flac"), ExitFailed);

  EXPECT_THAT(fake::Get().calls, ElementsAre("box DropConvert"));
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_EQ(fake::Get().boxes[0].icon, BoxIcon::Error);
  EXPECT_EQ(fake::Get().boxes[0].text,
            "DropConvert could not find the FLAC decoder.\r\n\r\nFile: flac.exe\r\nReason: It is "
            "neither at C:\\lame-3.93\\flac.exe nor beside DropConvert at C:\\Program "
            "Files\\DropConvert\\flac.exe.\r\n\r\nIt was left as it was. Install DropConvert "
            "again, or put FLAC's flac.exe at C:\\lame-3.93\\flac.exe.");
  EXPECT_TRUE(fake::Contents("C:\\Music\\song.flac") == kFlac);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  EXPECT_THAT(fake::RecordNames(), IsEmpty());
}

TEST(NoDecoder, AWavInTheSameDropStillConverts) {
  fake::Reset();
  PutFlac("C:\\x\\a.flac");
  Put("C:\\x\\b.wav");

  EXPECT_EQ(Drop("C:\\x\\a.flac C:\\x\\b.wav"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\x\\b.mp3"), kMp3OfWav);
  EXPECT_FALSE(fake::Exists("C:\\x\\b.wav"));
  EXPECT_TRUE(fake::Contents("C:\\x\\a.flac") == kFlac);
  EXPECT_FALSE(fake::Exists("C:\\x\\a.mp3"));
  EXPECT_EQ(CallsWith("a.flac"), 0u);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("DropConvert converted 1 of 2 files."));
  EXPECT_THAT(summary, HasSubstr("C:\\x\\a.flac: could not find the FLAC decoder.\r\nFile: "
                                 "flac.exe\r\nReason: It is neither at C:\\lame-3.93\\flac.exe"));
}

// The room a FLAC needs in C:\ while it converts: its work WAV and its work
// MP3, both forecast from its header. On D:, it needs nothing more there
// than its MP3.
struct WorkRoomCase {
  const char *name;
  int pairs; // the work WAVs and MP3s that fit in C:\ at once
  int mp3s;  // and work MP3s beside them
  std::size_t mostAtOnce;
  bool converted;
};
void PrintTo(const WorkRoomCase &c, std::ostream *os) {
  *os << c.name;
}

class FlacWorkRoom : public LosslessDrop, public testing::WithParamInterface<WorkRoomCase> {};

TEST_P(FlacWorkRoom, CountsTheWorkWavInTheWorkFolder) {
  const WorkRoomCase &c = GetParam();
  fake::Get().processors = 2;
  PutFlac("D:\\A\\one.flac");
  PutFlac("D:\\B\\two.flac");
  const Conversion flac = *ConversionFor("flac");
  const SpaceAtMost space = SpaceAtMostFor("D:\\A\\one.flac", flac);
  const unsigned long long wav = space.decoded, mp3 = space.converted;
  ASSERT_GT(wav, mp3);
  // And a little for the record of the run's files, which is on C: too.
  fake::Get().capacity["C:"] = kReserveBytes + c.pairs * (wav + mp3) + c.mp3s * mp3 + 2000;

  EXPECT_EQ(Drop("D:\\A\\one.flac D:\\B\\two.flac"), c.converted ? ExitConverted : ExitFailed);

  EXPECT_EQ(fake::Get().mostRunningAtOnce, c.mostAtOnce);
  for (const char *flacPath : {"D:\\A\\one.flac", "D:\\B\\two.flac"}) {
    EXPECT_EQ(fake::Exists(flacPath), !c.converted) << flacPath;
    EXPECT_EQ(fake::Exists(MadeOf(flacPath)), c.converted) << flacPath;
  }
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  if (!c.converted) {
    EXPECT_EQ(CallsWith("reserve "), 0u);
    EXPECT_THAT(Summary(), HasSubstr("D:\\A\\one.flac: could not convert the file.\r\nReason: "
                                     "There is not enough free space on C:\\ for its work file: "
                                     "it needs " +
                                     AboutBytes(wav + mp3) + ", and "));
  }
}

INSTANTIATE_TEST_SUITE_P(Room, FlacWorkRoom,
                         testing::Values(WorkRoomCase{"ForBoth", 2, 0, 2, true},
                                         WorkRoomCase{"ForOneAtATime", 1, 0, 1, true},
                                         WorkRoomCase{"ForTheirMp3sButNoWav", 0, 2, 0, false}),
                         [](const testing::TestParamInfo<WorkRoomCase> &info) {
                           return info.param.name;
                         });

// A WAV of a form that only the general decoder reads (here G.711 A-law)
// needs the room of its work WAV in C:\ too: with room for its MP3 alone, it
// is kept before its decoder runs.
class GeneralDecoderWorkRoom : public LosslessDrop, public testing::WithParamInterface<bool> {};

TEST_P(GeneralDecoderWorkRoom, CountsTheWorkWavOfAWavDecodedFirst) {
  const bool roomForTheWav = GetParam();
  fake::PutGeneralDecoder();
  const std::string alaw = testaudio::WavOf({6, 8}, 8000);
  fake::PutFile("D:\\A\\take.wav", alaw);
  fake::Get().decodedFor["D:\\A\\take.wav"] = kWav; // 8000 samples at 8 kHz
  fake::Get().encoderOutput = kMp3OfWav;
  const SpaceAtMost space = SpaceAtMostFor("D:\\A\\take.wav", *ConversionFor("wav"));
  ASSERT_EQ(space.decoded, kDecodedWavHeaderBytes + 8000 * 2); // as 16-bit PCM
  fake::Get().capacity["C:"] =
      kReserveBytes + space.converted + (roomForTheWav ? space.decoded : 0) + 2000;

  EXPECT_EQ(Drop("D:\\A\\take.wav"), roomForTheWav ? ExitConverted : ExitFailed);

  if (roomForTheWav) {
    EXPECT_EQ(fake::Contents("D:\\A\\take.mp3"), kMp3OfWav);
  } else {
    ExpectKeptAndNothingLeft("D:\\A\\take.wav", "D:\\A\\take.mp3", alaw);
    EXPECT_EQ(CallsWith("ffmpeg.exe -nostdin"), 0u);
    EXPECT_THAT(Summary(), HasSubstr("There is not enough free space on C:\\ for its work file: "
                                     "it needs " +
                                     AboutBytes(space.decoded + space.converted) + ", and "));
  }
}

INSTANTIATE_TEST_SUITE_P(Room, GeneralDecoderWorkRoom, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                           return info.param ? "ForTheWorkWav" : "ForTheMp3Alone";
                         });

// A FLAC's work WAV and work MP3 are names of C:\ that another file of the
// drop may want too: an MP3's work WAV, a WAV's work MP3. Two such files
// never convert at once, and the later reserves its work file only once the
// earlier has removed it.
struct SharedWorkCase {
  const char *name;
  const char *other; // in another folder, beside C:\A\song.flac
  const char *shared;
};
void PrintTo(const SharedWorkCase &c, std::ostream *os) {
  *os << c.name;
}

class SharedWorkName : public LosslessDrop, public testing::WithParamInterface<SharedWorkCase> {};

TEST_P(SharedWorkName, NeverConvertsAtOnce) {
  Put("C:\\A\\song.flac");
  Put(GetParam().other);

  EXPECT_EQ(Drop(std::string("C:\\A\\song.flac ") + GetParam().other), ExitConverted);

  EXPECT_EQ(fake::Get().mostRunningAtOnce, 1u);
  const auto &calls = fake::Get().calls;
  const std::string shared = GetParam().shared;
  const auto firstRemoved = std::find(calls.begin(), calls.end(), "remove " + shared);
  ASSERT_NE(firstRemoved, calls.end());
  EXPECT_EQ(std::count(calls.begin(), firstRemoved, "reserve " + shared), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "reserve " + shared), 2);
  EXPECT_TRUE(fake::Exists("C:\\A\\song.mp3"));
  EXPECT_TRUE(fake::Exists(MadeOf(GetParam().other)));
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, SharedWorkName,
    testing::Values(SharedWorkCase{"AnMp3sWorkWav", "C:\\B\\song.mp3", "C:\\song.wav"},
                    SharedWorkCase{"AWavsWorkMp3", "C:\\B\\song.wav", "C:\\song.mp3"},
                    SharedWorkCase{"AnotherFlacs", "C:\\B\\song.flac", "C:\\song.wav"}),
    [](const testing::TestParamInfo<SharedWorkCase> &info) { return info.param.name; });

// Two files whose converted files would have one name: the first in the
// drop's order converts, the later is left.
struct SameNameCase {
  const char *name;
  const char *first, *later;
};
void PrintTo(const SameNameCase &c, std::ostream *os) {
  *os << c.name;
}

class SameConvertedName : public LosslessDrop, public testing::WithParamInterface<SameNameCase> {};

TEST_P(SameConvertedName, TheFirstConvertsAndTheLaterIsLeft) {
  const std::string first = GetParam().first, later = GetParam().later;
  Put(first);
  const std::string laterBytes = Put(later);

  EXPECT_EQ(Drop(first + " " + later), ExitFailed);

  EXPECT_FALSE(fake::Exists(first));
  EXPECT_TRUE(fake::Contents("C:\\x\\song.mp3") == Mp3Of(first));
  EXPECT_TRUE(fake::Contents(later) == laterBytes);
  EXPECT_EQ(CallsWith(later), 0u);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("DropConvert converted 1 of 2 files."));
  EXPECT_THAT(summary,
              HasSubstr(later +
                        ": could not convert the file.\r\nReason: Its converted file "
                        "would have the name of the one made of " +
                        first + ", which was dropped before it.\r\nIt was left as it was."));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SameConvertedName,
    testing::Values(SameNameCase{"FlacThenWav", "C:\\x\\song.flac", "C:\\x\\song.wav"},
                    SameNameCase{"WavThenFlac", "C:\\x\\song.wav", "C:\\x\\song.flac"},
                    SameNameCase{"AiffThenFlac", "C:\\x\\song.aiff", "C:\\x\\song.FLAC"},
                    SameNameCase{"AifThenAifc", "C:\\x\\song.aif", "C:\\x\\song.aifc"}),
    [](const testing::TestParamInfo<SameNameCase> &info) { return info.param.name; });

TEST_F(LosslessDrop, OneOfTheSameConvertedNameHandedOverWhileTheFirstConvertsIsLeft) {
  fake::Get().processors = 1;
  Put("C:\\x\\song.flac");
  Put("C:\\x\\song.wav");
  fake::Get().arriving = {{0, {77, EncodePlan(PlanDrop({"C:\\x\\song.wav"}, false))}}};

  EXPECT_EQ(Drop("C:\\x\\song.flac"), ExitConverted);

  EXPECT_EQ(fake::Contents("C:\\x\\song.mp3"), kMp3OfFlac);
  EXPECT_EQ(fake::Contents("C:\\x\\song.wav"), kWav);
  EXPECT_EQ(CallsWith("C:\\x\\song.wav"), 0u);
  ASSERT_EQ(fake::Get().told.size(), 1u);
  EXPECT_EQ(fake::Get().told[0].message, EntryDoneMessage(0, false));
  EXPECT_THAT(Summary(), HasSubstr("C:\\x\\song.wav: could not convert the file.\r\nReason: Its "
                                   "converted file would have the name of the one made of "
                                   "C:\\x\\song.flac, which was dropped before it."));
}

// A file whose converted file would take the place of an MP3 dropped beside
// it: a FLAC, an AIFF and a WAV alike leave both.
class BesideItsMp3 : public LosslessDrop, public testing::WithParamInterface<const char *> {};

TEST_P(BesideItsMp3, BothAreLeftInOneDrop) {
  const std::string lossless = GetParam();
  const std::string bytes = Put(lossless);
  Put("C:\\x\\song.mp3");
  Put("C:\\x\\c.wav");

  EXPECT_EQ(Drop("C:\\x\\song.mp3 " + lossless + " C:\\x\\c.wav"), ExitFailed);

  EXPECT_TRUE(fake::Contents(lossless) == bytes);
  EXPECT_EQ(fake::Contents("C:\\x\\song.mp3"), kMp3);
  EXPECT_EQ(CallsWith("song"), 0u);
  EXPECT_TRUE(fake::Exists("C:\\x\\c.mp3"));
  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("converted 1 of 3 files."));
  EXPECT_THAT(summary,
              HasSubstr(lossless + ": could not convert the file.\r\nReason: Its converted file "
                                   "would take the place of C:\\x\\song.mp3, which was dropped "
                                   "too.\r\nIt was left as it was, and so was C:\\x\\song.mp3."));
  // An MP3's converted file takes the place of a WAV of its name, not of a
  // FLAC's or an AIFF's.
  const std::string mp3Reason =
      KindOf(lossless) == "wav"
          ? "Its converted file would take the place of " + lossless + ", which was dropped too."
          : "The converted file of " + lossless + ", which was dropped too, would take its place.";
  EXPECT_THAT(summary,
              HasSubstr("C:\\x\\song.mp3: could not convert the file.\r\nReason: " + mp3Reason +
                        "\r\nIt was left as it was, and so was " + lossless + "."));
}

// Alone beside an MP3 of its name, it is converted, and the shell asks
// before its MP3 replaces that one: here the user says No.
TEST_P(BesideItsMp3, AloneAsksBeforeReplacingIt) {
  const std::string lossless = GetParam();
  const std::string bytes = Put(lossless);
  Put("C:\\x\\song.mp3");
  fake::Get().declineOverwrite = true;

  EXPECT_EQ(Drop(lossless), ExitFailed);

  EXPECT_TRUE(fake::Contents(lossless) == bytes);
  EXPECT_EQ(fake::Contents("C:\\x\\song.mp3"), kMp3);
  EXPECT_THAT(FilesInTheWorkFolder(), IsEmpty());
  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Your original file was kept: " + lossless));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BesideItsMp3,
                         testing::Values("C:\\x\\song.wav", "C:\\x\\song.flac",
                                         "C:\\x\\song.aiff"));

// Across the drops of later starts: an MP3 whose place a FLAC's converted
// file would take, while the FLAC converts, and a FLAC whose converted file
// would take the place of an MP3 being converted.
TEST_F(LosslessDrop, AnMp3HandedOverWhileAFlacOfItsNameConvertsIsLeft) {
  fake::Get().processors = 1;
  Put("C:\\x\\song.flac");
  Put("C:\\x\\song.mp3");
  fake::Get().declineOverwrite = true;
  fake::Get().arriving = {{0, {77, EncodePlan(PlanDrop({"C:\\x\\song.mp3"}, false))}}};

  EXPECT_EQ(Drop("C:\\x\\song.flac"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\x\\song.mp3"), kMp3) << "the user's MP3 was replaced";
  EXPECT_TRUE(fake::Contents("C:\\x\\song.flac") == kFlac);
  EXPECT_FALSE(fake::Exists("C:\\x\\song.wav"));
  EXPECT_EQ(CallsWith("\"C:\\x\\song.mp3\""), 0u) << "the MP3 was converted";
  EXPECT_THAT(fake::Get().told,
              testing::Contains(testing::Field(&fake::Told::message, EntryDoneMessage(0, false))));
  EXPECT_THAT(Summary(), HasSubstr("C:\\x\\song.mp3: could not convert the file.\r\nReason: The "
                                   "converted file of C:\\x\\song.flac, which was dropped before "
                                   "it and is being converted, would take its place.\r\nIt was "
                                   "left as it was."));
}

TEST_F(LosslessDrop, AnMp3HandedOverWhileAFlacOfItsNameWaitsLeavesBoth) {
  fake::Get().processors = 1;
  Put("C:\\x\\a.wav");
  Put("C:\\x\\song.flac");
  Put("C:\\x\\song.mp3");
  fake::Get().arriving = {{0, {77, EncodePlan(PlanDrop({"C:\\x\\song.mp3"}, false))}}};

  EXPECT_EQ(Drop("C:\\x\\a.wav C:\\x\\song.flac"), ExitFailed);

  EXPECT_EQ(fake::Contents("C:\\x\\a.mp3"), kMp3OfWav);
  EXPECT_EQ(fake::Contents("C:\\x\\song.mp3"), kMp3);
  EXPECT_TRUE(fake::Contents("C:\\x\\song.flac") == kFlac);
  EXPECT_EQ(CallsWith("song"), 0u);
  const std::string summary = Summary();
  EXPECT_THAT(summary, HasSubstr("C:\\x\\song.mp3: could not convert the file.\r\nReason: The "
                                 "converted file of C:\\x\\song.flac, which was dropped too, "
                                 "would take its place.\r\nIt was left as it was, and so was "
                                 "C:\\x\\song.flac."));
  EXPECT_THAT(summary, HasSubstr("C:\\x\\song.flac: could not convert the file.\r\nReason: Its "
                                 "converted file would take the place of C:\\x\\song.mp3, which "
                                 "was dropped too.\r\nIt was left as it was, and so was "
                                 "C:\\x\\song.mp3."));
}

TEST_F(LosslessDrop, AFlacHandedOverWhileAnMp3OfItsNameConvertsIsLeft) {
  fake::Get().processors = 1;
  Put("C:\\x\\song.mp3");
  Put("C:\\x\\song.flac");
  fake::Get().arriving = {{0, {77, EncodePlan(PlanDrop({"C:\\x\\song.flac"}, false))}}};

  EXPECT_EQ(Drop("C:\\x\\song.mp3"), ExitConverted);

  EXPECT_EQ(fake::Contents("C:\\x\\song.wav"), testaudio::Wav(1.008));
  EXPECT_TRUE(fake::Contents("C:\\x\\song.flac") == kFlac);
  EXPECT_EQ(CallsWith("song.flac"), 0u);
  EXPECT_THAT(Summary(), HasSubstr("C:\\x\\song.flac: could not convert the file.\r\nReason: Its "
                                   "converted file would take the place of C:\\x\\song.mp3, "
                                   "which was dropped before it and is being converted.\r\nIt "
                                   "was left as it was."));
}

// A FLAC handed over keeps the quality of the drop it came in.
TEST_F(LosslessDrop, AFlacHandedOverKeepsItsDropsQuality) {
  fake::Get().processors = 1;
  Put("C:\\x\\a.wav");
  Put("C:\\y\\b.flac");
  DropPlan later = PlanDrop({"C:\\y\\b.flac"}, false);
  later.quality = *Mp3QualityNamed("V2");
  fake::Get().arriving = {{0, {77, EncodePlan(later)}}};

  EXPECT_EQ(Drop("C:\\x\\a.wav"), ExitConverted);

  EXPECT_THAT(fake::Get().calls,
              testing::Contains("run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -V 2 -S "
                                "\"C:\\b.wav\" \"C:\\b.mp3\""));
  EXPECT_THAT(fake::Get().calls,
              testing::Contains("run C:\\lame-3.93\\lame.exe | C:\\lame-3.93\\lame.exe -h -b 96 -S "
                                "\"C:\\x\\a.wav\" \"C:\\a.mp3\""));
  EXPECT_EQ(fake::Contents("C:\\y\\b.mp3"), kMp3OfFlac);
}

} // namespace
