// The tags that FLAC originals carry into their MP3s: metaflac's Vorbis
// comments and PICTURE blocks, read within their blocks, and an ID3v2 tag
// in front of them, as ID3v2.3.
#include "tags/FlacTags.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "audio/AudioCheck.h"
#include "kinds/SourceKinds.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using tagbytes::Apic23;
using tagbytes::Carried;
using tagbytes::kPicture;
using tagbytes::kPng;
using tagbytes::kVorbisComment;
using tagbytes::PictureBody;
using testaudio::Be32;
using testaudio::Fixture;
using testaudio::Flac;
using testaudio::FlacBlock;
using testaudio::Le32;
using testaudio::VorbisBlock;
using testing::HasSubstr;

// Sixty-four bytes that begin as a JPEG does. They differ from kPng, so a test that compares data
// can tell which of two pictures was kept.
const std::string kJpeg = "\xFF\xD8\xFF\xE0" + std::string(60, '\x22');

// ---- FLAC: metaflac's comments and pictures.

TEST(FlacTags, MetaflacsCommentsAndPicturesAreReadByteForByte) {
  // The raw bytes are kept beside the parsed tags because the last check searches them for each
  // picture's length and data.
  const std::string file = Fixture("tagged.flac");
  ByteSource bytes = ByteSource::OfText(file);
  const FlacTags tags = ReadFlacTags(bytes);
  EXPECT_EQ(tags.vendor, "reference libFLAC 1.4.2 20221022");
  EXPECT_FALSE(tags.id3InFront);
  // This asserts rather than expects, since the next line binds references to the first two
  // elements and would run off a shorter vector.
  ASSERT_EQ(tags.pictures.size(), 2u);
  const Picture &front = tags.pictures[0], &back = tags.pictures[1];
  EXPECT_EQ(front.type, 3u);
  EXPECT_EQ(front.mime, "image/png");
  EXPECT_EQ(front.description, "Front");
  EXPECT_EQ(front.data.size(), 94u); // ffmpeg's 4x4 PNG
  // These are width, height, bits per pixel and number of palette colours. The last is 0 for a
  // picture that has no palette.
  EXPECT_EQ(std::vector<std::uint32_t>({front.width, front.height, front.depth, front.colours}),
            std::vector<std::uint32_t>({4, 4, 24, 0}));
  EXPECT_EQ(front.data.substr(0, 4), "\x89PNG");
  EXPECT_EQ(back.type, 4u);
  EXPECT_EQ(back.mime, "image/jpeg");
  // The literal is split because the c of "ckseite" is a hex digit and would otherwise be taken
  // into the \xbc escape.
  EXPECT_EQ(back.description, "R\xc3\xbc"
                              "ckseite");
  EXPECT_EQ(back.data.size(), 225u);
  EXPECT_EQ(std::vector<std::uint32_t>({back.width, back.height, back.depth, back.colours}),
            std::vector<std::uint32_t>({8, 8, 24, 0}));
  EXPECT_EQ(back.data.substr(0, 2), "\xFF\xD8");
  // Each block ends in its picture's bytes.
  for (const Picture *picture : {&front, &back})
    EXPECT_NE(file.find(Be32(picture->data.size()) + picture->data), std::string::npos);
}

struct FlacFieldCase {
  Field field;
  // The ID3v2.3 frame id that must occur in the tag. It also names the test, so two cases may
  // share a field but not a frame.
  const char *frame;
  const char *expected;
};
void PrintTo(const FlacFieldCase &c, std::ostream *os) {
  *os << c.frame;
}

class FlacToId3 : public testing::TestWithParam<FlacFieldCase> {};

// Each case converts the whole fixture again and looks at one field twice: the frame id must stand
// in the raw tag, and Id3v2Fields must read the value back from it. The second check alone would
// not show which frame carried the value.
TEST_P(FlacToId3, IsTheFrameOfTheSameFieldInAnId3v23Tag) {
  const CarriedTags carried = Carried("flac", Fixture("tagged.flac"));
  // The signature, major version 3 and revision 0. The length is given because the literal ends in
  // a NUL, at which a plain C string would stop.
  ASSERT_EQ(carried.before.substr(0, 5), std::string("ID3\x03\x00", 5));
  // All that a FLAC gives its MP3 goes in front of the audio, and nothing is put behind it.
  EXPECT_TRUE(carried.after.empty());
  EXPECT_THAT(carried.before, HasSubstr(GetParam().frame));
  EXPECT_EQ(Id3v2Fields(carried.before)[GetParam().field], GetParam().expected);
}

// Date stands twice because ID3v2.3 splits it: 2021-05-01 is written as TYER 2021 and TDAT 0105,
// day before month, and the reader joins the two again. Both cases therefore expect the whole
// date. The title holds a character outside Latin-1, so it also takes the path through UTF-16.
INSTANTIATE_TEST_SUITE_P(Fields, FlacToId3,
                         testing::Values(FlacFieldCase{Field::Title, "TIT2", "Song \xe6\x9b\xb2"},
                                         FlacFieldCase{Field::Artist, "TPE1", "Band"},
                                         FlacFieldCase{Field::Album, "TALB", "Album"},
                                         FlacFieldCase{Field::Track, "TRCK", "3/12"},
                                         FlacFieldCase{Field::Date, "TYER", "2021-05-01"},
                                         FlacFieldCase{Field::Date, "TDAT", "2021-05-01"},
                                         FlacFieldCase{Field::AlbumArtist, "TPE2", "Various"},
                                         FlacFieldCase{Field::Genre, "TCON", "Jazz"},
                                         FlacFieldCase{Field::Comment, "COMM", "take two"},
                                         FlacFieldCase{Field::Copyright, "TCOP", "(c) me"},
                                         FlacFieldCase{Field::Composer, "TCOM", "Writer"}),
                         [](const testing::TestParamInfo<FlacFieldCase> &info) {
                           // Named by frame and not by field, as the names within a suite must be
                           // unique and Date occurs twice.
                           return info.param.frame;
                         });

// The FLAC reader's pictures are held against what the ID3v2 reader finds in the written tag, in
// the same order. Width, height, depth and colours are not compared, because an APIC frame has no
// place for them.
TEST(FlacToMp3, EveryPictureIsAnApicFrameByteForByte) {
  ByteSource flac = ByteSource::OfText(Fixture("tagged.flac"));
  const std::vector<Picture> original = ReadFlacTags(flac).pictures;
  const std::vector<Picture> carried =
      Id3v2Pictures(Carried("flac", Fixture("tagged.flac")).before);
  // The loop indexes both vectors by one counter, so the sizes must agree before it starts.
  ASSERT_EQ(carried.size(), original.size());
  for (std::size_t i = 0; i < carried.size(); ++i) {
    EXPECT_EQ(carried[i].type, original[i].type) << i;
    EXPECT_EQ(carried[i].mime, original[i].mime) << i;
    EXPECT_EQ(carried[i].description, original[i].description) << i;
    // Compared inside EXPECT_TRUE so that a failure prints the index and not the binary data of
    // both pictures.
    EXPECT_TRUE(carried[i].data == original[i].data) << "not byte for byte: " << i;
  }
}

// The Vorbis comments, by the names the field table gives for each field.
struct VorbisCase {
  const char *name;
  // Whole NAME=value texts, in the order in which they stand in the block. The order matters to
  // the cases that hold two of them.
  std::vector<std::string> comments;
  Field field;
  const char *expected;
};
void PrintTo(const VorbisCase &c, std::ostream *os) {
  *os << c.name;
}

class VorbisComments : public testing::TestWithParam<VorbisCase> {};

TEST_P(VorbisComments, AreReadAsTheFieldTableNamesThem) {
  ByteSource flac =
      ByteSource::OfText(Flac(FlacBlock(kVorbisComment, VorbisBlock(GetParam().comments), true)));
  EXPECT_EQ(ReadFlacTags(flac).comments[GetParam().field], GetParam().expected);
}

// Two kinds of precedence are pinned here. Among comments of one name the first that is not empty
// wins. Among different names for one field the order of the names decides, not that of the file:
// DATE beats a YEAR that comes before it. A total is joined to the track number wherever it
// stands, so TOTALTRACKS=9 and TRACKNUMBER=4 give 4/9, but a number that already has a total, such
// as 4/10, keeps it.
INSTANTIATE_TEST_SUITE_P(
    Comments, VorbisComments,
    testing::Values(
        VorbisCase{"NamesOfAnyCase", {"title=Lower", "Artist=Mixed"}, Field::Title, "Lower"},
        VorbisCase{"TheFirstOfTwo", {"TITLE=First", "TITLE=Second"}, Field::Title, "First"},
        VorbisCase{"AnEmptyOneBeforeAnother", {"TITLE=", "TITLE=Second"}, Field::Title, "Second"},
        VorbisCase{"AnEqualsSignInTheValue", {"TITLE=a=b"}, Field::Title, "a=b"},
        VorbisCase{"OneWithoutAName", {"no equals sign", "TITLE=T"}, Field::Title, "T"},
        VorbisCase{"CommentBeforeDescription",
                   {"DESCRIPTION=described", "COMMENT=commented"},
                   Field::Comment,
                   "commented"},
        VorbisCase{"DescriptionAlone", {"DESCRIPTION=described"}, Field::Comment, "described"},
        VorbisCase{"DateBeforeYear", {"YEAR=1999", "DATE=2001-02-03"}, Field::Date, "2001-02-03"},
        VorbisCase{"YearAlone", {"YEAR=1999"}, Field::Date, "1999"},
        VorbisCase{"TrackAlone", {"TRACKNUMBER=4"}, Field::Track, "4"},
        VorbisCase{"TrackOfTotalTracks", {"TOTALTRACKS=9", "TRACKNUMBER=4"}, Field::Track, "4/9"},
        VorbisCase{
            "TrackWithItsOwnTotal", {"TRACKNUMBER=4/10", "TRACKTOTAL=9"}, Field::Track, "4/10"},
        VorbisCase{"TheSoftware", {"ENCODER=Lavf59.27.100"}, Field::Software, "Lavf59.27.100"},
        VorbisCase{"WhoEncodedIt", {"ENCODEDBY=Studio"}, Field::EncodedBy, "Studio"},
        VorbisCase{"TheLanguage", {"LANGUAGE=ja"}, Field::Language, "ja"},
        // Older writers' Latin-1.
        VorbisCase{"NotUtf8", {"TITLE=Caf\xe9"}, Field::Title, "Caf\xc3\xa9"},
        // A NUL ends a text in the ID3v2 frames and INFO items it is written
        // into (the ID3v2 reader takes what follows as another value): the
        // text ends there.
        VorbisCase{"UpToANul", {std::string("DATE=2021\0-05-01", 16)}, Field::Date, "2021"}),
    [](const testing::TestParamInfo<VorbisCase> &info) { return info.param.name; });

// Nothing is read past a block's end, and nothing is allocated by a length
// before it is held against what is left.
struct BoundCase {
  const char *name;
  std::string blocks;
  // The title that must still be read, or "" where the damage leaves none.
  const char *title;
  std::size_t pictures;
};
void PrintTo(const BoundCase &c, std::ostream *os) {
  *os << c.name;
}

class FlacTagBounds : public testing::TestWithParam<BoundCase> {};

TEST_P(FlacTagBounds, KeepWhatLiesWithinTheBlocks) {
  ByteSource flac = ByteSource::OfText(Flac(GetParam().blocks));
  const FlacTags tags = ReadFlacTags(flac);
  EXPECT_EQ(tags.comments[Field::Title], GetParam().title);
  EXPECT_EQ(tags.pictures.size(), GetParam().pictures);
}

// Neither this block nor kFront is flagged as the last one, so a case that starts with them has to
// add a further block that is.
const std::string kTitled = FlacBlock(kVorbisComment, VorbisBlock({"TITLE=T"}));
const std::string kFront = FlacBlock(kPicture, PictureBody(3, "image/png", "", kPng));

// Damage costs only what it touches. A wrong length inside a block keeps what was read before it,
// while a block that claims more than the file is dropped whole. The comment count lies at 36,
// after a 4-byte length and a 32-byte vendor. A MIME length of 0xFFFFFFFF added to its offset of 8
// would wrap to 7 in 32 bits and seem to fit. The picture cut to 30 bytes ends within its depth:
// 21 bytes up to the description's end, 8 of width and height, and 1 more.
INSTANTIATE_TEST_SUITE_P(
    Blocks, FlacTagBounds,
    testing::Values(
        BoundCase{"Whole",
                  kTitled + FlacBlock(kPicture, PictureBody(3, "image/png", "", kPng), true), "T",
                  1},
        BoundCase{"ACommentThatRunsPastItsBlock",
                  FlacBlock(kVorbisComment, VorbisBlock({"TITLE=T", "ARTIST=A"}, 0x7FFFFFFF), true),
                  "T", 0},
        BoundCase{"MoreCommentsCountedThanThereAre",
                  FlacBlock(kVorbisComment,
                            VorbisBlock({"TITLE=T"}).replace(36, 4, Le32(0xFFFFFFFF)), true),
                  "T", 0},
        BoundCase{"AVendorThatRunsPastItsBlock",
                  FlacBlock(kVorbisComment, Le32(1u << 30) + "TITLE=T", true), "", 0},
        BoundCase{"ACommentBlockThatClaimsMoreThanTheFile",
                  FlacBlock(kVorbisComment, VorbisBlock({"TITLE=T"}), true, 0xFFFFFF), "", 0},
        BoundCase{"APictureThatClaimsMoreThanItsBlock",
                  kTitled +
                      FlacBlock(kPicture, PictureBody(3, "image/png", "", kPng, 1u << 31), true),
                  "T", 0},
        BoundCase{"AMimeTypeThatRunsPastItsBlock",
                  kTitled + FlacBlock(kPicture, Be32(3) + Be32(0xFFFFFFFF) + "image/png", true),
                  "T", 0},
        BoundCase{"APictureBlockCutShort",
                  kTitled + FlacBlock(kPicture, PictureBody(3, "image/png", "", kPng).substr(0, 30),
                                      true),
                  "T", 0},
        BoundCase{"APictureBlockThatClaimsMoreThanTheFile",
                  kTitled + kFront +
                      FlacBlock(kPicture, PictureBody(4, "image/png", "", kPng), true, 0xFFFFFF),
                  "T", 1},
        // Only the first comment block counts, as only one may be there.
        BoundCase{"ASecondCommentBlock",
                  kTitled + FlacBlock(kVorbisComment, VorbisBlock({"TITLE=Other"}), true), "T", 0}),
    [](const testing::TestParamInfo<BoundCase> &info) { return info.param.name; });

// A plain TEST, apart from the parameterised suite of the same name, which runs as
// Blocks/FlacTagBounds. A filter for one does not select the other.
TEST(FlacTagBounds, NoCommentAfterOneThatRunsPastItsBlockIsRead) {
  // The third comment follows the second's length, which runs past the
  // block: once a length is wrong, nothing after it can be found.
  const std::string vendor = "reference libFLAC 1.4.2 20221022";
  // The second comment is a length with no text of its own. A reader that merely skipped that
  // length would land on a well-formed ARTIST=A, which is what the empty artist below rules out.
  // Vorbis lengths are little-endian, unlike those of a PICTURE block.
  const std::string comments = Le32(vendor.size()) + vendor + Le32(3) + Le32(7) + "TITLE=T" +
                               Le32(0x7FFFFFFF) + Le32(8) + "ARTIST=A";
  ByteSource flac = ByteSource::OfText(Flac(FlacBlock(kVorbisComment, comments, true)));
  const FlacTags tags = ReadFlacTags(flac);
  EXPECT_EQ(tags.comments[Field::Title], "T");
  EXPECT_EQ(tags.comments[Field::Artist], "");
}

// A block cut off by the end of the file must not cost the tags before it: the artist and the
// front cover still reach the MP3.
TEST(FlacToMp3, ACutPictureBlockIsLeftOutAndWhatCameBeforeItCarried) {
  const CarriedTags carried = Carried("flac", Fixture("cut-in-picture.flac"));
  EXPECT_EQ(Id3v2Fields(carried.before)[Field::Artist], "Band");
  const std::vector<Picture> pictures = Id3v2Pictures(carried.before);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].description, "Front");
}

// The two sources are merged field by field: the title comes from the Vorbis comments, while the
// artist and album come from the ID3 tag.
TEST(FlacToMp3, AnId3TagInFrontFillsWhatTheCommentsLack) {
  const CarriedTags carried = Carried("flac", Fixture("id3-in-front.flac"));
  const RecordingTags fields = Id3v2Fields(carried.before);
  EXPECT_EQ(fields[Field::Title], "Vorbis title");
  EXPECT_EQ(fields[Field::Artist], "Id3 artist");
  EXPECT_EQ(fields[Field::Album], "Id3 album");
  const std::vector<Picture> pictures = Id3v2Pictures(carried.before);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].type, 3u);
  EXPECT_EQ(pictures[0].mime, "image/png");
  EXPECT_EQ(pictures[0].data.size(), 94u);
}

TEST(FlacToMp3, AnId3TagInFrontAddsOnlyPicturesOfOtherTypes) {
  // Both ID3 pictures have the same bytes, so only type and description tell them apart in the
  // result.
  const std::string id3 =
      testaudio::Id3v2(3, Apic23(3, "id3 front", kJpeg) + Apic23(4, "id3 back", kJpeg));
  // Type 1 is a padding block. It is empty and is there to carry the last-block flag, which
  // kTitled and kFront lack. Type 3 is in both sources, so the FLAC's picture stays and the ID3
  // one is left out, though its bytes and description differ. Type 4 is in the ID3 tag alone and
  // is added after it.
  const std::vector<Picture> pictures =
      Id3v2Pictures(Carried("flac", id3 + Flac(kTitled + kFront + FlacBlock(1, "", true))).before);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].type, 3u);
  EXPECT_TRUE(pictures[0].data == kPng) << "the FLAC's own front cover";
  EXPECT_EQ(pictures[1].type, 4u);
  EXPECT_EQ(pictures[1].description, "id3 back");
}

TEST(FlacToMp3, AnUntaggedFlacOrAnotherFileCarriesNothing) {
  // The WAV and the AIFF are passed as "flac" too: a kind that does not match the bytes must give
  // empty tags, not an error.
  for (const char *file :
       {"plain.flac", "unknown-length.flac", "hires-24-96k.flac", "pcm-8k-mono.wav", "pcm.aiff"})
    EXPECT_TRUE(Carried("flac", Fixture(file)).empty()) << file;
}

// The check has to pass over the tag to reach the first MPEG frame. This tag holds two pictures,
// 94 and 225 bytes of data, so the audio starts well into the file.
TEST(FlacToMp3, TheMp3WithItsTagInFrontIsCheckedAsAWavsIs) {
  const std::string flac = Fixture("tagged.flac");
  const CarriedTags tags = Carried("flac", flac);
  ByteSource original = ByteSource::OfText(flac),
             converted = ByteSource::OfText(tags.before + testaudio::Mp3(2, 2));
  // The expected length comes from the FLAC itself, and the converted side is the written tag
  // followed directly by made MP3 frames.
  const AudioCheck check =
      CheckConvertedAudio("flac", ReadOriginalLength("flac", original), converted);
  EXPECT_EQ(check.verdict, AudioVerdict::Whole) << check.reason;
}

} // namespace
