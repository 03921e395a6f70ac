// /keep and /to:FOLDER with the real program and encoders: the originals
// stay byte for byte, the converted files mirror the drop, and a second drop
// finishes what the first left.
#include "EndToEnd.h"
#include "ProgramsSeen.h"
#include "Trash.h"

#include <chrono>
#include <future>
#include <map>
#include <thread>

using testing::HasSubstr;

namespace {

class Keep : public EndToEnd {
protected:
  static void SetUpTestSuite() {
    EndToEnd::SetUpTestSuite();
    MakeTone("long", 60.0);
    // A FLAC of the tone, by Debian's flac.
    const fs::path flac = Fixtures() / "tone.flac";
    if (!fs::exists(flac)) {
      ASSERT_EQ(Shell("flac -s -f -o " + ShellQuoted(flac.string()) + " " +
                      ShellQuoted((Fixtures() / "tone.wav").string())),
                0);
    }
  }

  void SetUp() override {
    EndToEnd::SetUp();
    // The FLAC decoder where the program looks first, beside the encoder.
    ASSERT_TRUE(fs::exists(DriveC() / "lame-3.93" / "flac.exe"))
        << "scripts/test puts flac.exe into C:\\lame-3.93";
  }

  // Anything in the trash that came from this test's folder, as Wine names
  // it (a file of C: by the prefix's dosdevices/c: link).
  std::vector<std::string> TrashedFromHere() const {
    const std::string here = (fs::path(Required("WINEPREFIX")) / "dosdevices" / "c:" /
                              Folder().lexically_relative(DriveC()))
                                 .string();
    std::vector<std::string> found;
    for (const TrashRecord &record : TrashRecords())
      if (record.cameFrom.rfind(here, 0) == 0)
        found.push_back(record.cameFrom);
    return found;
  }

  // The tree a library conversion starts from: FLAC, WAV and MP3 files in
  // Lib and two levels below it.
  void PutLibrary() {
    PutTone(Folder() / "Lib" / "a.flac", "tone.flac");
    PutTone(Folder() / "Lib" / "Sub" / "b.wav", "tone.wav");
    PutTone(Folder() / "Lib" / "Sub" / "Deep" / "c.mp3", "tone.mp3");
  }
  void ExpectLibraryUntouched() {
    EXPECT_TRUE(SameBytes(Folder() / "Lib" / "a.flac", Fixtures() / "tone.flac"));
    EXPECT_TRUE(SameBytes(Folder() / "Lib" / "Sub" / "b.wav", Fixtures() / "tone.wav"));
    EXPECT_TRUE(SameBytes(Folder() / "Lib" / "Sub" / "Deep" / "c.mp3", Fixtures() / "tone.mp3"));
    EXPECT_TRUE(TrashedFromHere().empty());
  }
  std::vector<fs::path> MirroredResults() const {
    return {Folder() / "Car" / "Lib" / "a.mp3", Folder() / "Car" / "Lib" / "Sub" / "b.mp3",
            Folder() / "Car" / "Lib" / "Sub" / "Deep" / "c.wav"};
  }
  std::string ToCar() const { return Quoted("/to:" + InFolder("Car")); }
};

TEST_F(Keep, KeepLeavesTheOriginalByteForByteAndNothingInTheTrash) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");
  const auto written = fs::last_write_time(wav);

  const ProgramRun run =
      RunDropConvert("/keep " + Quoted(InFolder("take.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_EQ(fs::last_write_time(wav), written);
  ExpectMp3OfTone(Folder() / "take.mp3");
  EXPECT_TRUE(TrashedFromHere().empty());
}

TEST_F(Keep, ToMirrorsATreeOfFlacWavAndMp3AndLeavesTheSources) {
  PutLibrary();

  const ProgramRun run =
      RunDropConvert(ToCar() + " " + Quoted(InFolder("Lib")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const std::vector<fs::path> results = MirroredResults();
  ExpectMp3OfTone(results[0]);
  ExpectMp3OfTone(results[1]);
  ExpectWavOfTone(results[2]);
  ExpectLibraryUntouched();
  EXPECT_FALSE(fs::exists(Folder() / "Lib" / "a.mp3"));
  EXPECT_FALSE(fs::exists(DriveC() / "a.wav")); // the FLAC's work WAV
}

TEST_F(Keep, ASecondDropStartsNoEncoderAndLeavesTheResultsAsTheyAre) {
  PutLibrary();
  const std::string drop = ToCar() + " " + Quoted(InFolder("Lib"));
  ASSERT_EQ(RunDropConvert(drop, OverwriteAnswer::No).exitCode, 0);
  std::map<fs::path, std::pair<std::string, fs::file_time_type>> before;
  for (const fs::path &result : MirroredResults())
    before[result] = {Bytes(result), fs::last_write_time(result)};

  ProgramsSeen programs("");
  const ProgramRun again = RunDropConvert(drop, OverwriteAnswer::No);
  programs.Stop();
  const std::size_t most = programs.encoders();

  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_TRUE(again.dialogs.empty()) << again.output;
  EXPECT_EQ(most, 0u);
  for (const auto &[result, was] : before) {
    EXPECT_EQ(Bytes(result), was.first) << result;
    EXPECT_EQ(fs::last_write_time(result), was.second) << result;
  }
  ExpectLibraryUntouched();
}

TEST_F(Keep, ACutResultIsMadeAgainAfterTheShellsQuestion) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");
  const std::string drop = "/keep " + Quoted(InFolder("take.wav"));
  ASSERT_EQ(RunDropConvert(drop, OverwriteAnswer::No).exitCode, 0);
  const fs::path mp3 = Folder() / "take.mp3";
  const std::string whole = Bytes(mp3);
  Write(mp3, whole.substr(0, whole.size() / 2)); // as a copy cut short leaves it

  const ProgramRun again = RunDropConvert(drop, OverwriteAnswer::Yes);

  EXPECT_EQ(again.exitCode, 0) << again.output;
  ASSERT_EQ(again.dialogs.size(), 1u) << again.output;
  EXPECT_EQ(again.dialogs[0].kind, "question");
  EXPECT_EQ(Bytes(mp3), whole);
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_TRUE(TrashedFromHere().empty());
}

struct WrongFolderCase {
  const char *name;
  const char *options; // "FILE" stands for a file of the test's folder
  const char *named;   // what the box names
};
void PrintTo(const WrongFolderCase &c, std::ostream *os) {
  *os << c.name;
}

class WrongFolder : public Keep, public testing::WithParamInterface<WrongFolderCase> {
protected:
  static std::string Expanded(std::string text, const std::string &file) {
    const std::size_t at = text.find("FILE");
    return at == std::string::npos ? text : text.replace(at, 4, file);
  }
};

TEST_P(WrongFolder, GetsItsBoxAndChangesNothing) {
  const fs::path wav = PutTone(Folder() / "take.wav", "tone.wav");
  Write(Folder() / "notes.txt", "my notes");
  const std::string file = InFolder("notes.txt");

  const ProgramRun run = RunDropConvert(
      Expanded(GetParam().options, file) + " " + Quoted(InFolder("take.wav")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 2) << run.output;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.output;
  EXPECT_EQ(run.dialogs[0].title, "DropConvert");
  EXPECT_EQ(run.dialogs[0].icon, "error icon");
  EXPECT_THAT(run.dialogs[0].text, HasSubstr(": " + Expanded(GetParam().named, file) + "\n"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("Nothing was changed."));
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_EQ(Bytes(Folder() / "notes.txt"), "my notes");
  EXPECT_FALSE(fs::exists(Folder() / "take.mp3"));
  EXPECT_TRUE(TrashedFromHere().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, WrongFolder,
    testing::Values(WrongFolderCase{"Empty", "/to:", "/to:"},
                    WrongFolderCase{"Relative", "/to:Car", "/to:Car"},
                    WrongFolderCase{"AFile", "\"/to:FILE\"", "/to:FILE"},
                    WrongFolderCase{"ADriveNotThere", "/to:Q:\\MP3", "/to:Q:\\MP3"},
                    WrongFolderCase{"GivenTwice", "/to:C:\\A /to:C:\\B", "/to:C:\\B"},
                    WrongFolderCase{"KeepTwice", "/keep /keep", "/keep"}),
    [](const testing::TestParamInfo<WrongFolderCase> &info) { return info.param.name; });

TEST_F(Keep, AFolderInsideTheDropIsNotWalkedInto) {
  PutTone(Folder() / "Lib" / "a.wav", "tone.wav");
  // The converted files of an earlier drop, inside the folder dropped.
  PutTone(Folder() / "Lib" / "MP3" / "Lib" / "old.mp3", "tone.mp3");

  const ProgramRun run = RunDropConvert(
      Quoted("/to:" + InFolder("Lib\\MP3")) + " " + Quoted(InFolder("Lib")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  ExpectMp3OfTone(Folder() / "Lib" / "MP3" / "Lib" / "a.mp3");
  EXPECT_TRUE(SameBytes(Folder() / "Lib" / "MP3" / "Lib" / "old.mp3", Fixtures() / "tone.mp3"));
  EXPECT_FALSE(fs::exists(Folder() / "Lib" / "MP3" / "Lib" / "old.wav"));
  EXPECT_FALSE(fs::exists(Folder() / "Lib" / "MP3" / "Lib" / "MP3"));
}

TEST_F(Keep, ADropWithToJoinsARunningOneAndKeepsItsOwnOptions) {
  std::string first;
  std::vector<fs::path> firsts;
  for (int i = 1; i <= 2; ++i) {
    firsts.push_back(PutTone(Folder() / "P" / ("take " + std::to_string(i) + ".wav"), "long.wav"));
    first += " " + Quoted(InFolder("P\\take " + std::to_string(i) + ".wav"));
  }
  const fs::path later = PutTone(Folder() / "Q" / "song.flac", "tone.flac");

  std::future<ProgramRun> running =
      std::async(std::launch::async, [&] { return RunDropConvert(first, OverwriteAnswer::No); });
  for (int i = 0; i < 300 && EncoderProcesses("").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const ProgramRun joined =
      RunDropConvert(ToCar() + " " + Quoted(InFolder("Q\\song.flac")), OverwriteAnswer::No);
  const ProgramRun run = running.get();

  EXPECT_EQ(joined.exitCode, 0) << joined.output;
  EXPECT_TRUE(joined.dialogs.empty()) << joined.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  // The later drop's into its folder, its original kept; the first drop's
  // beside theirs, their originals in the trash.
  ExpectMp3OfTone(Folder() / "Car" / "song.mp3");
  EXPECT_TRUE(SameBytes(later, Fixtures() / "tone.flac"));
  EXPECT_FALSE(fs::exists(Folder() / "Q" / "song.mp3"));
  for (const fs::path &original : firsts) {
    EXPECT_FALSE(fs::exists(original)) << original;
    fs::path result = original;
    EXPECT_TRUE(ReadMp3(result.replace_extension(".mp3").string()).valid) << result;
  }
  EXPECT_EQ(TrashedFromHere().size(), 2u);
}

} // namespace
