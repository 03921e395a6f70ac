// The tags that M4A originals carry into their MP3s: the iTunes items that
// mutagen and ffmpeg write, and boxes made by hand for what they do not
// write, read into the fields and written as ID3v2.3.
#include "tags/Mp4Tags.h"
#include "TestAudio.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::Be32;
using testaudio::Fixture;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// ---- Boxes, byte by byte.

std::string Box(const std::string &type, const std::string &body) {
  // The size is big-endian and counts its own eight bytes of header, so an empty "free" box is 00
  // 00 00 08 and the type. The type must be four bytes long, or the sizes around it no longer fit.
  return Be32(8 + body.size()) + type + body;
}
// A data box of that type indicator.
std::string Data(std::uint32_t type, const std::string &bytes) {
  // The value follows eight bytes, the type indicator and a locale of zero, so a data box is 16
  // bytes longer than its value: "Album" makes one of 21 bytes.
  return Box("data", Be32(type) + Be32(0) + bytes);
}
// Type 1 says UTF-8, but the bytes go in unchecked, which lets a case below put Latin-1 under that
// type.
std::string Text(const std::string &atom, const std::string &text) {
  return Box(atom, Data(1, text));
}
// The mean and the name are plain text and get four zero bytes of version and flags here. The data
// must come as a finished data box, since it is appended as it is.
std::string Freeform(const std::string &mean, const std::string &name, const std::string &data) {
  return Box("----", Box("mean", Be32(0) + mean) + Box("name", Be32(0) + name) + data);
}
// High byte first: 18 gives 00 12. A number above 65535 would lose its upper bits.
std::string Be16(unsigned n) {
  return std::string{static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
}
// trkn's and disk's data.
std::string Pair(unsigned number, unsigned total) {
  // Eight bytes, with the number in the second pair and the total in the third: Pair(5, 0) is 00
  // 00 00 05 00 00 00 00. A total of zero means that none is known.
  return Data(0, Be16(0) + Be16(number) + Be16(total) + Be16(0));
}
// The major brand, a minor version of zero, then the three compatible brands, each of four bytes.
const std::string kFtyp = Box("ftyp", "M4A " + Be32(0) + "M4A mp42isom");
// Version and flags, a zero field, the handler type "mdir" and "appl" within the reserved bytes.
// The last of the nine zeros is the empty name.
const std::string kHdlr = Box("hdlr", Be32(0) + Be32(0) + "mdirappl" + std::string(9, '\0'));
// The items' ilst in a meta (a full box) in moov/udta, as iTunes writes it.
std::string Moov(const std::string &items) {
  // The zeroed mvhd is only a neighbour that a reader has to step over to reach udta. The Be32(0)
  // before the handler is the version and flags that make meta a full box.
  return Box("moov", Box("mvhd", std::string(100, '\0')) +
                         Box("udta", Box("meta", Be32(0) + kHdlr + Box("ilst", items))));
}
// The mdat holds 16 bytes of filler, no audio, so such a file suits a reader of tags but no
// decoder.
std::string M4a(const std::string &items) {
  return kFtyp + Moov(items) + Box("mdat", std::string(16, '\x5A'));
}

// Fixtures and hand-made boxes both come through here as bytes in memory, so a broken box needs no
// file on disk.
RecordingTags Read(const std::string &file) {
  ByteSource bytes = ByteSource::OfText(file);
  return ReadMp4Tags(bytes);
}
// The ID3v2.3 tag an M4A's MP3 begins with.
std::string Id3Of(const std::string &file) {
  // Everything has to go before the audio, so a tail is a failure. EXPECT notes it and still
  // returns the tag for the caller's own checks; ASSERT would not compile in a function that
  // returns a value.
  ByteSource bytes = ByteSource::OfText(file);
  const CarriedTags carried = TagsOfMp4(bytes);
  EXPECT_TRUE(carried.after.empty());
  return carried.before;
}

// Only the signatures are real. The filler and the length differ from image to image (64, 48 and
// 52 bytes), so a mix-up or a cut shows when the bytes are compared.
const std::string kJpeg = "\xFF\xD8\xFF\xE0" + std::string(60, '\x22');
const std::string kPng = "\x89PNG\r\n\x1a\n" + std::string(40, '\x11');
const std::string kBmp = "BM" + std::string(50, '\x33');

// ---- mutagen's items, each the field it stands for.

struct AtomCase {
  // Used only to name the case. Test names take letters, digits and underscores, so the © that
  // begins many of these atoms is left off: "nam" stands for ©nam.
  const char *atom;
  Field field;
  // UTF-8, and the same text is expected from the M4A and from the ID3v2.3 tag made of it.
  const char *expected;
  const char *frame; // the ID3v2.3 frame it is carried as
};
// GoogleTest finds this by the type's namespace. Without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const AtomCase &c, std::ostream *os) {
  *os << c.atom;
}

// Each atom runs through both tests below: the first reads the M4A alone, the second goes on
// through the ID3v2.3 tag. If only the second fails, the fault lies in the writing or in the
// reading back.
class MutagensAtoms : public testing::TestWithParam<AtomCase> {};

// Half the way only, from the item to the field, with no ID3v2 involved.
TEST_P(MutagensAtoms, AreTheirFields) {
  EXPECT_EQ(Read(Fixture("tagged-aac.m4a"))[GetParam().field], GetParam().expected);
}

TEST_P(MutagensAtoms, AreCarriedAsTheFramesOfTheirFields) {
  const std::string tag = Id3Of(Fixture("tagged-aac.m4a"));
  // Version 3, revision 0. The length of 5 is needed because the literal holds a zero, at which a
  // string made without it would stop after four bytes.
  ASSERT_EQ(tag.substr(0, 5), std::string("ID3\x03\x00", 5));
  // The frame's name alone would not prove its value, and the value read back would not prove
  // which frame held it, so both are checked.
  EXPECT_THAT(tag, HasSubstr(GetParam().frame));
  EXPECT_EQ(Id3v2Fields(tag)[GetParam().field], GetParam().expected);
}

// The title's 曲 is outside Latin-1, so its frame must be written in a Unicode encoding to come
// back whole. ID3v2.3 splits a full date into TYER for the year and TDAT for day and month;
// finding TDAT and reading back 2021-05-01 shows that both parts were written and joined again.
INSTANTIATE_TEST_SUITE_P(Fields, MutagensAtoms,
                         testing::Values(AtomCase{"nam", Field::Title, "Song \xe6\x9b\xb2", "TIT2"},
                                         AtomCase{"ART", Field::Artist, "Band", "TPE1"},
                                         AtomCase{"aART", Field::AlbumArtist, "Various", "TPE2"},
                                         AtomCase{"alb", Field::Album, "Album", "TALB"},
                                         AtomCase{"trkn", Field::Track, "3/12", "TRCK"},
                                         AtomCase{"disk", Field::Disc, "1/2", "TPOS"},
                                         AtomCase{"day", Field::Date, "2021-05-01", "TDAT"},
                                         AtomCase{"gen", Field::Genre, "Jazz", "TCON"},
                                         AtomCase{"wrt", Field::Composer, "Writer", "TCOM"},
                                         AtomCase{"cmt", Field::Comment, "take two", "COMM"},
                                         AtomCase{"lyr", Field::Lyrics, "la la\nla", "USLT"},
                                         AtomCase{"cpil", Field::Compilation, "1", "TCMP"},
                                         AtomCase{"tmpo", Field::Bpm, "120", "TBPM"},
                                         AtomCase{"grp", Field::Grouping, "Set one", "TIT1"},
                                         AtomCase{"cprt", Field::Copyright, "(c) me", "TCOP"},
                                         AtomCase{"too", Field::Software, "Tagger 1.0", "TSSE"},
                                         AtomCase{"LYRICIST", Field::Lyricist, "Poet", "TEXT"}),
                         [](const testing::TestParamInfo<AtomCase> &info) {
                           // The name has to be unique within the suite, so two rows may not share
                           // an atom's name.
                           return info.param.atom;
                         });

// Serves two suites that look the name up in different places: SortAtoms among textFrames(),
// NamedAtoms through Named().
struct NamedCase {
  const char *atom;
  const char *name; // the named field, or the text frame
  const char *expected;
};
void PrintTo(const NamedCase &c, std::ostream *os) {
  *os << c.atom;
}

// The sort names, as the ID3v2.3 text frames iTunes writes them into.
class SortAtoms : public testing::TestWithParam<NamedCase> {};

// The same expectation is put to the tags read from the M4A and to those read back from the
// ID3v2.3 tag, so a name lost on either side is told apart by the message.
TEST_P(SortAtoms, AreTheTextFramesItunesWrites) {
  const RecordingTags read = Read(Fixture("tagged-aac.m4a"));
  const RecordingTags carried = Id3v2Fields(Id3Of(Fixture("tagged-aac.m4a")));
  for (const RecordingTags *tags : {&read, &carried}) {
    const auto &frames = tags->textFrames();
    // Sort names are kept as text frames, apart from the named fields: this fixture has five of
    // them, yet named() is expected to hold just three entries in a later test.
    const auto frame = std::find_if(frames.begin(), frames.end(),
                                    [](const NamedField &f) { return f.name == GetParam().name; });
    // Must be an ASSERT, as the next check goes through the iterator and would otherwise use the
    // end.
    ASSERT_NE(frame, frames.end()) << (tags == &read ? "read" : "carried");
    EXPECT_THAT(frame->values, ElementsAre(GetParam().expected));
  }
}

// ID3v2.3 itself defines none of these frames: TSOT, TSOP and TSOA are from ID3v2.4, TSO2 and TSOC
// are iTunes' own.
INSTANTIATE_TEST_SUITE_P(Sorts, SortAtoms,
                         testing::Values(NamedCase{"sonm", "TSOT", "Song, The"},
                                         NamedCase{"soar", "TSOP", "Band, The"},
                                         NamedCase{"soaa", "TSO2", "Various, The"},
                                         NamedCase{"soal", "TSOA", "Album, The"},
                                         NamedCase{"soco", "TSOC", "Writer, The"}),
                         [](const testing::TestParamInfo<NamedCase> &info) {
                           return info.param.atom;
                         });

// Freeform items and atoms of text of no field, by their names: TXXX frames.
class NamedAtoms : public testing::TestWithParam<NamedCase> {};

// Named() gives a null pointer for a name that is absent, so it is asserted before the values are
// looked at. The values belong to one of the two local RecordingTags, which live to the end of the
// test.
TEST_P(NamedAtoms, AreNamedFieldsAndTxxxFrames) {
  const RecordingTags read = Read(Fixture("tagged-aac.m4a"));
  const RecordingTags carried = Id3v2Fields(Id3Of(Fixture("tagged-aac.m4a")));
  for (const RecordingTags *tags : {&read, &carried}) {
    const std::vector<std::string> *values = tags->Named(GetParam().name);
    ASSERT_NE(values, nullptr) << (tags == &read ? "read" : "carried");
    EXPECT_THAT(*values, ElementsAre(GetParam().expected));
  }
}

// The atom ©mvn begins with the single byte A9, while the field's name is UTF-8 and so begins with
// C2 A9. A freeform item is known by its name without its mean.
INSTANTIATE_TEST_SUITE_P(
    Named, NamedAtoms,
    testing::Values(NamedCase{"ReplayGain", "REPLAYGAIN_TRACK_GAIN", "-6.50 dB"},
                    NamedCase{"MusicBrainz", "MusicBrainz Album Id",
                              "1f0e2a3b-0000-4000-8000-000000000001"},
                    NamedCase{"mvn", "\xc2\xa9mvn", "First movement"}),
    [](const testing::TestParamInfo<NamedCase> &info) { return info.param.atom; });

// iTunSMPB tells the delay and length of the AAC it came with and iTunNORM its loudness, which
// need not hold for audio encoded anew. The count of named fields catches any other atom that
// slips through under its own name.
TEST(Mp4Tags, ItunesNotesOfTheOriginalsAudioAndAtomsOfNumbersOnlyAreNotCarried) {
  const RecordingTags read = Read(Fixture("tagged-aac.m4a"));
  EXPECT_EQ(read.Named("iTunSMPB"), nullptr);
  EXPECT_EQ(read.Named("iTunNORM"), nullptr);
  EXPECT_EQ(read.Named("stik"), nullptr);
  // All that is kept by name: ReplayGain, MusicBrainz and ©mvn.
  EXPECT_EQ(read.named().size(), 3u);
  const std::string tag = Id3Of(Fixture("tagged-aac.m4a"));
  EXPECT_THAT(tag, Not(HasSubstr("iTun")));
  EXPECT_THAT(tag, Not(HasSubstr("00000840")));
}

// Compared in three steps: with the sizes and types expected, with the bytes in the M4A, and with
// the pictures read back from the ID3v2.3 tag.
TEST(Mp4Tags, MutagensCoversAreFrontCoversByteForByte) {
  const std::string file = Fixture("tagged-aac.m4a");
  const RecordingTags read = Read(file);
  ASSERT_EQ(read.pictures.size(), 2u);
  EXPECT_EQ(read.pictures[0].mime, "image/jpeg");
  EXPECT_EQ(read.pictures[0].data.size(), 225u); // ffmpeg's 8x8 JPEG
  EXPECT_EQ(read.pictures[1].mime, "image/png");
  EXPECT_EQ(read.pictures[1].data.size(), 94u); // ffmpeg's 4x4 PNG
  for (const Picture &picture : read.pictures) {
    EXPECT_EQ(picture.type, 3u);
    // A data box is its value and 16 bytes more, so the picture of 225 bytes must have a box of
    // 241. This catches a picture cut short, which would still be found in the file by the next
    // check.
    EXPECT_NE(file.find(Be32(picture.data.size() + 16) + "data"), std::string::npos);
    EXPECT_NE(file.find(picture.data), std::string::npos);
  }
  const std::vector<Picture> carried = Id3v2Pictures(Id3Of(file));
  // Both lists are asserted to hold two pictures before the loop uses one index for both.
  ASSERT_EQ(carried.size(), 2u);
  for (std::size_t i = 0; i < carried.size(); ++i) {
    EXPECT_EQ(carried[i].type, 3u) << i;
    EXPECT_EQ(carried[i].mime, read.pictures[i].mime) << i;
    // EXPECT_TRUE of a comparison keeps the image's bytes out of the failure message.
    EXPECT_TRUE(carried[i].data == read.pictures[i].data) << "not byte for byte: " << i;
  }
}

// A missing total must leave "7", not "7/0". The two artists are separate values as read, but
// ID3v2.3 separates the values of a text frame by a slash, so they come back as "One/Two".
TEST(Mp4Tags, AnAlacsTwoArtistsATrackAndDiscOfNoTotalAndItsCover) {
  const RecordingTags read = Read(Fixture("tagged-alac.m4a"));
  EXPECT_EQ(read[Field::Title], "Lossless");
  EXPECT_THAT(read.values(Field::Artist), ElementsAre("One", "Two"));
  EXPECT_EQ(read[Field::Track], "7");
  EXPECT_EQ(read[Field::Disc], "2");
  ASSERT_EQ(read.pictures.size(), 1u);
  EXPECT_EQ(read.pictures[0].mime, "image/png");
  const RecordingTags carried = Id3v2Fields(Id3Of(Fixture("tagged-alac.m4a")));
  EXPECT_EQ(carried[Field::Artist], "One/Two");
  EXPECT_EQ(carried[Field::Track], "7");
}

// ---- ffmpeg's items, of its -metadata names.

class FfmpegsAtoms : public testing::TestWithParam<AtomCase> {};

// Both halves of the way in one test: the field as read, the frame in the tag, and the value read
// back from it.
TEST_P(FfmpegsAtoms, AreCarriedAsTheFramesOfTheirFields) {
  EXPECT_EQ(Read(Fixture("ffmpeg-tags.m4a"))[GetParam().field], GetParam().expected);
  const std::string tag = Id3Of(Fixture("ffmpeg-tags.m4a"));
  EXPECT_THAT(tag, HasSubstr(GetParam().frame));
  EXPECT_EQ(Id3v2Fields(tag)[GetParam().field], GetParam().expected);
}

// The date is a year alone, so the frame looked for is TYER and not TDAT. The encoder is the
// version of the ffmpeg that wrote the fixture; a fixture made by another one needs that row
// changed.
INSTANTIATE_TEST_SUITE_P(
    Fields, FfmpegsAtoms,
    testing::Values(AtomCase{"title", Field::Title, "Ff title", "TIT2"},
                    AtomCase{"artist", Field::Artist, "Ff artist", "TPE1"},
                    AtomCase{"album_artist", Field::AlbumArtist, "Ff album artist", "TPE2"},
                    AtomCase{"album", Field::Album, "Ff album", "TALB"},
                    AtomCase{"date", Field::Date, "2019", "TYER"},
                    AtomCase{"genre", Field::Genre, "Ambient", "TCON"},
                    AtomCase{"track", Field::Track, "4/10", "TRCK"},
                    AtomCase{"disc", Field::Disc, "1/2", "TPOS"},
                    AtomCase{"comment", Field::Comment, "Ff note", "COMM"},
                    AtomCase{"composer", Field::Composer, "Ff composer", "TCOM"},
                    AtomCase{"grouping", Field::Grouping, "Ff group", "TIT1"},
                    AtomCase{"lyrics", Field::Lyrics, "Ff words", "USLT"},
                    AtomCase{"copyright", Field::Copyright, "(c) Ff", "TCOP"},
                    AtomCase{"compilation", Field::Compilation, "1", "TCMP"},
                    AtomCase{"encoder", Field::Software, "Lavf59.27.100", "TSSE"}),
    [](const testing::TestParamInfo<AtomCase> &info) { return info.param.atom; });

// No field takes the description, so it is looked up under the atom's own four letters.
TEST(Mp4Tags, FfmpegsDescriptionIsKeptByItsAtom) {
  const RecordingTags tags = Read(Fixture("ffmpeg-tags.m4a"));
  const std::vector<std::string> *desc = tags.Named("desc");
  ASSERT_NE(desc, nullptr);
  EXPECT_THAT(*desc, ElementsAre("Ff description"));
}

// ---- What the tools here do not write, by hand.

struct HandCase {
  const char *what;
  // The body of the ilst: one box, several, or broken ones. It is a std::string because the boxes
  // are full of zero bytes, at which a C string would end.
  std::string items;
  Field field;
  // An empty string means that the item must give the field no value.
  std::string expected;
};
void PrintTo(const HandCase &c, std::ostream *os) {
  *os << c.what;
}

class HandMadeItems : public testing::TestWithParam<HandCase> {};

// M4a() computes the sizes of the boxes around the items from the bytes really there, so whatever
// is wrong in a case is wrong in its items alone.
TEST_P(HandMadeItems, AreTheirFields) {
  EXPECT_EQ(Read(M4a(GetParam().items))[GetParam().field], GetParam().expected);
}

// The © is written in octal because an octal escape ends after three digits; "\xA9ART" would take
// the A as one more hex digit. In gnre 18 becomes 17, Rock, and 0 must not wrap round to a huge
// number. UTF-16 is big-endian: 66 F2 is 曲, E6 9B B2 in UTF-8. The ART item claims 400 bytes where
// 28 remain, so it ends the walk but does not undo the title before it.
INSTANTIATE_TEST_SUITE_P(
    Items, HandMadeItems,
    testing::Values(
        // iTunes' gnre: the ID3v1 number plus one (17 is Rock).
        HandCase{"GnreIsTheId3v1GenreOfOneLess", Box("gnre", Data(0, Be16(18))), Field::Genre,
                 "Rock"},
        HandCase{"GnreOfNoGenreIsNone", Box("gnre", Data(0, Be16(0))), Field::Genre, ""},
        HandCase{"GnreBeyondTheGenresIsNone", Box("gnre", Data(0, Be16(2000))), Field::Genre, ""},
        HandCase{"TrknWithoutATotal", Box("trkn", Pair(5, 0)), Field::Track, "5"},
        HandCase{"TrknOfNoNumber", Box("trkn", Pair(0, 9)), Field::Track, ""},
        HandCase{"Disk", Box("disk", Pair(2, 3)), Field::Disc, "2/3"},
        HandCase{"TmpoAsASignedInteger", Box("tmpo", Data(21, Be16(96))), Field::Bpm, "96"},
        HandCase{"CpilOfNoIsNone", Box("cpil", Data(21, std::string(1, '\0'))), Field::Compilation,
                 ""},
        HandCase{"Utf16Text", Box("\251nam", Data(2, std::string("\0S\0o\0n\0g\x66\xf2", 10))),
                 Field::Title, "Song\xe6\x9b\xb2"},
        HandCase{"TextNotUtf8IsLatin1", Text("\251ART", "Bj\xf6rk"), Field::Artist, "Bj\xc3\xb6rk"},
        HandCase{"TextUpToANul", Text("\251alb", std::string("Album\0junk", 10)), Field::Album,
                 "Album"},
        HandCase{"ItunesStoreDateInUtcKeepsItsDay", Text("\251day", "2014-06-02T07:00:00Z"),
                 Field::Date, "2014-06-02T07:00:00"},
        HandCase{"TheFirstOfTwoTitles", Text("\251nam", "One") + Text("\251nam", "Two"),
                 Field::Title, "One"},
        HandCase{"AFreeformOfAFieldsNameOfAnyMean",
                 Freeform("org.example", "ISRC", Data(1, "GBAYE0000001")), Field::Isrc,
                 "GBAYE0000001"},
        HandCase{"ABoxThatClaimsMoreThanItsParentEndsTheItems",
                 Text("\251nam", "Before") + Be32(400) + "\251ART" + Data(1, "Past"), Field::Artist,
                 ""},
        HandCase{"AndWhatCameBeforeItIsRead",
                 Text("\251nam", "Before") + Be32(400) + "\251ART" + Data(1, "Past"), Field::Title,
                 "Before"},
        HandCase{"ADataBoxThatClaimsMoreThanItsItemIsNotRead",
                 Box("\251nam", Be32(400) + "data" + Be32(1) + Be32(0) + "Long"), Field::Title,
                 ""}),
    [](const testing::TestParamInfo<HandCase> &info) { return info.param.what; });

// Two data boxes within one atom are two values, whereas of two ©nam atoms, in the cases above,
// only the first counts.
TEST(Mp4Tags, AnAtomWithTwoDataBoxesHasTwoValues) {
  const RecordingTags tags = Read(M4a(Box("\251wrt", Data(1, "One") + Data(1, "Two"))));
  EXPECT_THAT(tags.values(Field::Composer), ElementsAre("One", "Two"));
}

TEST(Mp4Tags, CoversOfEachKindAreFrontCoversByteForByte) {
  // Types 13, 14 and 27 are JPEG, PNG and BMP. The fourth box has a type and bytes of no known
  // image and is dropped without harm to the others, hence three pictures of four boxes.
  const RecordingTags tags =
      Read(M4a(Box("covr", Data(13, kJpeg) + Data(14, kPng) + Data(27, kBmp) + Data(99, "what"))));
  ASSERT_EQ(tags.pictures.size(), 3u);
  EXPECT_EQ(tags.pictures[0].mime, "image/jpeg");
  EXPECT_TRUE(tags.pictures[0].data == kJpeg);
  EXPECT_EQ(tags.pictures[1].mime, "image/png");
  EXPECT_TRUE(tags.pictures[1].data == kPng);
  EXPECT_EQ(tags.pictures[2].mime, "image/bmp");
  EXPECT_TRUE(tags.pictures[2].data == kBmp);
  for (const Picture &picture : tags.pictures)
    EXPECT_EQ(picture.type, 3u);
}

// The three signature bytes on top of kMostTagBytes put the first cover over the bound by itself.
// Skipping it must neither end the covr item nor the items after it, which the PNG and the title
// show.
TEST(Mp4Tags, ACoverLargerThanTagsAreCarriedIsLeftOutAndTheNextIsRead) {
  const std::string large = "\xFF\xD8\xFF" + std::string(kMostTagBytes, '\x44');
  const RecordingTags tags =
      Read(M4a(Box("covr", Data(13, large) + Data(14, kPng)) + Text("\251nam", "After")));
  ASSERT_EQ(tags.pictures.size(), 1u);
  EXPECT_TRUE(tags.pictures[0].data == kPng);
  EXPECT_EQ(tags[Field::Title], "After");
}

TEST(Mp4Tags, BoxesOf64BitSizesAndOfSizeZeroAreRead) {
  // Built by hand from here on, as Moov() can only write sizes of 32 bits. These three boxes are
  // ordinary; only the moov around them varies.
  const std::string ilst = Box("ilst", Text("\251nam", "Wide"));
  const std::string meta = Box("meta", Be32(0) + kHdlr + ilst);
  const std::string udta = Box("udta", meta);
  // moov's size after its header, as 1 says; then one to the end, as 0 says.
  const std::string wide = Be32(1) + "moov" + Be32(0) + Be32(16 + udta.size()) + udta;
  // A size of 1 means that eight bytes of size follow the type. They count the whole header of 16
  // bytes, hence 16 + udta.size() in the low half and zero in the high one.
  EXPECT_EQ(Read(kFtyp + wide)[Field::Title], "Wide");
  // Size 0 reaches to the end of the file, so such a box can only be the last.
  EXPECT_EQ(Read(kFtyp + Be32(0) + "moov" + udta)[Field::Title], "Wide");
  // A 64-bit size beyond the file.
  EXPECT_TRUE(Read(kFtyp + Be32(1) + "moov" + Be32(1) + Be32(0) + udta).empty());
  // One smaller than its header.
  EXPECT_TRUE(Read(kFtyp + Be32(1) + "moov" + Be32(0) + Be32(8) + udta).empty());
}

TEST(Mp4Tags, AMetaWithoutVersionAndFlagsIsRead) {
  // Here the first four bytes of meta are the handler's size, 33, and not zero. A reader that
  // skipped four bytes regardless would take "hdlr" for a size and miss the ilst.
  const std::string udta = Box("udta", Box("meta", kHdlr + Box("ilst", Text("\251nam", "Qt"))));
  EXPECT_EQ(Read(kFtyp + Box("moov", udta))[Field::Title], "Qt");
}

// The walk gives up after some number of boxes below 70,000, though these take only 560,000 bytes.
// Whoever raises that bound must raise this count too.
TEST(Mp4Tags, AFileOfNothingButEmptyBoxesIsNotWalkedToItsEnd) {
  std::string boxes;
  for (int i = 0; i < 70000; ++i)
    boxes += Box("free", "");
  // The same file without the empty boxes is read, so it is their number that hides the title in
  // the next check.
  EXPECT_EQ(Read(M4a(Text("\251nam", "Near")))[Field::Title], "Near");
  EXPECT_TRUE(Read(boxes + M4a(Text("\251nam", "Far"))).empty());
}

// An empty file, one shorter than a box's header, another format, and an MP4 without a moov. The
// last must give no ID3v2 tag at all, not one without frames.
TEST(Mp4Tags, WhatIsNoMp4HasNoTags) {
  EXPECT_TRUE(Read("").empty());
  EXPECT_TRUE(Read("moov").empty());
  EXPECT_TRUE(Read(Fixture("tagged.flac")).empty());
  EXPECT_TRUE(Id3Of(kFtyp + Box("mdat", "")).empty());
}

} // namespace
