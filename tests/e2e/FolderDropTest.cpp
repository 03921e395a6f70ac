// Folders dropped onto the real program, and a second start while a run is
// going, which hands its drop to that run.
#include "EndToEnd.h"
#include "ProgramsSeen.h"
#include "Trash.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using testing::HasSubstr;

namespace {

class FolderDrop : public EndToEnd {
protected:
  static void SetUpTestSuite() {
    EndToEnd::SetUpTestSuite();
    MakeTone("long", 60.0);
    MakeTone("short", 0.2);
  }

  static bool ConvertedWav(const fs::path &original) {
    fs::path result = original;
    result.replace_extension(".mp3");
    return !fs::exists(original) && ReadMp3(result.string()).valid;
  }
};

TEST_F(FolderDrop, AFolderOfTwoLevelsConvertsItsFilesAndPassesOverHiddenAndOtherOnes) {
  const fs::path album = Folder() / "Album";
  const fs::path one = PutTone(album / "e2e_f1.wav", "tone.wav");
  const fs::path two = PutTone(album / "CD 2" / "e2e_f2.mp3", "tone.mp3");
  const fs::path hidden = PutTone(album / ".e2e_hidden.wav", "tone.wav");
  Write(album / "notes.txt", "my notes");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("Album")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_TRUE(ConvertedWav(one));
  ExpectWavOfTone(album / "CD 2" / "e2e_f2.wav");
  EXPECT_FALSE(fs::exists(two));
  EXPECT_TRUE(SameBytes(hidden, Fixtures() / "tone.wav"));
  EXPECT_FALSE(fs::exists(album / ".e2e_hidden.mp3"));
  EXPECT_EQ(Bytes(album / "notes.txt"), "my notes");
}

TEST_F(FolderDrop, AFolderBesideLooseFilesIsOneDropAndAnEmptyOneIsNamed) {
  const fs::path loose = PutTone(Folder() / "e2e_loose.wav", "tone.wav");
  const fs::path inner = PutTone(Folder() / "Takes" / "e2e_inner.wav", "tone.wav");
  fs::create_directories(Folder() / "Empty");

  const ProgramRun run =
      RunDropConvert(InFolder("e2e_loose.wav") + " " + InFolder("Takes") + " " + InFolder("Empty"),
                     OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "DropConvert converted 2 of 3 files."));
  EXPECT_THAT(run.dialogs[0].text,
              HasSubstr(InFolder("Empty") + ": could not find files to convert in this folder."));
  EXPECT_THAT(run.dialogs[0].text,
              HasSubstr("It holds no .mp3, .wav, .flac, .aif, .aiff, .aifc, .m4a, .m4b, .mp4, "
                        ".m4p, .aac, .ogg, .oga, .opus, .wma, .ape or .wv files."));
  EXPECT_TRUE(ConvertedWav(loose));
  EXPECT_TRUE(ConvertedWav(inner));
}

TEST_F(FolderDrop, ManyFilesInFoldersAreConvertedOnlyOnceTheUserSaysYes) {
  std::vector<fs::path> originals;
  for (int i = 0; i < 130; ++i)
    originals.push_back(
        PutTone(Folder() / (i % 2 ? "Odd" : "Even") / ("e2e_many_" + std::to_string(i) + ".wav"),
                "short.wav"));
  const std::string items = InFolder("Even") + " " + InFolder("Odd");

  const ProgramRun no = RunDropConvert(items, OverwriteAnswer::No, "--confirm no");

  EXPECT_EQ(no.exitCode, 2) << no.output;
  ASSERT_EQ(no.dialogs.size(), 1u) << no.output;
  EXPECT_EQ(no.dialogs[0].kind, "question");
  EXPECT_EQ(no.dialogs[0].title, "DropConvert");
  EXPECT_EQ(no.dialogs[0].icon, "question icon");
  EXPECT_THAT(no.dialogs[0].text, HasSubstr("DropConvert found 130 .wav files in the "
                                            "folders dropped:\n" +
                                            InFolder("Even") + "\n" + InFolder("Odd")));
  for (const fs::path &original : originals)
    EXPECT_TRUE(SameBytes(original, Fixtures() / "short.wav")) << original;

  const ProgramRun yes = RunDropConvert(items, OverwriteAnswer::No, "--confirm yes");

  EXPECT_EQ(yes.exitCode, 0) << yes.output;
  ASSERT_EQ(yes.dialogs.size(), 1u) << yes.output;
  EXPECT_EQ(yes.dialogs[0].kind, "question");
  const std::size_t converted =
      static_cast<std::size_t>(std::count_if(originals.begin(), originals.end(), ConvertedWav));
  EXPECT_EQ(converted, originals.size());
}

TEST_F(FolderDrop, ASecondStartHandsItsDropToTheRunThatIsGoing) {
  std::string first, second;
  std::vector<fs::path> firsts, seconds;
  for (int i = 1; i <= 3; ++i) {
    firsts.push_back(PutTone(Folder() / "P" / ("take " + std::to_string(i) + ".wav"), "long.wav"));
    first += (first.empty() ? "" : " ") + Quoted(InFolder("P\\take " + std::to_string(i) + ".wav"));
  }
  // Named as the first drop's are, as recorders name their takes.
  for (int i = 1; i <= 2; ++i) {
    seconds.push_back(PutTone(Folder() / "Q" / ("take " + std::to_string(i) + ".wav"), "tone.wav"));
    second += " " + Quoted(InFolder("Q\\take " + std::to_string(i) + ".wav"));
  }
  const std::string broken(20000, '\x5a');
  Write(Folder() / "Q" / "broken.wav", broken);
  second += " " + InFolder("Q\\broken.wav");

  ProgramsSeen encoders("");
  std::future<ProgramRun> running =
      std::async(std::launch::async, [&] { return RunDropConvert(first, OverwriteAnswer::No); });
  // Once the first run's encoders are at work.
  for (int i = 0; i < 300 && EncoderProcesses("").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const ProgramRun later = RunDropConvert(second, OverwriteAnswer::No);
  const ProgramRun run = running.get();
  encoders.Stop();
  const std::size_t most = encoders.encoders();

  EXPECT_EQ(later.exitCode, 1) << later.output;
  EXPECT_TRUE(later.dialogs.empty()) << "the later start showed something: " << later.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.output;
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("DropConvert converted 5 of 6 files."));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr(InFolder("Q\\broken.wav") + ": could not convert"));
  for (const fs::path &original : firsts)
    EXPECT_TRUE(ConvertedWav(original)) << original;
  for (const fs::path &original : seconds)
    EXPECT_TRUE(ConvertedWav(original)) << original;
  EXPECT_EQ(Bytes(Folder() / "Q" / "broken.wav"), broken);
  EXPECT_LE(most, std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_GE(most, 1u);
}

TEST_F(FolderDrop, TwoDropsAtOnceThatShareFilesConvertEachOnceAndBothSaySo) {
  // Eight files each, four of them in both drops.
  std::string first, second;
  std::vector<fs::path> all;
  for (int i = 1; i <= 12; ++i) {
    const std::string name = "take " + std::to_string(i) + ".wav";
    all.push_back(PutTone(Folder() / "S" / name, i <= 8 ? "long.wav" : "tone.wav"));
    ForgetTrashed(AsWineNamesIt(all.back()));
    const std::string item = Quoted(InFolder("S\\" + name));
    if (i <= 8)
      first += (first.empty() ? "" : " ") + item;
    if (i >= 5)
      second += " " + item;
  }

  std::future<ProgramRun> running =
      std::async(std::launch::async, [&] { return RunDropConvert(first, OverwriteAnswer::No); });
  for (int i = 0; i < 300 && EncoderProcesses("").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const ProgramRun later = RunDropConvert(second, OverwriteAnswer::No);
  const ProgramRun run = running.get();

  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(later.dialogs.empty()) << later.output;
  EXPECT_TRUE(run.dialogs.empty()) << "no box for a drop that all converted: " << run.output;
  for (const fs::path &original : all) {
    EXPECT_TRUE(ConvertedWav(original)) << original;
    EXPECT_EQ(TrashedFromAll(AsWineNamesIt(original)).size(), 1u) << original;
  }
}

TEST_F(FolderDrop, FilesDraggedOntoTheProgressWindowJoinTheRun) {
  std::string first;
  std::vector<fs::path> firsts;
  for (int i = 1; i <= 2; ++i) {
    firsts.push_back(PutTone(Folder() / ("e2e_dragrun" + std::to_string(i) + ".wav"), "long.wav"));
    first += " " + InFolder("e2e_dragrun" + std::to_string(i) + ".wav");
  }
  const fs::path inFolder = PutTone(Folder() / "Dragged" / "e2e dragged.wav", "tone.wav");
  const fs::path loose = PutTone(Folder() / "e2e_dragged.mp3", "tone.mp3");

  std::future<ProgramRun> running =
      std::async(std::launch::async, [&] { return RunDropConvert(first, OverwriteAnswer::No); });
  // As a file manager drags them, once the window is there.
  bool dropped = false;
  for (int i = 0; i < 200 && !dropped; ++i) {
    dropped =
        Shell("'" + Required("DROPCONVERT_XDND_DROP") + "' DropConvert '" +
              (Folder() / "Dragged").string() + "' '" + loose.string() + "' >/dev/null 2>&1") == 0;
    if (!dropped)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const ProgramRun run = running.get();

  ASSERT_TRUE(dropped) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_THAT(run.output, HasSubstr("of 4 files done"));
  for (const fs::path &original : firsts)
    EXPECT_TRUE(ConvertedWav(original)) << original;
  EXPECT_TRUE(ConvertedWav(inFolder));
  ExpectWavOfTone(Folder() / "e2e_dragged.wav");
  EXPECT_FALSE(fs::exists(loose));
}

} // namespace
