// The options a drop may begin with, and the command line each gives.
#include "run/DropOptions.h"
#include "FakeSystem.h"
#include "conversion/Conversions.h"
#include "conversion/ProgramPlace.h"
#include "run/DropPlan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Pins how a drop's leading options are read and what they lead to, with the disk faked where a
// folder has to be looked at. ReadDropOptions takes the items in order, reads options until the
// first file, and hands back either a filled DropOptions or one whose wrong holds the text of a
// refusal. The quality cases go one step further and build the encoder's command line from the
// result, comparing it as text without running anything. The cases for folders depend on the
// shared fake system, so it is reset before each of them. A folder that is asked for goes through
// a second step, WithFolderPicked, which completes the options first read.
const ProgramPlace kUsers{kUsersEncoder, kUsersEncoder};

using testing::ElementsAre;
using testing::HasSubstr;

// What a WAV dropped with the options is encoded with.
std::string EncodingOf(const DropOptions &options) {
  // ConversionFor gives something that may be empty and is dereferenced unchecked here, so this
  // helper relies on "wav" having a conversion. The paths are fixed, which leaves the quality as
  // the one part of the line that varies between cases.
  return EncoderCommandLine(kUsers, *ConversionFor("wav", options.quality), "C:\\Music\\take1.wav",
                            "C:\\take1.mp3");
}

// One row of the quality table: the options come before a single WAV file, and an empty list
// stands for a plain drop.
struct QualityCase {
  const char *name;
  std::vector<std::string> options;
  const char *lameOptions; // between the encoder's name and the files
};
// GoogleTest finds PrintTo by the argument's namespace, so it has to stay beside the struct.
// Without it a failing case would be shown as the raw bytes of the struct rather than by its name.
void PrintTo(const QualityCase &c, std::ostream *os) {
  *os << c.name;
}

class Quality : public testing::TestWithParam<QualityCase> {};

// The whole command line is compared, not a part of it, so an extra switch, a changed order or a
// lost quote fails the case. For V2 the text between the program and the quoted paths must be
// exactly "-h -V 2 -S".
TEST_P(Quality, GivesItsOneExactCommandLine) {
  std::vector<std::string> items = GetParam().options;
  items.push_back("C:\\Music\\take1.wav");

  const DropOptions options = ReadDropOptions(items);

  // The message is evaluated only when the assertion fails, which is when wrong holds a text, so
  // the dereference never meets an empty optional.
  ASSERT_FALSE(options.wrong) << *options.wrong;
  EXPECT_THAT(options.files, ElementsAre("C:\\Music\\take1.wav"));
  EXPECT_EQ(EncodingOf(options), std::string("C:\\lame-3.93\\lame.exe ") + GetParam().lameOptions +
                                     " \"C:\\Music\\take1.wav\" \"C:\\take1.mp3\"");
}

// The first two rows expect the same line, which fixes 96 as the quality when none is given. The
// last row mixes the case of both the prefix and the value: "/MP3:v2" must give what "/mp3:V2"
// gives.
INSTANTIATE_TEST_SUITE_P(
    Options, Quality,
    testing::Values(
        QualityCase{"None", {}, "-h -b 96 -S"}, QualityCase{"Cbr96", {"/mp3:96"}, "-h -b 96 -S"},
        QualityCase{"Cbr128", {"/mp3:128"}, "-h -b 128 -S"},
        QualityCase{"Cbr160", {"/mp3:160"}, "-h -b 160 -S"},
        QualityCase{"Cbr192", {"/mp3:192"}, "-h -b 192 -S"},
        QualityCase{"Cbr256", {"/mp3:256"}, "-h -b 256 -S"},
        QualityCase{"Cbr320", {"/mp3:320"}, "-h -b 320 -S"},
        QualityCase{"V0", {"/mp3:V0"}, "-h -V 0 -S"}, QualityCase{"V1", {"/mp3:V1"}, "-h -V 1 -S"},
        QualityCase{"V2", {"/mp3:V2"}, "-h -V 2 -S"}, QualityCase{"V3", {"/mp3:V3"}, "-h -V 3 -S"},
        QualityCase{"V4", {"/mp3:V4"}, "-h -V 4 -S"}, QualityCase{"V5", {"/mp3:V5"}, "-h -V 5 -S"},
        QualityCase{"V6", {"/mp3:V6"}, "-h -V 6 -S"}, QualityCase{"V7", {"/mp3:V7"}, "-h -V 7 -S"},
        QualityCase{"V8", {"/mp3:V8"}, "-h -V 8 -S"}, QualityCase{"V9", {"/mp3:V9"}, "-h -V 9 -S"},
        QualityCase{"AnyCase", {"/MP3:v2"}, "-h -V 2 -S"}),
    [](const testing::TestParamInfo<QualityCase> &info) { return info.param.name; });

// V0 is read and passed on, yet the decoding line still says "-b 96": the conversion of an MP3
// must not take the chosen quality into its switches. TEST runs on the plain GoogleTest base, not
// on the class Quality above, so there is no parameter here.
TEST(Quality, DecodingIsTheSameWhateverTheOption) {
  const DropOptions options = ReadDropOptions({"/mp3:V0", "C:\\Music\\song.mp3"});
  EXPECT_EQ(
      EncoderCommandLine(kUsers, *ConversionFor("mp3", options.quality), "C:\\Music\\song.mp3",
                         "C:\\song.wav"),
      "C:\\lame-3.93\\lame.exe --decode -h -b 96 -S \"C:\\Music\\song.mp3\" \"C:\\song.wav\"");
}

// Reading stops at C:\a.wav. The later "/mp3:320" therefore neither replaces V2 nor counts as a
// second quality, and "/bitrate", which is refused when it comes first, passes through as a file.
TEST(Quality, FromTheFirstFileOnEveryItemIsAFile) {
  const DropOptions options = ReadDropOptions({"/mp3:V2", "C:\\a.wav", "/mp3:320", "/bitrate"});
  ASSERT_FALSE(options.wrong);
  EXPECT_EQ(options.quality.name, "V2");
  EXPECT_THAT(options.files, ElementsAre("C:\\a.wav", "/mp3:320", "/bitrate"));
}

// One row of options that must be refused, with the one among them that the text has to name.
struct RefusedCase {
  const char *name;
  std::vector<std::string> options;
  const char *named; // what the box names
};
void PrintTo(const RefusedCase &c, std::ostream *os) {
  *os << c.name;
}

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, NamesTheOptionListsWhatIsKnownAndChangesNothing) {
  std::vector<std::string> items = GetParam().options;
  // A good file follows the options, so the refusal can come only from the options themselves.
  items.push_back("C:\\Music\\take1.wav");

  const DropOptions options = ReadDropOptions(items);

  ASSERT_TRUE(options.wrong);
  // The ": " before and the line end after pin the option whole. Without the line end, a text
  // naming "/mp3:V10" would also satisfy a case that expects "/mp3:V1".
  EXPECT_THAT(*options.wrong, HasSubstr(std::string(": ") + GetParam().named + "\r\n"));
  EXPECT_THAT(*options.wrong, HasSubstr("96, 128, 160, 192, 256, 320, V0, V1, V2, V3, V4, V5, V6, "
                                        "V7, V8, V9"));
  EXPECT_THAT(*options.wrong, HasSubstr("Nothing was changed."));
}

// A disk with a drive D: that holds a file, and no drive Q:.
class WithDisk {
protected:
  // A constructor does the work because this class is not a GoogleTest fixture itself, only mixed
  // into two of them. The reset comes first: the fake is shared by the tests, and resetting later
  // would wipe what is put here.
  WithDisk() {
    fake::Reset();
    fake::PutFile("D:\\song.mp3", "");
    fake::PutFolder("D:\\MP3 for the car");
  }
};

// One row of a drop given as raw argument text, so that quoting is tested along with the options.
// An empty resultsFolder means no folder was given.
struct PlaceCase {
  const char *name;
  const char *argumentText; // after the program's name, as Windows passes it
  bool keep;
  const char *resultsFolder;
  const char *quality;
};
void PrintTo(const PlaceCase &c, std::ostream *os) {
  *os << c.name;
}

// WithDisk is the first base, so its disk is in place before the test body runs.
class Places : public WithDisk, public testing::TestWithParam<PlaceCase> {};

// The text is split by DroppedItems and then read by ReadDropOptions, as a chain. Both "/to:D:\MP3
// for the car" quoted whole and /to: with only the folder quoted must arrive as the same single
// item, spaces kept.
TEST_P(Places, AreReadInAnyOrderBeforeTheFiles) {
  const DropOptions options = ReadDropOptions(DroppedItems(GetParam().argumentText));

  ASSERT_FALSE(options.wrong) << *options.wrong;
  // Rows with /to and no /keep expect true here as well: giving a results folder implies keeping
  // the originals.
  EXPECT_EQ(options.keep, GetParam().keep);
  EXPECT_EQ(options.resultsFolder, GetParam().resultsFolder);
  EXPECT_EQ(options.quality.name, GetParam().quality);
  EXPECT_THAT(options.files, ElementsAre("C:\\Music\\take 1.wav"));
}

// A folder that does not exist yet, D:\New\Car, is accepted as long as its drive is there. The
// last two rows hold the same three options in different orders and must end in the same result.
INSTANTIATE_TEST_SUITE_P(
    Options, Places,
    testing::Values(
        PlaceCase{"None", "\"C:\\Music\\take 1.wav\"", false, "", "96"},
        PlaceCase{"Keep", "/keep \"C:\\Music\\take 1.wav\"", true, "", "96"},
        PlaceCase{"KeepInAnyCase", "/KEEP \"C:\\Music\\take 1.wav\"", true, "", "96"},
        PlaceCase{"ToQuotedWhole", "\"/to:D:\\MP3 for the car\" \"C:\\Music\\take 1.wav\"", true,
                  "D:\\MP3 for the car", "96"},
        PlaceCase{"ToWithTheFolderQuoted", "/to:\"D:\\MP3 for the car\" \"C:\\Music\\take 1.wav\"",
                  true, "D:\\MP3 for the car", "96"},
        PlaceCase{"ToAFolderNotThereYet", "/to:D:\\New\\Car \"C:\\Music\\take 1.wav\"", true,
                  "D:\\New\\Car", "96"},
        PlaceCase{"ToWithALastBackslash", "/to:D:\\New\\ \"C:\\Music\\take 1.wav\"", true,
                  "D:\\New", "96"},
        PlaceCase{"ToADrive", "/to:D:\\ \"C:\\Music\\take 1.wav\"", true, "D:\\", "96"},
        PlaceCase{"ToInAnyCase", "/TO:D:\\New \"C:\\Music\\take 1.wav\"", true, "D:\\New", "96"},
        PlaceCase{"QualityThenKeep", "/mp3:V2 /keep \"C:\\Music\\take 1.wav\"", true, "", "V2"},
        PlaceCase{"KeepThenQuality", "/keep /mp3:V2 \"C:\\Music\\take 1.wav\"", true, "", "V2"},
        PlaceCase{"AllThree",
                  "/keep /to:\"D:\\MP3 for the car\" /mp3:320 \"C:\\Music\\take 1.wav\"", true,
                  "D:\\MP3 for the car", "320"},
        PlaceCase{"AllThreeTheOtherWay",
                  "/mp3:320 \"/to:D:\\MP3 for the car\" /keep \"C:\\Music\\take 1.wav\"", true,
                  "D:\\MP3 for the car", "320"}),
    [](const testing::TestParamInfo<PlaceCase> &info) { return info.param.name; });

// The second "/keep" would be refused as a repeat if it were still read as an option, and
// "/to:D:\x" would set a folder. After the first file both are plain items.
TEST(Places, FromTheFirstFileOnEveryItemIsAFile) {
  const DropOptions options = ReadDropOptions({"/keep", "C:\\a.wav", "/keep", "/to:D:\\x"});
  ASSERT_FALSE(options.wrong);
  EXPECT_THAT(options.files, ElementsAre("C:\\a.wav", "/keep", "/to:D:\\x"));
}

// One row of a refusal about places or repeats. Unlike RefusedCase it also fixes the reason, since
// the same option can be refused for different ones.
struct RefusedPlaceCase {
  const char *name;
  std::vector<std::string> options;
  const char *named; // the option the box names
  const char *why;   // and its words of why
};
void PrintTo(const RefusedPlaceCase &c, std::ostream *os) {
  *os << c.name;
}

class RefusedPlace : public WithDisk, public testing::TestWithParam<RefusedPlaceCase> {};

// Each row must give one line of the form "DropConvert", reason, colon, option. For a repeat, the
// option named is the later one: /to:D:\A followed by /to:D:\B names /to:D:\B.
TEST_P(RefusedPlace, NamesTheOptionAndWhyAndChangesNothing) {
  std::vector<std::string> items = GetParam().options;
  items.push_back("C:\\Music\\take1.wav");
  // A copy, not a reference, taken before the options are read; a reference would follow the fake
  // and the comparison at the end could never fail.
  const auto disk = fake::Get().folders;

  const DropOptions options = ReadDropOptions(items);

  ASSERT_TRUE(options.wrong);
  EXPECT_THAT(*options.wrong, HasSubstr(std::string("DropConvert ") + GetParam().why + ": " +
                                        GetParam().named + "\r\n"));
  EXPECT_THAT(*options.wrong, HasSubstr("/keep, the original files stay where they are."));
  EXPECT_THAT(*options.wrong, HasSubstr("Nothing was changed."));
  // Reading the options must not create the results folder, not even for a row such as ToTwice
  // whose first folder is acceptable.
  EXPECT_EQ(fake::Get().folders, disk);
}

INSTANTIATE_TEST_SUITE_P(
    Options, RefusedPlace,
    testing::Values(
        RefusedPlaceCase{
            "KeepTwice", {"/keep", "/mp3:V2", "/keep"}, "/keep", "was given /keep twice"},
        RefusedPlaceCase{"ToTwice",
                         {"/to:D:\\A", "/keep", "/to:D:\\B"},
                         "/to:D:\\B",
                         "was given the folder for the converted files twice"},
        RefusedPlaceCase{"ToTheSameFolderTwice",
                         {"/to:D:\\A", "/to:D:\\A"},
                         "/to:D:\\A",
                         "was given the folder for the converted files twice"},
        RefusedPlaceCase{"QualityTwiceAmongOthers",
                         {"/mp3:V2", "/keep", "/mp3:V2"},
                         "/mp3:V2",
                         "was given the MP3 quality twice"},
        RefusedPlaceCase{
            "ToNothing", {"/to:"}, "/to:", "was given no folder for the converted files"},
        RefusedPlaceCase{"ToARelativeFolder",
                         {"/to:MP3"},
                         "/to:MP3",
                         "was given a folder that is not a whole path, such as D:\\MP3"},
        RefusedPlaceCase{"ToAFolderOfADrivesCurrentFolder",
                         {"/to:D:MP3"},
                         "/to:D:MP3",
                         "was given a folder that is not a whole path, such as D:\\MP3"},
        RefusedPlaceCase{"ToAFolderOfTheCurrentDrive",
                         {"/to:\\MP3"},
                         "/to:\\MP3",
                         "was given a folder that is not a whole path, such as D:\\MP3"},
        RefusedPlaceCase{"ToALetterAndMoreBeforeABackslash",
                         {"/to:ab\\c"},
                         "/to:ab\\c",
                         "was given a folder that is not a whole path, such as D:\\MP3"},
        RefusedPlaceCase{"ToADriveAlone",
                         {"/to:D:"},
                         "/to:D:",
                         "was given a folder that is not a whole path, such as D:\\MP3"},
        RefusedPlaceCase{"ToAFile",
                         {"/to:D:\\song.mp3"},
                         "/to:D:\\song.mp3",
                         "was given a folder for the converted files that is a file"},
        RefusedPlaceCase{"ToADriveThatIsNotThere",
                         {"/to:Q:\\MP3"},
                         "/to:Q:\\MP3",
                         "was given a folder on a drive that is not there"},
        // "/to:D:\MP3\" C:\x.wav: Windows takes the backslash before the
        // quote for a quote, and the file's name for part of the folder's.
        RefusedPlaceCase{"ToAFolderWithAQuote",
                         {"/to:D:\\MP3\" C:\\x.wav"},
                         "/to:D:\\MP3\" C:\\x.wav",
                         "was given a folder whose name holds a quote (a last backslash before "
                         "the closing quote makes one)"},
        RefusedPlaceCase{"AskedAndGiven",
                         {"/to:?", "/to:D:\\A"},
                         "/to:D:\\A",
                         "was given the folder for the converted files twice"},
        RefusedPlaceCase{"GivenAndAsked",
                         {"/to:D:\\A", "/to:?"},
                         "/to:?",
                         "was given the folder for the converted files twice"},
        RefusedPlaceCase{"AskedTwice",
                         {"/to:?", "/to:?"},
                         "/to:?",
                         "was given the folder for the converted files twice"},
        RefusedPlaceCase{"MoreThanTheQuestionMark",
                         {"/to:??"},
                         "/to:??",
                         "was given a folder that is not a whole path, such as D:\\MP3"}),
    [](const testing::TestParamInfo<RefusedPlaceCase> &info) { return info.param.name; });

// "/to:?" sets askForFolder and keep but leaves resultsFolder empty, so the options are not
// complete until a folder has been picked.
TEST(AskedPlace, IsAskedForAndKeepsTheOriginalsAsAFolderGivenDoes) {
  fake::Reset();
  const DropOptions options = ReadDropOptions({"/mp3:V2", "/TO:?", "C:\\Music\\take1.wav"});
  ASSERT_FALSE(options.wrong) << *options.wrong;
  EXPECT_TRUE(options.askForFolder);
  EXPECT_TRUE(options.keep);
  EXPECT_EQ(options.resultsFolder, "");
  EXPECT_EQ(options.quality.name, "V2");
  EXPECT_THAT(options.files, ElementsAre("C:\\Music\\take1.wav"));
  // The known options are listed in the text of a refusal, so a wrong option is used to get at it.
  // The dereference relies on "/bitrate" being refused.
  EXPECT_THAT(*ReadDropOptions({"/bitrate"}).wrong, HasSubstr("/to:? asks for the folder"));
}

// WithFolderPicked returns new options and leaves the ones passed in as they are, which lets both
// picks start from the same asked. A picked folder meets the rules of a typed one: its last
// backslash goes, and a missing drive is refused.
TEST(AskedPlace, TheFolderPickedIsLookedAtAsAFolderGiven) {
  fake::Reset();
  fake::PutFolder("D:\\Car");
  const DropOptions asked = ReadDropOptions({"/to:?", "C:\\a.wav"});

  const DropOptions picked = WithFolderPicked(asked, "D:\\Car\\");
  ASSERT_FALSE(picked.wrong) << *picked.wrong;
  // Cleared once a folder is taken, so the answer no longer says that one has to be asked for.
  EXPECT_FALSE(picked.askForFolder);
  EXPECT_EQ(picked.resultsFolder, "D:\\Car");
  EXPECT_TRUE(picked.keep);

  const DropOptions missing = WithFolderPicked(asked, "Q:\\Car");
  ASSERT_TRUE(missing.wrong);
  // The text shows the pick in the form of an option, /to:Q:\Car, although the user typed only
  // "/to:?".
  EXPECT_THAT(*missing.wrong, HasSubstr("on a drive that is not there: /to:Q:\\Car\r\n"));
  EXPECT_EQ(missing.resultsFolder, "");
}

// The folder itself is there and can be looked at; only the look at the drive's root fails. A
// failed look must count as no drive, not as one that is present.
TEST(RefusedPlace, ADriveThatCannotBeLookedAtIsNotTakenForOneThatIsThere) {
  fake::Reset();
  fake::PutFolder("D:\\MP3");
  fake::Get().failing.insert("look D:\\");
  const DropOptions options = ReadDropOptions({"/to:D:\\MP3", "C:\\a.wav"});
  ASSERT_TRUE(options.wrong);
  EXPECT_THAT(*options.wrong, HasSubstr("on a drive that is not there: /to:D:\\MP3"));
}

// Here the drive answers and the folder does not. Since a folder not there yet is accepted, a
// failed look must be kept apart from finding nothing: it is refused with the system's own reason,
// and resultsFolder stays empty.
TEST(RefusedPlace, AFolderThatCannotBeLookedAtIsNotTaken) {
  fake::Reset();
  fake::PutFolder("D:\\MP3");
  fake::Get().failing.insert("look D:\\MP3");
  const DropOptions options = ReadDropOptions({"/to:D:\\MP3", "C:\\a.wav"});
  ASSERT_TRUE(options.wrong);
  EXPECT_THAT(*options.wrong, HasSubstr("could not look at the folder for the converted files "
                                        "(Access is denied.): /to:D:\\MP3"));
  EXPECT_TRUE(options.resultsFolder.empty());
}

// Options are matched as whole text, not as numbers or beginnings: "096" is not 96, and "/keepall"
// is not "/keep". With two qualities the second is the one named, even though each is good by
// itself.
INSTANTIATE_TEST_SUITE_P(
    Options, Refused,
    testing::Values(RefusedCase{"V10", {"/mp3:V10"}, "/mp3:V10"},
                    RefusedCase{"NoSuchRate", {"/mp3:999"}, "/mp3:999"},
                    RefusedCase{"ARateWithALeadingZero", {"/mp3:096"}, "/mp3:096"},
                    RefusedCase{"NoQuality", {"/mp3:"}, "/mp3:"},
                    RefusedCase{"AnotherOption", {"/bitrate"}, "/bitrate"},
                    RefusedCase{"KeepWithMoreAfterIt", {"/keepall"}, "/keepall"},
                    RefusedCase{"AQualityWithoutItsPrefix", {"/V2"}, "/V2"},
                    RefusedCase{"TwoQualities", {"/mp3:96", "/mp3:V2"}, "/mp3:V2"}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

} // namespace
