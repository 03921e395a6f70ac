// What a dropped folder stands for, and the reading of a drop into a plan.
#include "run/FolderWalk.h"
#include "FakeSystem.h"
#include "run/DropPlan.h"
#include "run/HandOverMessages.h"
#include "run/LargeDropQuestion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// A pair of names of which `first` must sort strictly before `second`.
struct OrderCase {
  const char *first, *second;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it a failing case would show the raw bytes of two pointers.
void PrintTo(const OrderCase &c, std::ostream *os) {
  *os << c.first << " < " << c.second;
}

class InExplorerOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(InExplorerOrder, TheFirstComesFirst) {
  // Both directions are asked because a sort needs a strict order: a comparison that said true
  // both ways would pass the first check and fail the second.
  EXPECT_TRUE(ExplorerOrder(GetParam().first, GetParam().second));
  EXPECT_FALSE(ExplorerOrder(GetParam().second, GetParam().first));
}

// Runs of digits count as numbers: compared character by character, "take 10" would come before
// "take 2", as '1' is below '2'. Case does not count either: by character codes "Banana" would
// come before "apple". In the last pair both numbers are 1, and the name with the leading zero
// goes first.
INSTANTIATE_TEST_SUITE_P(
    Names, InExplorerOrder,
    testing::Values(OrderCase{"take 2.wav", "take 10.wav"}, OrderCase{"take 9.wav", "take 10.wav"},
                    OrderCase{"Take 1.mp3", "take 2.wav"}, OrderCase{"apple.mp3", "Banana.mp3"},
                    OrderCase{"take 007.wav", "take 8.wav"}, OrderCase{"2 b.wav", "10 a.wav"},
                    // The same value: still one order.
                    OrderCase{"take 01.wav", "take 1.wav"}));

// The paths of the files a walk found.
std::vector<std::string> Paths(const FolderWalk &walk) {
  std::vector<std::string> paths;
  // The order of the walk is kept, so that ElementsAre on the result checks the order as well as
  // the names.
  for (const FolderWalk::File &file : walk.files)
    paths.push_back(file.path);
  return paths;
}

class Folders : public testing::Test {
protected:
  // The fake system is one shared state: files, failures and counters set by one test would
  // otherwise still be there in the next.
  void SetUp() override { fake::Reset(); }
  // The fake's listing gives entries in no order a user would see.
  static void Put(const std::vector<std::string> &paths) {
    // The content is only a placeholder: the tests of this fixture walk and plan but never
    // convert.
    for (const std::string &path : paths)
      fake::PutFile(path, "audio");
  }
};

TEST_F(Folders, AFolderStandsForItsFilesThenItsFoldersAtAnyDepthInExplorersOrder) {
  Put({"C:\\Album\\take 10.wav", "C:\\Album\\take 2.wav", "C:\\Album\\Take 1.mp3",
       "C:\\Album\\cover.jpg", "C:\\Album\\Disc 10\\a.mp3", "C:\\Album\\Disc 2\\b.mp3",
       "C:\\Album\\disc 3\\Inner\\deep.wav", "C:\\Album\\disc 3\\c.WAV"});

  const FolderWalk walk = WalkFolder("C:\\Album");

  // The album's own files come first, as 1, 2, 10, then its folders as 2, 3, 10 whatever the case
  // of "Disc". The same rule holds one level down: c.WAV comes before what is in Inner. The cover
  // is left out, and an extension in capitals still counts.
  EXPECT_THAT(Paths(walk),
              ElementsAre("C:\\Album\\Take 1.mp3", "C:\\Album\\take 2.wav",
                          "C:\\Album\\take 10.wav", "C:\\Album\\Disc 2\\b.mp3",
                          "C:\\Album\\disc 3\\c.WAV", "C:\\Album\\disc 3\\Inner\\deep.wav",
                          "C:\\Album\\Disc 10\\a.mp3"));
  EXPECT_THAT(walk.unreadable, IsEmpty());
}

TEST_F(Folders, HiddenAndSystemEntriesAndLinksArePassedOver) {
  Put({"C:\\Album\\a.wav", "C:\\Album\\.hidden.wav", "C:\\Album\\Private\\b.wav",
       "C:\\Album\\Elsewhere\\c.wav", "C:\\Album\\link.wav"});
  // b.wav and c.wav are not marked themselves: they stay out only because the walk does not enter
  // a hidden folder or a folder that is a link. Each set holds one file and one folder, so both
  // kinds of entry are covered.
  fake::Get().hidden = {"c:\\album\\.hidden.wav", "c:\\album\\private"};
  fake::Get().links = {"c:\\album\\elsewhere", "c:\\album\\link.wav"};

  // The folder is given with a closing backslash here, and the path found must still have a single
  // one between folder and file.
  EXPECT_THAT(Paths(WalkFolder("C:\\Album\\")), ElementsAre("C:\\Album\\a.wav"));
}

TEST_F(Folders, AFolderThatCannotBeReadIsNamedAndTheRestIsWalked) {
  Put({"C:\\Album\\a.wav", "C:\\Album\\Locked\\b.wav", "C:\\Album\\Open\\c.wav"});
  // A failure is named by the operation and its exact path; for a listing the path ends in a
  // backslash. The folder reported below has none.
  fake::Get().failing = {"list C:\\Album\\Locked\\"};

  const FolderWalk walk = WalkFolder("C:\\Album");

  EXPECT_THAT(Paths(walk), ElementsAre("C:\\Album\\a.wav", "C:\\Album\\Open\\c.wav"));
  // An assertion that ends the test, since the lines after it index the first element.
  ASSERT_EQ(walk.unreadable.size(), 1u);
  EXPECT_EQ(walk.unreadable[0].folder, "C:\\Album\\Locked");
  EXPECT_EQ(walk.unreadable[0].reason, "Access is denied.");
}

// The plan of a drop.

std::vector<std::string> PathsOf(const DropPlan &plan) {
  std::vector<std::string> paths;
  // The marks come in a fixed order, so a refused file found in a folder would read "path
  // (refused) (in)". Entries stay in the plan's order.
  for (const PlannedEntry &entry : plan.entries)
    paths.push_back(entry.path + (entry.refusal ? " (refused)" : "") +
                    (entry.inFolder ? " (in)" : ""));
  return paths;
}

// A folder reached again is known by its identity: folders that cannot be
// looked at have none to be told apart by, and each is walked.
TEST_F(Folders, EveryFolderThatCannotBeLookedAtIsWalked) {
  Put({"C:\\Lib\\A\\1.wav", "C:\\Lib\\B\\2.wav"});
  // Only looking at the folders fails, not listing them, so their files are still found and
  // neither folder counts as unreadable. Were two folders without an identity taken for the same
  // one, B would be skipped as a repeat of A.
  fake::Get().failing = {"look C:\\Lib\\A", "look C:\\Lib\\B"};

  const FolderWalk walk = WalkFolder("C:\\Lib");

  EXPECT_THAT(Paths(walk), ElementsAre("C:\\Lib\\A\\1.wav", "C:\\Lib\\B\\2.wav"));
  EXPECT_THAT(walk.unreadable, IsEmpty());
}

TEST_F(Folders, AFileReachedTwiceIsPlannedOnce) {
  Put({"C:\\Album\\a.wav", "C:\\Album\\b.wav"});
  // The relative "a.wav" in the drop is resolved against this folder.
  fake::Get().currentFolder = "C:\\Album\\";

  // b.wav is planned as a dropped file. The folder then adds only a.wav, as b.wav is already
  // there. The relative "a.wav" is that same file again, and the last path is the same folder once
  // ".." is resolved. So one file counts as found in folders, and one folder is listed.
  const DropPlan plan =
      PlanDrop({"C:\\Album\\b.wav", "C:\\Album", "a.wav", "C:\\x\\..\\Album"}, false);

  EXPECT_THAT(PathsOf(plan), ElementsAre("C:\\Album\\b.wav", "C:\\Album\\a.wav (in)"));
  EXPECT_EQ(plan.foundInFolders, 1u);
  EXPECT_THAT(plan.folders, ElementsAre("C:\\Album"));
}

TEST_F(Folders, FilesAreSpelledOutOnlyWhereAFolderOfTheDropCouldReachThemAgain) {
  Put({"C:\\Album\\a.wav", "C:\\Album\\b.wav", "C:\\Other\\c.wav"});

  // The plan itself is not needed here, only how many spellings it had looked up.
  PlanDrop({"C:\\Album\\a.wav", "C:\\Album\\b.wav", "C:\\Other\\gone.wav"}, false);
  EXPECT_EQ(fake::Get().spellingsLookedUp, 1u); // only the file that is not there

  // The counter adds up over calls, so it is set back before the second drop.
  fake::Get().spellingsLookedUp = 0;
  // The folder comes last, yet the files before it are spelled out too, so whether the drop holds
  // a folder has to be known before its files are handled. b.wav, found by the walk, adds nothing
  // to the count of three.
  const DropPlan plan = PlanDrop({"C:\\Album\\a.wav", "C:\\Other\\c.wav", "C:\\Album"}, false);
  EXPECT_EQ(fake::Get().spellingsLookedUp, 3u); // both files and the folder
  EXPECT_THAT(PathsOf(plan),
              ElementsAre("C:\\Album\\a.wav", "C:\\Other\\c.wav", "C:\\Album\\b.wav (in)"));
}

TEST_F(Folders, OtherKindsInAFolderAreQuietButOneDroppedIsNamed) {
  Put({"C:\\Album\\a.wav", "C:\\Album\\notes.txt", "C:\\notes.txt"});

  const DropPlan plan = PlanDrop({"C:\\Album", "C:\\notes.txt"}, false);

  EXPECT_THAT(PathsOf(plan), ElementsAre("C:\\Album\\a.wav (in)", "C:\\notes.txt (refused)"));
}

TEST_F(Folders, AFolderWithNothingToConvertIsNamed) {
  Put({"C:\\Empty\\notes.txt"});
  // An empty folder below changes nothing: the dropped folder gets one refusal for the whole of
  // it, not one for each folder inside.
  fake::PutFolder("C:\\Empty\\Inner");

  const DropPlan plan = PlanDrop({"C:\\Empty"}, false);

  ASSERT_EQ(plan.entries.size(), 1u);
  ASSERT_TRUE(plan.entries[0].refusal);
  EXPECT_EQ(plan.entries[0].refusal->reason, "It holds no .mp3, .wav, .flac, .aif, .aiff, .aifc, "
                                             ".m4a, .m4b, .mp4, .m4p, .ape or .wv files.");
  EXPECT_FALSE(plan.AnyToConvert());
}

TEST_F(Folders, TheQuestionNamesTheCountAndTheFolders) {
  // Neither folder holds more than 100 files, but together they hold 120: the limit is on the sum
  // over the drop.
  for (int i = 0; i < 60; ++i)
    Put({"C:\\A\\" + std::to_string(i) + ".wav", "C:\\B\\" + std::to_string(i) + ".mp3"});

  const DropPlan plan = PlanDrop({"C:\\A", "C:\\B"}, false);

  EXPECT_TRUE(plan.AsksFirst());
  EXPECT_EQ(QuestionText(plan, "about 1.3 MB on C:\\"),
            "DropConvert found 120 .mp3 and .wav files in the folders dropped:\r\nC:\\A\r\nC:\\B"
            "\r\n\r\nEach is to be converted, and its original moved to the Recycle Bin. The WAV "
            "files become MP3 files at 96 kbit/s. The converted files will take about 1.3 MB on "
            "C:\\. Convert them?");
}

TEST_F(Folders, TheQuestionNamesTheQualityOnlyWhereWavFilesAreToBecomeMp3s) {
  for (int i = 0; i < 101; ++i)
    Put({"C:\\A\\" + std::to_string(i) + ".wav", "C:\\B\\" + std::to_string(i) + ".mp3"});
  DropPlan wavs = PlanDrop({"C:\\A"}, false), mp3s = PlanDrop({"C:\\B"}, false);
  // The quality is set on finished plans, and QuestionText reads it from there. Both plans get it,
  // so its absence from the MP3 question comes from the kinds found and not from a missing
  // setting.
  wavs.quality = mp3s.quality = *Mp3QualityNamed("V2");

  EXPECT_THAT(QuestionText(wavs, ""),
              HasSubstr("The WAV files become MP3 files at variable bit rate V2. Convert them?"));
  EXPECT_THAT(QuestionText(mp3s, ""), Not(HasSubstr("MP3 files at")));
}

// The question names the kinds found, each once and in one order whatever
// the folder's, and which of them become MP3 files.
struct QuestionKindsCase {
  // Also the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char *name;
  const char *folder;
  // Names within `folder`, mostly listed out of the order in which the question names their kinds.
  std::vector<std::string> files;
  const char *kinds;   // as the count names them
  const char *encoded; // the kinds that become MP3 files; none where empty
};
void PrintTo(const QuestionKindsCase &c, std::ostream *os) {
  *os << c.name;
}

class QuestionKinds : public testing::TestWithParam<QuestionKindsCase> {
protected:
  void SetUp() override { fake::Reset(); }
};

TEST_P(QuestionKinds, AreNamedInOneOrder) {
  const QuestionKindsCase &c = GetParam();
  std::size_t converted = 0;
  for (const std::string &file : c.files) {
    fake::PutFile(std::string(c.folder) + "\\" + file, "audio");
    // Adds 1 for each name holding neither ".txt" nor ".oga". A new case with another kind that is
    // not converted needs its extension added here. In the case with every kind, 8 files give 6.
    converted += file.find(".txt") == std::string::npos && file.find(".oga") == std::string::npos;
  }

  const DropPlan plan = PlanDrop({c.folder}, false);

  // Checked first, so that a wrong count is not mistaken for a wrong wording below.
  ASSERT_EQ(plan.foundInFolders, converted);
  const std::string encoded =
      std::string(c.encoded).empty()
          ? ""
          : std::string(" The ") + c.encoded + " files become MP3 files at 96 kbit/s.";
  EXPECT_EQ(QuestionText(plan, ""), "DropConvert found " + std::to_string(converted) + " " +
                                        c.kinds + " files in the folder dropped:\r\n" + c.folder +
                                        "\r\n\r\nEach is to be converted, and its original moved "
                                        "to the Recycle Bin." +
                                        encoded + " Convert them?");
}

// The three AIFF extensions are named apart in the count but as one "AIFF" among the files that
// become MP3s. In the last case the only dot belongs to the folder's name and must not be read as
// the start of the file's extension.
INSTANTIATE_TEST_SUITE_P(
    Drops, QuestionKinds,
    testing::Values(
        QuestionKindsCase{"Mp3Only", "C:\\A", {"a.mp3", "b.MP3"}, ".mp3", ""},
        QuestionKindsCase{"WavOnly", "C:\\A", {"a.wav"}, ".wav", "WAV"},
        QuestionKindsCase{"Mp3AndWav", "C:\\A", {"b.wav", "a.mp3"}, ".mp3 and .wav", "WAV"},
        QuestionKindsCase{"FlacOnly", "C:\\A", {"a.flac", "b.FLAC"}, ".flac", "FLAC"},
        QuestionKindsCase{"FlacBesideMp3", "C:\\A", {"a.flac", "b.mp3"}, ".mp3 and .flac", "FLAC"},
        QuestionKindsCase{
            "EveryAiff", "C:\\A", {"c.aifc", "b.AIFF", "a.aif"}, ".aif, .aiff and .aifc", "AIFF"},
        QuestionKindsCase{
            "EveryKindAndOthersThatAreNot",
            "C:\\A",
            {"f.aifc", "e.aif", "d.aiff", "c.flac", "b.wav", "a.mp3", "notes.txt", "g.oga"},
            ".mp3, .wav, .flac, .aif, .aiff and .aifc",
            "WAV, FLAC and AIFF"},
        // A file taken by its last three characters, without a dot before
        // them, is of their kind.
        QuestionKindsCase{"WithoutADot", "C:\\A", {"songmp3", "take.wav"}, ".mp3 and .wav", "WAV"},
        QuestionKindsCase{
            "WithoutADotInAFolderWithOne", "C:\\My.Music", {"takewav"}, ".wav", "WAV"}),
    [](const testing::TestParamInfo<QuestionKindsCase> &info) { return info.param.name; });

// A file of the drop that is not converted (a last item cut short) is not
// among the kinds found.
TEST_F(Folders, TheQuestionNamesNoKindOfAFileLeftOut) {
  Put({"C:\\A\\a.mp3"});
  DropPlan plan = PlanDrop({"C:\\A"}, false);
  PlannedEntry cut;
  cut.path = "C:\\x\\zz.flac";
  cut.refusal = RunFailure("read the whole drop", cut.path, "The drop was too long", "");
  // Added by hand after planning, so foundInFolders stays 1 and the refusal alone has to keep
  // .flac out of the question.
  plan.entries.push_back(cut);

  const std::string question = QuestionText(plan, "");
  EXPECT_THAT(question, HasSubstr("found 1 .mp3 files in the folder dropped:"));
  EXPECT_THAT(question, Not(HasSubstr("FLAC")));
}

TEST(PlanMessage, CarriesAnyTextBackExactly) {
  DropPlan plan;
  // A character of three UTF-8 bytes, and a text whose length takes five digits to write.
  plan.folders = {"C:\\Musik \xe6\x9b\xb2", std::string(40000, 'x')};
  plan.foundInFolders = 7;
  plan.quality = *Mp3QualityNamed("V0");
  // A WAV of 5 GB, and a size of the most digits a message carries.
  plan.entries.push_back({"C:\\a 12:3.wav", true, std::nullopt, 5'000'000'000ull});
  plan.entries.push_back({"C:\\n.txt", false,
                          RunFailure("convert this kind of file", "C:\\n.txt", "12:why", ""),
                          9'999'999'999'999'999'999ull});

  const std::optional<DropPlan> back = DecodePlan(EncodePlan(plan));

  ASSERT_TRUE(back);
  EXPECT_EQ(back->folders, plan.folders);
  EXPECT_EQ(back->foundInFolders, 7u);
  // The options belong to the quality named "V0", so the quality must arrive whole and not fall
  // back to the default.
  EXPECT_EQ(back->quality.options, "-h -V 0 -S");
  ASSERT_EQ(back->entries.size(), 2u);
  EXPECT_EQ(back->entries[0].path, "C:\\a 12:3.wav");
  EXPECT_TRUE(back->entries[0].inFolder);
  EXPECT_FALSE(back->entries[0].refusal);
  EXPECT_EQ(back->entries[0].bytes, 5'000'000'000ull);
  ASSERT_TRUE(back->entries[1].refusal);
  EXPECT_EQ(back->entries[1].refusal->reason, "12:why");
  EXPECT_EQ(back->entries[1].refusal->kept, "");
  EXPECT_EQ(back->entries[1].bytes, 9'999'999'999'999'999'999ull);
}

TEST(PlanMessage, CarriesWhereTheConvertedFilesGoAndThatTheOriginalsStay) {
  DropPlan plan;
  plan.keep = true;
  plan.resultsFolder = "D:\\MP3 for the car";
  plan.entries.push_back({"C:\\Lib\\A\\1.flac", true, std::nullopt, 10});
  // Only the first entry gets a folder of its own, so the check of the second shows that the value
  // does not carry over from one entry to the next.
  plan.entries.back().resultFolder = "D:\\MP3 for the car\\Lib\\A\\";
  plan.entries.push_back({"C:\\x\\2.wav", false, std::nullopt, 10});

  const std::optional<DropPlan> back = DecodePlan(EncodePlan(plan));

  ASSERT_TRUE(back);
  EXPECT_TRUE(back->keep);
  EXPECT_EQ(back->resultsFolder, "D:\\MP3 for the car");
  ASSERT_EQ(back->entries.size(), 2u);
  EXPECT_EQ(back->entries[0].resultFolder, "D:\\MP3 for the car\\Lib\\A\\");
  EXPECT_EQ(back->entries[1].resultFolder, "");

  // The second round trip shows that the opposite values arrive too, and that `keep` is not simply
  // read as true.
  plan.keep = false;
  plan.resultsFolder.clear();
  const std::optional<DropPlan> beside = DecodePlan(EncodePlan(plan));
  ASSERT_TRUE(beside);
  EXPECT_FALSE(beside->keep);
  EXPECT_EQ(beside->resultsFolder, "");
}

// A start of the version before, whose drop says nothing of the originals,
// converts its drop itself.
TEST(PlanMessage, AMessageOfTheFormatBeforeIsNotAPlan) {
  const std::string now = EncodePlan(DropPlan{{{"C:\\a.wav", false, std::nullopt}}, {}, 0});
  std::string before = now;
  // Both tags have six characters, so the rest of the message stays where it was.
  before.replace(before.find("drop 5"), 6, "drop 4");
  // Takes the first "1:0" in the message, a field of length 1 with the text "0". This relies on no
  // earlier field reading the same.
  const std::size_t keep = before.find("1:0");
  ASSERT_NE(keep, std::string::npos);
  before.erase(keep, 3 + 2); // the keep field, and the empty results folder's "0:"
  // The unaltered message must decode, or the refusal of the altered one would prove nothing.
  EXPECT_TRUE(DecodePlan(now));
  EXPECT_FALSE(DecodePlan(before));
}

TEST(PlanMessage, AnythingElseIsNotAPlan) {
  const std::string whole =
      EncodePlan(DropPlan{{{"C:\\\xe6\x9b\xb2.wav", false, std::nullopt}}, {}, 0});
  std::string unknownQuality = whole;
  const std::size_t quality = unknownQuality.find("2:96");
  ASSERT_NE(quality, std::string::npos);
  // The new field states its own length correctly, so only the unknown name can make the message
  // fail.
  unknownQuality.replace(quality, 4, "3:V10");
  // A field of the right length whose text is not UTF-8.
  std::string notText = whole;
  const std::size_t character = notText.find("\xe6");
  ASSERT_NE(character, std::string::npos);
  // The byte 0xff never occurs in UTF-8. One byte replaces another, so the field's length still
  // fits.
  notText[character] = '\xff';
  // Besides the two altered messages: nothing at all, text without the format, a message one byte
  // short, one with a field too many, and a length too large for 64 bits.
  for (const std::string &other :
       {std::string(), std::string("hello"), whole.substr(0, whole.size() - 1), whole + "5:extra",
        std::string("99999999999999999999:x"), unknownQuality, notText})
    EXPECT_FALSE(DecodePlan(other)) << other.size();
}

TEST(PlanMessage, ANameThatIsNotUtf8GoesAsAnEmptyField) {
  const std::optional<DropPlan> back =
      DecodePlan(EncodePlan(DropPlan{{{"C:\\\xff.wav", false, std::nullopt}}, {}, 0}));

  ASSERT_TRUE(back);
  // The entry is kept although its path is lost: replies name entries by their index, so dropping
  // one would shift those after it.
  ASSERT_EQ(back->entries.size(), 1u);
  EXPECT_EQ(back->entries[0].path, "");
}

} // namespace
