// The tags that WMA originals carry into their MP3s: the Content
// Description and the descriptors that mutagen and ffmpeg write, and
// objects made by hand for what they do not write, read into the fields and
// written as ID3v2.3.
#include "tags/AsfTags.h"
#include "AsfBytes.h"
#include "TestAudio.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"
#include "tags/Id3v23.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace asfbytes;
using testaudio::Fixture;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Stops at the fields as read, where Id3Of goes on to the finished tag. Tests that use both can
// tell a fault in reading from one in writing.
RecordingTags Read(const std::string &file) {
  ByteSource bytes = ByteSource::OfText(file);
  return ReadAsfTags(bytes);
}
// The ID3v2.3 tag a WMA's MP3 begins with.
std::string Id3Of(const std::string &file) {
  ByteSource bytes = ByteSource::OfText(file);
  const CarriedTags carried = TagsOfAsf(bytes);
  // A WMA's tags all go in front of the MP3's audio, so every test that calls this also checks
  // that nothing is put behind it.
  EXPECT_TRUE(carried.after.empty());
  return carried.before;
}

// ---- mutagen's names, each the field it stands for.

struct NameCase {
  const char *name;
  Field field;
  const char *expected;
  const char *frame; // the ID3v2.3 frame it is carried as
};
void PrintTo(const NameCase &c, std::ostream *os) {
  *os << c.name;
}

class MutagensNames : public testing::TestWithParam<NameCase> {};

TEST_P(MutagensNames, AreTheirFieldsCarriedAsTheirFrames) {
  const NameCase &c = GetParam();
  EXPECT_EQ(Read(Fixture("tagged.wma"))[c.field], c.expected);
  const std::string tag = Id3Of(Fixture("tagged.wma"));
  // The length is given because the revision byte is zero and would end a plain literal after four
  // characters.
  ASSERT_EQ(tag.substr(0, 5), std::string("ID3\x03\x00", 5));
  // Finds the frame's id anywhere in the tag, so it proves only that such a frame is there; the
  // next check ties the value to the field.
  EXPECT_THAT(tag, HasSubstr(c.frame));
  EXPECT_EQ(Id3v2Fields(tag)[c.field], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MutagensNames,
    testing::Values(NameCase{"Title", Field::Title, "Song \xe6\x9b\xb2", "TIT2"},
                    NameCase{"Copyright", Field::Copyright, "(c) me", "TCOP"},
                    NameCase{"Description", Field::Comment, "take two", "COMM"},
                    NameCase{"AlbumTitle", Field::Album, "Album", "TALB"},
                    NameCase{"AlbumArtist", Field::AlbumArtist, "Various", "TPE2"},
                    // A DWORD.
                    NameCase{"TrackNumber", Field::Track, "3", "TRCK"},
                    NameCase{"PartOfSet", Field::Disc, "1/2", "TPOS"},
                    NameCase{"Year", Field::Date, "2021", "TYER"},
                    NameCase{"Genre", Field::Genre, "Jazz", "TCON"},
                    NameCase{"Composer", Field::Composer, "Writer", "TCOM"},
                    NameCase{"Lyrics", Field::Lyrics, "la la\nla", "USLT"},
                    NameCase{"Writer", Field::Lyricist, "Poet", "TEXT"},
                    // A WORD.
                    NameCase{"BeatsPerMinute", Field::Bpm, "120", "TBPM"}),
    [](const testing::TestParamInfo<NameCase> &info) { return info.param.name; });

TEST(AsfTags, TwoAuthorsAreTwoArtistsAndOtherNamesAreTxxxFrames) {
  const RecordingTags read = Read(Fixture("tagged.wma"));
  EXPECT_THAT(read.values(Field::Artist), ElementsAre("One", "Two"));
  // ASSERT, since Named returns a null pointer for a name that was not read and the next line
  // dereferences it.
  ASSERT_NE(read.Named("WM/Mood"), nullptr);
  EXPECT_THAT(*read.Named("WM/Mood"), ElementsAre("Calm"));
  ASSERT_NE(read.Named("WM/SharedUserRating"), nullptr);
  // The field holds text whatever the type of the descriptor, so a number is compared as its
  // digits.
  EXPECT_THAT(*read.Named("WM/SharedUserRating"), ElementsAre("50"));
  ASSERT_NE(read.Named("MusicBrainz/Album Id"), nullptr);
  const RecordingTags carried = Id3v2Fields(Id3Of(Fixture("tagged.wma")));
  ASSERT_NE(carried.Named("WM/Mood"), nullptr);
  EXPECT_THAT(*carried.Named("WM/Mood"), ElementsAre("Calm"));
  // ID3v2.3 has one artist frame with a slash between names, so the two values come back as one
  // text.
  EXPECT_EQ(carried[Field::Artist], "One/Two");
}

TEST(AsfTags, NotesOfTheFilesEncodingAreNotCarried) {
  const RecordingTags read = Read(Fixture("tagged.wma"));
  // WM/Picture is in the list because a picture belongs in `pictures`, not among the named texts.
  for (const char *note : {"IsVBR", "WM/EncodingTime", "WM/Picture"})
    EXPECT_EQ(read.Named(note), nullptr) << note;
  const RecordingTags ffmpegs = Read(Fixture("ffmpeg-tags.wma"));
  EXPECT_EQ(ffmpegs.Named("WM/EncodingSettings"), nullptr);
}

TEST(AsfTags, MutagensPicturesAreTheirTypesMimeAndDescriptionByteForByte) {
  const std::string file = Fixture("tagged.wma");
  const RecordingTags read = Read(file);
  // The back cover, of a stream, in the Metadata Library of the header
  // extension, which comes first; the front cover in the Extended Content
  // Description.
  ASSERT_EQ(read.pictures.size(), 2u);
  EXPECT_EQ(read.pictures[0].type, 4u);
  EXPECT_EQ(read.pictures[0].description, "Back");
  EXPECT_EQ(read.pictures[1].type, 3u);
  EXPECT_EQ(read.pictures[1].description, "Front");
  for (const Picture &picture : read.pictures) {
    EXPECT_EQ(picture.mime, "image/png");
    EXPECT_EQ(picture.data.size(), 94u); // ffmpeg's 4x4 PNG
    EXPECT_EQ(picture.data.substr(0, 4), "\x89PNG");
    // In the file a picture's data length, four bytes little-endian, stands right before its MIME
    // type. Finding the two together shows that the size read is the size the file states, not one
    // cut to fit.
    EXPECT_NE(file.find(Le(picture.data.size(), 4) + Utf16("image/png")), std::string::npos);
  }
  const std::vector<Picture> carried = Id3v2Pictures(Id3Of(file));
  // Asserted before the loop, which indexes both lists with one counter and would run past the
  // shorter one.
  ASSERT_EQ(carried.size(), 2u);
  for (std::size_t i = 0; i < carried.size(); ++i) {
    EXPECT_EQ(carried[i].type, read.pictures[i].type) << i;
    EXPECT_EQ(carried[i].description, read.pictures[i].description) << i;
    EXPECT_TRUE(carried[i].data == read.pictures[i].data) << "not byte for byte: " << i;
  }
}

// ---- ffmpeg's: its Content Description, and descriptors of the same
// fields again, which are not carried twice.

TEST(AsfTags, FfmpegsAreItsFieldsOnce) {
  const RecordingTags read = Read(Fixture("ffmpeg-tags.wma"));
  EXPECT_EQ(read[Field::Title], "Ff title");
  EXPECT_EQ(read[Field::Artist], "Ff artist");
  EXPECT_EQ(read[Field::Album], "Ff album");
  EXPECT_EQ(read[Field::AlbumArtist], "Ff album artist");
  EXPECT_EQ(read[Field::Date], "2019");
  EXPECT_EQ(read[Field::Genre], "Ambient");
  EXPECT_EQ(read[Field::Track], "4");
  EXPECT_EQ(read[Field::Comment], "Ff note");
  EXPECT_EQ(read[Field::Copyright], "(c) Ff");
  EXPECT_EQ(read[Field::Composer], "Ff composer");
  // A descriptor that was not recognised as a field would turn up here under its own name. The
  // message calls front() on the list, which is fine because GoogleTest evaluates it only when the
  // check fails, that is, when the list is not empty.
  EXPECT_TRUE(read.named().empty()) << read.named().front().name;
  // A TXXX frame would mean that a field was carried a second time under its ffmpeg name.
  EXPECT_THAT(Id3Of(Fixture("ffmpeg-tags.wma")), Not(HasSubstr("TXXX")));
}

// ---- Objects by hand: each value type, WM/Track of older writers, and
// what lies past its object.

std::string Descriptor(const std::string &name, unsigned type, const std::string &value) {
  // Builds one descriptor: name length, name, type, value length, value. Both lengths are in
  // bytes, not characters, and have two bytes each, so a value must stay below 64 KiB.
  const std::string utf16 = Utf16(name);
  return Le(utf16.size(), 2) + utf16 + Le(type, 2) + Le(value.size(), 2) + value;
}
// The count comes first and is always true to the list. `more` goes to Object and makes the object
// claim that many bytes beyond its body.
std::string Extended(const std::vector<std::string> &descriptors, std::uint64_t more = 0) {
  std::string body = Le(descriptors.size(), 2);
  for (const std::string &one : descriptors)
    body += one;
  return Object(kAsfExtendedContentDescription, body, more);
}
// Puts the objects under test behind the properties of an ordinary audio stream, so that they sit
// in a header that is otherwise complete.
std::string Wma(const std::string &objects) {
  File file;
  file.after = StreamProperties(Audio{}) + objects;
  return file.Bytes();
}

struct ValueCase {
  // Unlike the other suites, this one has no naming lambda: the hyphens in these names are not
  // allowed in test names. They appear through PrintTo only, and the tests are numbered.
  const char *name;
  std::string descriptor;
  Field field;
  const char *expected;
};
void PrintTo(const ValueCase &c, std::ostream *os) {
  *os << c.name;
}
class AsfValues : public testing::TestWithParam<ValueCase> {};

TEST_P(AsfValues, AreTheirText) {
  // Wraps the one descriptor in an object and a file, so each case passes through the same path as
  // a real WMA.
  EXPECT_EQ(Read(Wma(Extended({GetParam().descriptor})))[GetParam().field], GetParam().expected);
}

// The numbers are the descriptor types: 0 text, 1 bytes, 2 bool, 3 DWORD, 4 QWORD, 5 WORD. The
// value's width follows the type, and a bool takes four bytes here. WM/Track counts from zero, so
// its 6 is track 7, while WM/TrackNumber is taken as it stands.
INSTANTIATE_TEST_SUITE_P(
    Types, AsfValues,
    testing::Values(
        ValueCase{"text", Descriptor("WM/Genre", 0, Utf16("Folk")), Field::Genre, "Folk"},
        ValueCase{"text-of-track", Descriptor("WM/TrackNumber", 0, Utf16("5/9")), Field::Track,
                  "5/9"},
        ValueCase{"dword", Descriptor("WM/TrackNumber", 3, Le(12, 4)), Field::Track, "12"},
        ValueCase{"qword", Descriptor("WM/BeatsPerMinute", 4, Le(90, 8)), Field::Bpm, "90"},
        ValueCase{"word", Descriptor("WM/BeatsPerMinute", 5, Le(100, 2)), Field::Bpm, "100"},
        ValueCase{"bool", Descriptor("COMPILATION", 2, Le(1, 4)), Field::Compilation, "1"},
        ValueCase{"bytes", Descriptor("WM/Genre", 1, "Folk"), Field::Genre, ""},
        ValueCase{"from-zero", Descriptor("WM/Track", 0, Utf16("6")), Field::Track, "7"},
        ValueCase{"text-past-a-nul",
                  Descriptor("WM/Genre", 0, Utf16("Folk") + std::string("X\0Y\0", 4)), Field::Genre,
                  "Folk"}));

// The old name is put first, so a reader that simply kept the first track it met would give 7 and
// fail.
TEST(AsfTags, WmTrackNumberIsTakenBeforeTheOldTrackFromZero) {
  const RecordingTags read = Read(Wma(Extended(
      {Descriptor("WM/Track", 0, Utf16("6")), Descriptor("WM/TrackNumber", 0, Utf16("2"))})));
  EXPECT_EQ(read[Field::Track], "2");
}

TEST(AsfTags, AnObjectPastItsHeaderIsNotRead) {
  // The Extended Content Description claims more than the header holds.
  const RecordingTags read =
      Read(Wma(Extended({Descriptor("WM/Genre", 0, Utf16("Folk"))}, 1u << 20)));
  EXPECT_TRUE(read.empty());
}

TEST(AsfTags, ADescriptorPastItsObjectEndsTheObjectsReading) {
  std::string cut = Descriptor("WM/Composer", 0, Utf16("Someone"));
  // Takes two UTF-16 units off the end while the descriptor still states the full length, so its
  // value runs 4 bytes past the object. The object's own size is true, and the genre before the
  // cut has to survive.
  cut.resize(cut.size() - 4);
  const RecordingTags read = Read(Wma(Extended({Descriptor("WM/Genre", 0, Utf16("Folk")), cut})));
  EXPECT_EQ(read[Field::Genre], "Folk");
  EXPECT_EQ(read[Field::Composer], "");
}

TEST(AsfTags, APictureWhoseDataRunsPastItsValueIsLeftOut) {
  const std::string png = "\x89PNG" + std::string(20, 'p');
  // The value's layout is a type byte, the data's length in four bytes, the MIME type, the
  // description and then the data, here 24 bytes.
  const std::string whole =
      std::string(1, '\x03') + Le(png.size(), 4) + Utf16("image/png") + Utf16("") + png;
  // The same bytes, but stating 25 where 24 are left.
  const std::string longer =
      std::string(1, '\x03') + Le(png.size() + 1, 4) + Utf16("image/png") + Utf16("") + png;
  // Shows that the layout made by hand is readable, so the second check can fail the picture only
  // for its length.
  EXPECT_EQ(Read(Wma(Extended({Descriptor("WM/Picture", 1, whole)}))).pictures.size(), 1u);
  EXPECT_TRUE(Read(Wma(Extended({Descriptor("WM/Picture", 1, longer)}))).pictures.empty());
}

TEST(AsfTags, TheMetadataLibraryInTheHeaderExtensionIsRead) {
  const std::string name = Utf16("WM/Composer"), value = Utf16("Later");
  // One record, laid out unlike a descriptor of the Extended Content Description: two more numbers
  // lead it, the value's length has four bytes instead of two, and the name comes after all the
  // numbers, right before the value.
  const std::string library =
      Object(kAsfMetadataLibrary, Le(1, 2) + Le(0, 2) + Le(0, 2) + Le(name.size(), 2) + Le(0, 2) +
                                      Le(value.size(), 4) + name + value);
  EXPECT_EQ(Read(Wma(HeaderExtension(library)))[Field::Composer], "Later");
}

TEST(AsfTags, SortNamesAreTheTextFramesPlayersRead) {
  const RecordingTags read =
      Read(Wma(Extended({Descriptor("WM/ArtistSortOrder", 0, Utf16("Band, The")),
                         Descriptor("WM/AlbumSortOrder", 0, Utf16("Album, The")),
                         Descriptor("WM/TitleSortOrder", 0, Utf16("Song, The")),
                         Descriptor("WM/AlbumArtistSortOrder", 0, Utf16("Various, The")),
                         Descriptor("WM/ComposerSortOrder", 0, Utf16("Writer, The"))})));
  // Written straight from the fields read, without TagsOfAsf, then read back to see what a player
  // would find.
  const std::string tag = MakeId3v23(read);
  const RecordingTags carried = Id3v2Fields(tag);
  const std::pair<const char *, const char *> frames[] = {{"TSOP", "Band, The"},
                                                          {"TSOA", "Album, The"},
                                                          {"TSOT", "Song, The"},
                                                          {"TSO2", "Various, The"},
                                                          {"TSOC", "Writer, The"}};
  for (const auto &frame : frames) {
    const std::string id = frame.first;
    EXPECT_THAT(tag, HasSubstr(id));
    // The sort names are looked up by frame id among the text frames, as the tag is read back
    // without a Field for them.
    const auto found = std::find_if(carried.textFrames().begin(), carried.textFrames().end(),
                                    [&](const NamedField &f) { return f.name == id; });
    // Guards the dereference of `found` on the next line.
    ASSERT_NE(found, carried.textFrames().end()) << id;
    EXPECT_THAT(found->values, ElementsAre(frame.second)) << id;
  }
  // None of the five may also be kept under its WM/ name, or it would be carried twice.
  EXPECT_TRUE(read.named().empty());
}

TEST(AsfTags, TheLoudnessWindowsMediasEncoderMeasuredIsNotCarried) {
  const RecordingTags read =
      Read(Wma(Extended({Descriptor("WM/WMADRCPeakReference", 3, Le(30381, 4)),
                         Descriptor("WM/WMADRCAverageReference", 3, Le(4653, 4)),
                         Descriptor("WM/Mood", 0, Utf16("Calm"))})));
  EXPECT_EQ(read.Named("WM/WMADRCPeakReference"), nullptr);
  EXPECT_EQ(read.Named("WM/WMADRCAverageReference"), nullptr);
  // The control: WM/Mood stands last in the same object, so finding it proves that the two
  // loudness values were passed over by name and that reading did not stop at them.
  EXPECT_NE(read.Named("WM/Mood"), nullptr);
}

TEST(AsfTags, ATextFileHasNone) {
  // Read gets only bytes, never the file's name, so it is the content that has to show that this
  // is no WMA.
  EXPECT_TRUE(Read(Fixture("text.wma")).empty());
  EXPECT_EQ(Id3Of(Fixture("text.wma")), "");
}

} // namespace
