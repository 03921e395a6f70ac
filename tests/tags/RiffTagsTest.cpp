// The tags of a WAV as the program reads them, LIST INFO, id3 and bext
// chunks, carried into its MP3's ID3v2.3 tag; and the LIST INFO it writes
// of an MP3's tags, in Windows-1252 where it fits.
#include "tags/RiffTags.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using tagbytes::Carried;
using tagbytes::Chunk;
using tagbytes::Frame23;
using tagbytes::Frame24;
using tagbytes::FrameData;
using tagbytes::Info;
using tagbytes::InfoItemText;
using tagbytes::kAudio;
using tagbytes::Latin1Text;
using tagbytes::Picture;
using tagbytes::Utf8Text;
using tagbytes::WavTagsOf;
using tagbytes::WavWith;
using testaudio::Id3v2;
using testaudio::Le32;
using testaudio::Syncsafe;
using testing::HasSubstr;

// ---- WAV to MP3: LIST INFO to an ID3v2.3 tag.

struct InfoCase {
  const char *info;
  const char *text;
  Field field;
  const char *frame;    // the ID3v2.3 frame written
  const char *expected; // what it reads back as
  int encoding;         // the frame's: 0 Latin-1, 1 UTF-16 with its byte-order mark
};
void PrintTo(const InfoCase &c, std::ostream *os) {
  *os << c.info;
}

class InfoToId3 : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoToId3, IsTheFrameOfTheSameFieldInLatin1WhereItFitsElseInUtf16) {
  const InfoCase &c = GetParam();
  const CarriedTags carried = Carried("wav", WavWith(Info({{c.info, c.text}})));

  ASSERT_EQ(carried.before.substr(0, 5), std::string("ID3\x03\x00", 5));
  const std::string data = FrameData(carried.before, c.frame);
  ASSERT_FALSE(data.empty()) << c.frame;
  EXPECT_EQ(data[0], c.encoding);
  if (c.encoding == 1) {
    EXPECT_THAT(data, HasSubstr("\xFF\xFE")) << "UTF-16 with its byte-order mark";
  }
  EXPECT_EQ(Id3v2Fields(carried.before)[c.field], c.expected);
  EXPECT_TRUE(carried.after.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, InfoToId3,
    testing::Values(InfoCase{"INAM", "Song \xe6\x9b\xb2", Field::Title, "TIT2", "Song \xe6\x9b\xb2",
                             1},
                    InfoCase{"IART", "The Band", Field::Artist, "TPE1", "The Band", 0},
                    InfoCase{"IPRD", "Album", Field::Album, "TALB", "Album", 0},
                    InfoCase{"ITRK", "3", Field::Track, "TRCK", "3", 0},
                    InfoCase{"IPRT", "4/12", Field::Track, "TRCK", "4/12", 0},
                    InfoCase{"ICRD", "2021-05-01", Field::Date, "TYER", "2021-05-01", 0},
                    InfoCase{"IGNR", "Jazz", Field::Genre, "TCON", "Jazz", 0},
                    InfoCase{"ICMT", "take two", Field::Comment, "COMM", "take two", 0},
                    InfoCase{"ICOP", "(c) me", Field::Copyright, "TCOP", "(c) me", 0},
                    InfoCase{"IENG", "A. Engineer", Field::Composer, "TCOM", "A. Engineer", 0},
                    InfoCase{"ISFT", "Lavf59.27.100", Field::Software, "TSSE", "Lavf59.27.100", 0},
                    InfoCase{"ITCH", "Studio", Field::EncodedBy, "TENC", "Studio", 0},
                    InfoCase{"ILNG", "ja", Field::Language, "TLAN", "ja", 0},
                    // Windows writers' Windows-1252, whose letters from 0xA0 are Latin-1's.
                    InfoCase{"INAM", "Caf\xe9", Field::Title, "TIT2", "Caf\xc3\xa9", 0},
                    // The day and month of the date: 01 05.
                    InfoCase{"ICRD", "2021-05-01", Field::Date, "TDAT", "2021-05-01", 0},
                    // Windows-1252's euro sign, which Latin-1 lacks.
                    InfoCase{"INAM", "5 \x80", Field::Title, "TIT2", "5 \xe2\x82\xac", 1}),
    [](const testing::TestParamInfo<InfoCase> &info) {
      return std::string(info.param.info) + std::to_string(info.index);
    });

// Where INFO has two items for one field, the field's own item (ITRK for
// the track, IENG for the composer) is taken before the one read for it,
// wherever each is in the list; of two items of one id, the first with text.
struct PrecedenceCase {
  const char *name;
  std::vector<std::pair<std::string, std::string>> items;
  Field field;
  const char *expected;
};
void PrintTo(const PrecedenceCase &c, std::ostream *os) {
  *os << c.name;
}

class InfoPrecedence : public testing::TestWithParam<PrecedenceCase> {};

TEST_P(InfoPrecedence, IsTheTablesOrderNotTheFiles) {
  ByteSource wav = ByteSource::OfText(WavWith(Info(GetParam().items)));
  EXPECT_EQ(ReadRiffTags(wav).info[GetParam().field], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, InfoPrecedence,
    testing::Values(
        PrecedenceCase{"TrackBeforePart", {{"ITRK", "3"}, {"IPRT", "4/12"}}, Field::Track, "3"},
        PrecedenceCase{"PartBeforeTrack", {{"IPRT", "4/12"}, {"ITRK", "3"}}, Field::Track, "3"},
        PrecedenceCase{"PartAlone", {{"IPRT", "4/12"}}, Field::Track, "4/12"},
        PrecedenceCase{
            "AnEmptyTrackBeforePart", {{"ITRK", " "}, {"IPRT", "4/12"}}, Field::Track, "4/12"},
        PrecedenceCase{"CommissionedBeforeEngineer",
                       {{"ICMS", "Commissioner"}, {"IENG", "Engineer"}},
                       Field::Composer,
                       "Engineer"},
        PrecedenceCase{"TwoTitles", {{"INAM", "First"}, {"INAM", "Second"}}, Field::Title, "First"},
        PrecedenceCase{"AnEmptyTitleBeforeAnother",
                       {{"INAM", ""}, {"INAM", "Second"}},
                       Field::Title,
                       "Second"}),
    [](const testing::TestParamInfo<PrecedenceCase> &info) { return info.param.name; });

TEST(WavToMp3, AnId3ChunkIsCarriedWholePictureAndAll) {
  const std::string tag = Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + Picture(600000) +
                                       Frame23("PRIV", "owner\0data"));
  const CarriedTags carried =
      Carried("wav", WavWith(Info({{"INAM", "Other"}}) + Chunk("id3 ", tag)));
  EXPECT_TRUE(carried.before == tag) << "not the chunk's tag byte for byte";
}

TEST(WavToMp3, ABroadcastWaveDescriptionIsTheComment) {
  std::string bext(602, '\0');
  bext.replace(0, 14, "Scene 4 take 2");
  bext.replace(320, 10, "2024-03-09");
  const CarriedTags carried = Carried("wav", WavWith(Chunk("bext", bext)));
  const RecordingTags fields = Id3v2Fields(carried.before);
  EXPECT_EQ(fields[Field::Comment], "Scene 4 take 2");
  EXPECT_EQ(fields[Field::Date], "2024-03-09");
  EXPECT_THAT(carried.before, HasSubstr("TYER"));
  EXPECT_THAT(carried.before, HasSubstr("TDAT"));
}

TEST(WavToMp3, AnUntaggedWavCarriesNothing) {
  EXPECT_TRUE(Carried("wav", testaudio::Wav(1.0)).empty());
}

// INFO's text: Windows-1252 where all of it is, else UTF-8.
struct InfoTextCase {
  const char *name;
  const char *title;    // UTF-8
  std::string expected; // INAM's bytes
};
void PrintTo(const InfoTextCase &c, std::ostream *os) {
  *os << c.name;
}

class InfoText : public testing::TestWithParam<InfoTextCase> {};

TEST_P(InfoText, IsWindows1252WhereItAllIsElseUtf8) {
  const CarriedTags carried =
      Carried("mp3", Id3v2(4, Frame24("TIT2", Utf8Text(GetParam().title))) + kAudio);
  EXPECT_EQ(InfoItemText(carried.after, "INAM"), GetParam().expected);
  EXPECT_EQ(WavTagsOf(carried).info[Field::Title], GetParam().title) << "read back";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InfoText,
    testing::Values(
        InfoTextCase{"Ascii", "Title", "Title"}, InfoTextCase{"Latin1", "Caf\xc3\xa9", "Caf\xe9"},
        InfoTextCase{"Windows1252", "5 \xe2\x82\xac \xc5\x93", "5 \x80 \x9c"},
        InfoTextCase{"Japanese", "\xe5\xa4\x9c", "\xe5\xa4\x9c"},
        InfoTextCase{"PartlyWindows1252", "Caf\xc3\xa9 \xe5\xa4\x9c", "Caf\xc3\xa9 \xe5\xa4\x9c"},
        // "Å³" in Windows-1252 is "\xC5\xB3", which is UTF-8 too ("ų").
        InfoTextCase{"Windows1252ThatReadsAsOtherUtf8", "\xc3\x85\xc2\xb3", "\xc3\x85\xc2\xb3"}),
    [](const testing::TestParamInfo<InfoTextCase> &info) { return info.param.name; });

// ---- Nothing read past an end, nothing too large carried.

TEST(Unsafe, AChunkThatClaimsMoreThanTheFileIsNotRead) {
  std::string wav = WavWith(Chunk("id3 ", Id3v2(3, Frame23("TIT2", Latin1Text("Title")))));
  wav.replace(wav.find("id3 ") + 4, 4, Le32(1u << 30));
  EXPECT_TRUE(Carried("wav", wav).empty());
}

TEST(Unsafe, ATagThatClaimsMoreThanItsChunkIsNotCarried) {
  std::string tag = Id3v2(3, Frame23("TIT2", Latin1Text("Title")));
  tag.replace(6, 4, Syncsafe(100000));
  EXPECT_TRUE(Carried("wav", WavWith(Chunk("id3 ", tag))).empty());
}

} // namespace

namespace {

// INFO's own items of a genre: "(17)" is Rock, once; a bare number is a name.
struct InfoGenreCase {
  const char *written;
  const char *genre;
};
void PrintTo(const InfoGenreCase &c, std::ostream *os) {
  *os << c.written;
}

class InfoGenres : public testing::TestWithParam<InfoGenreCase> {};

TEST_P(InfoGenres, AreNamesAndTheMp3sTconReadsBackToThem) {
  const CarriedTags carried = Carried("wav", WavWith(Info({{"IGNR", GetParam().written}})));
  ByteSource wav = ByteSource::OfText(WavWith(Info({{"IGNR", GetParam().written}})));
  EXPECT_EQ(ReadRiffTags(wav).info.values(Field::Genre),
            std::vector<std::string>{GetParam().genre});
  EXPECT_EQ(Id3v2Fields(carried.before).values(Field::Genre),
            std::vector<std::string>{GetParam().genre});
}

INSTANTIATE_TEST_SUITE_P(Written, InfoGenres,
                         testing::Values(InfoGenreCase{"(17)", "Rock"},
                                         InfoGenreCase{"(17) Rock", "Rock"},
                                         InfoGenreCase{"(RX)", "Remix"},
                                         InfoGenreCase{"Jazz", "Jazz"},
                                         InfoGenreCase{"(c) Studio", "(c) Studio"}));

// A bare number is a name: the MP3 holds it as a TXXX GENRE frame, since
// every reader takes a TCON of digits for ID3v1's number ("Grunge").
TEST(InfoGenres, ABareNumberIsANameAndTheMp3SaysSo) {
  ByteSource wav = ByteSource::OfText(WavWith(Info({{"IGNR", "6"}})));
  EXPECT_EQ(ReadRiffTags(wav).info.values(Field::Genre), std::vector<std::string>{"6"});
  const CarriedTags carried = Carried("wav", WavWith(Info({{"IGNR", "6"}})));
  EXPECT_THAT(carried.before, HasSubstr(std::string("GENRE\0"
                                                    "6",
                                                    7)));
  EXPECT_THAT(carried.before, testing::Not(HasSubstr("TCON")));
  EXPECT_EQ(Id3v2Fields(carried.before).values(Field::Genre), std::vector<std::string>{"6"});
}

TEST(InfoSource, IsNotTheRecordingsCode) {
  ByteSource wav = ByteSource::OfText(WavWith(Info({{"ISRC", "Studio B"}})));
  const RiffTags tags = ReadRiffTags(wav);
  EXPECT_TRUE(tags.info.values(Field::Isrc).empty());
  ASSERT_NE(tags.info.Named("Source"), nullptr);
  EXPECT_EQ(*tags.info.Named("Source"), std::vector<std::string>{"Studio B"});
  const CarriedTags carried = Carried("wav", WavWith(Info({{"ISRC", "Studio B"}})));
  const RecordingTags read = Id3v2Fields(carried.before);
  EXPECT_TRUE(read.values(Field::Isrc).empty()) << "no TSRC";
  EXPECT_THAT(carried.before, HasSubstr(std::string("Source\0Studio B", 15)));
}

} // namespace

namespace {

// A genre's name that would read as numbers goes into INFO after a second
// bracket, and reads back as itself.
TEST(InfoGenres, ANameOfANumberInBracketsIsWrittenAfterASecondBracket) {
  for (const std::string &name : {std::string("(7)"), std::string("((x")}) {
    RecordingTags tags;
    tags.Offer(Field::Genre, name);
    const std::string chunk = MakeInfoChunk(tags);
    EXPECT_THAT(chunk, HasSubstr("(" + name + std::string(1, '\0'))) << name;
    ByteSource wav = ByteSource::OfText(WavWith(chunk));
    EXPECT_EQ(ReadRiffTags(wav).info.values(Field::Genre), std::vector<std::string>{name});
  }
}

} // namespace
