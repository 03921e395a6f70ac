// The tags a conversion carries, both ways, as the formats' own bytes.
#include "FakeSystem.h"
#include "TestAudio.h"
#include "audio/AudioCheck.h"
#include "run/Program.h"
#include "run/Space.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"
#include "tags/Mp3Tags.h"
#include "tags/RiffTags.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

using testing::HasSubstr;

// ---- Files as other programs tag them, byte by byte.

std::string Le32(std::uint64_t n) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out;
}
std::string Be32(std::uint64_t n) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out;
}
using testaudio::Syncsafe;

std::string Chunk(const std::string &id, const std::string &body) {
  return id + Le32(body.size()) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string Info(const std::vector<std::pair<std::string, std::string>> &items) {
  std::string body = "INFO";
  for (const auto &[id, text] : items)
    body += Chunk(id, text + std::string(1, '\0'));
  return Chunk("LIST", body);
}
// A WAV of a second, with `chunks` after its data.
std::string WavWith(const std::string &chunks) {
  std::string wav = testaudio::Wav(1.0) + chunks;
  return wav.replace(4, 4, Le32(wav.size() - 8));
}

// ID3v2.3 frames, and a tag of them.
std::string Frame23(const std::string &id, const std::string &data, int flags = 0) {
  return id + Be32(data.size()) + std::string(1, '\0') + static_cast<char>(flags) + data;
}
std::string Latin1Text(const std::string &text) {
  return std::string(1, '\0') + text;
}
std::string Utf8Text(const std::string &text) {
  return std::string(1, '\x03') + text;
}
using testaudio::Id3v2;
// A picture of `bytes` bytes, as an APIC frame holds a JPEG.
std::string Picture(std::size_t bytes) {
  std::string jpeg = "\xFF\xD8\xFF\xE0";
  for (std::size_t i = jpeg.size(); i < bytes; ++i)
    jpeg += static_cast<char>(i * 7 % 251);
  return Frame23("APIC", std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + '\x03' +
                             std::string(1, '\0') + jpeg);
}

CarriedTags Carried(const std::string &kind, const std::string &file) {
  ByteSource bytes = ByteSource::OfText(file);
  return TagsToCarry(kind, bytes);
}
// What the WAV made of an MP3 says, read back as a WAV.
RiffTags WavTagsOf(const CarriedTags &carried) {
  ByteSource wav = ByteSource::OfText(WavWith(carried.after));
  return ReadRiffTags(wav);
}

// ---- WAV to MP3: LIST INFO to an ID3v2.3 tag.

struct InfoCase {
  const char *info;
  const char *text;
  Field field;
  const char *frame;    // the ID3v2.3 frame written
  const char *expected; // what it reads back as
};
void PrintTo(const InfoCase &c, std::ostream *os) {
  *os << c.info;
}

class InfoToId3 : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoToId3, IsTheFrameOfTheSameFieldInUtf16) {
  const InfoCase &c = GetParam();
  const CarriedTags carried = Carried("wav", WavWith(Info({{c.info, c.text}})));

  ASSERT_EQ(carried.before.substr(0, 5), std::string("ID3\x03\x00", 5));
  EXPECT_THAT(carried.before, HasSubstr(std::string(c.frame)));
  EXPECT_THAT(carried.before, HasSubstr("\xFF\xFE")) << "UTF-16 with its byte-order mark";
  EXPECT_EQ(Id3v2Fields(carried.before)[c.field], c.expected);
  EXPECT_TRUE(carried.after.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, InfoToId3,
    testing::Values(InfoCase{"INAM", "Song \xe6\x9b\xb2", Field::Title, "TIT2",
                             "Song \xe6\x9b\xb2"},
                    InfoCase{"IART", "The Band", Field::Artist, "TPE1", "The Band"},
                    InfoCase{"IPRD", "Album", Field::Album, "TALB", "Album"},
                    InfoCase{"ITRK", "3", Field::Track, "TRCK", "3"},
                    InfoCase{"IPRT", "4/12", Field::Track, "TRCK", "4/12"},
                    InfoCase{"ICRD", "2021-05-01", Field::Year, "TYER", "2021"},
                    InfoCase{"IGNR", "Jazz", Field::Genre, "TCON", "Jazz"},
                    InfoCase{"ICMT", "take two", Field::Comment, "COMM", "take two"},
                    InfoCase{"ICOP", "(c) me", Field::Copyright, "TCOP", "(c) me"},
                    InfoCase{"IENG", "A. Engineer", Field::Composer, "TCOM", "A. Engineer"},
                    InfoCase{"ISFT", "Lavf59.27.100", Field::Software, "TSSE", "Lavf59.27.100"},
                    InfoCase{"ITCH", "Studio", Field::EncodedBy, "TENC", "Studio"},
                    InfoCase{"ILNG", "ja", Field::Language, "TLAN", "ja"},
                    // Older writers' Latin-1.
                    InfoCase{"INAM", "Caf\xe9", Field::Title, "TIT2", "Caf\xc3\xa9"}),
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
  const TagFields fields = Id3v2Fields(carried.before);
  EXPECT_EQ(fields[Field::Comment], "Scene 4 take 2");
  EXPECT_EQ(fields[Field::Year], "2024");
}

TEST(WavToMp3, AnUntaggedWavCarriesNothing) {
  EXPECT_TRUE(Carried("wav", testaudio::Wav(1.0)).empty());
}

// ---- MP3 to WAV: the tags' fields as LIST INFO, and the ID3v2 tag whole.

TEST(Mp3ToWav, TheTagsFieldsAreInfoInUtf8AndTheTagIsAnId3Chunk) {
  const std::string tag =
      Id3v2(3, Frame23("TIT2", "\x01\xFF\xFE" + std::string("\xF2\x66", 2) /* 曲 */) +
                   Frame23("TPE1", Latin1Text("Artist")) + Frame23("TALB", Utf8Text("Album")) +
                   Frame23("TRCK", Latin1Text("7/9")) + Frame23("TYER", Latin1Text("1999")) +
                   Frame23("TCON", Latin1Text("(17)")) +
                   Frame23("COMM", std::string("\x00"
                                               "eng"
                                               "\x00",
                                               5) +
                                       "said") +
                   Frame23("TCOP", Latin1Text("(c)")) + Frame23("TCOM", Latin1Text("Composer")) +
                   Picture(3000));
  const CarriedTags carried = Carried("mp3", tag + testaudio::Mp3(30, 30));

  EXPECT_TRUE(carried.before.empty());
  EXPECT_THAT(carried.after, HasSubstr(Chunk("id3 ", tag)));
  const RiffTags back = WavTagsOf(carried);
  EXPECT_EQ(back.info[Field::Title], "\xe6\x9b\xb2");
  EXPECT_EQ(back.info[Field::Artist], "Artist");
  EXPECT_EQ(back.info[Field::Album], "Album");
  EXPECT_EQ(back.info[Field::Track], "7/9");
  EXPECT_EQ(back.info[Field::Year], "1999");
  EXPECT_EQ(back.info[Field::Genre], "Rock");
  EXPECT_EQ(back.info[Field::Comment], "said");
  EXPECT_EQ(back.info[Field::Copyright], "(c)");
  EXPECT_EQ(back.info[Field::Composer], "") << "INFO has no composer; the id3 chunk has it";
  ASSERT_TRUE(back.id3);
  EXPECT_TRUE(*back.id3 == tag);
}

TEST(Mp3ToWav, WithoutAnId3v2TagApeThenId3v1GiveTheFieldsAndAnId3ChunkIsMade) {
  std::string items;
  for (const auto &[key, value] :
       std::vector<std::pair<std::string, std::string>>{{"Title", "Ape title"}, {"ARTIST", "Ape"}})
    items += Le32(value.size()) + Le32(0) + key + std::string(1, '\0') + value;
  const std::string footer =
      "APETAGEX" + Le32(2000) + Le32(items.size() + 32) + Le32(2) + Le32(0) + std::string(8, '\0');
  std::string v1 = "TAG" + std::string(125, '\0');
  v1.replace(3, 8, "V1 title");
  v1.replace(63, 8, "V1 album");
  v1[126] = 5; // ID3v1.1's track
  v1[127] = 8; // Jazz
  const CarriedTags carried = Carried("mp3", testaudio::Mp3(30, 30) + items + footer + v1);

  const RiffTags back = WavTagsOf(carried);
  EXPECT_EQ(back.info[Field::Title], "Ape title");
  EXPECT_EQ(back.info[Field::Artist], "Ape");
  EXPECT_EQ(back.info[Field::Album], "V1 album");
  EXPECT_EQ(back.info[Field::Track], "5");
  EXPECT_EQ(back.info[Field::Genre], "Jazz");
  ASSERT_TRUE(back.id3);
  EXPECT_EQ(Id3v2Fields(*back.id3)[Field::Title], "Ape title");
}

TEST(Mp3ToWav, TextInAnyScriptSurvivesTheWayThereAndBack) {
  const std::string title = "\xe5\xa4\x9c\xe6\x98\x8e\xe3\x81\x91 \xf0\x9f\x8e\xb5"; // 夜明け 🎵
  const std::string mp3 = Id3v2(4, Frame23("TIT2", Utf8Text(title))) + testaudio::Mp3(30, 30);
  const CarriedTags toWav = Carried("mp3", mp3);
  const CarriedTags toMp3 = Carried("wav", WavWith(toWav.after));
  EXPECT_EQ(Id3v2Fields(toMp3.before)[Field::Title], title);
  // And of a WAV that has only INFO: through ID3v2.3's UTF-16 and back.
  const CarriedTags fromInfo = Carried("wav", WavWith(Info({{"INAM", title}})));
  EXPECT_EQ(WavTagsOf(Carried("mp3", fromInfo.before + testaudio::Mp3(30, 30))).info[Field::Title],
            title);
}

// A genre as ID3v2 writes it, as a name in the WAV's INFO chunk as written:
// its ID3v1 number's, else the name that refines it, without the blanks
// around it.
struct GenreCase {
  const char *name;
  std::string written;
  const char *named;
};
void PrintTo(const GenreCase &c, std::ostream *os) {
  *os << c.name;
}

class Id3Genres : public testing::TestWithParam<GenreCase> {};

TEST_P(Id3Genres, AreNamedInTheWavsInfo) {
  const std::string tag = Id3v2(3, Frame23("TCON", Latin1Text(GetParam().written)));
  const CarriedTags carried = Carried("mp3", tag + testaudio::Mp3(30, 30));
  EXPECT_THAT(carried.after, HasSubstr(Chunk("IGNR", GetParam().named + std::string(1, '\0'))));
  EXPECT_EQ(WavTagsOf(carried).info[Field::Genre], GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, Id3Genres,
    testing::Values(GenreCase{"Number", "(17)", "Rock"}, GenreCase{"BareNumber", "17", "Rock"},
                    GenreCase{"Refined", "(17)Rock & Roll", "Rock & Roll"},
                    GenreCase{"RefinedAfterABlank", "(17) Rock", "Rock"},
                    GenreCase{"ABlankAfterTheNumber", "(17) ", "Rock"},
                    GenreCase{"AName", "Jazz", "Jazz"}),
    [](const testing::TestParamInfo<GenreCase> &info) { return info.param.name; });

// ---- ID3v2 as writers write it.

struct Id3Case {
  const char *name;
  std::string tag;
  const char *title; // what is read; "" for nothing
};
void PrintTo(const Id3Case &c, std::ostream *os) {
  *os << c.name;
}

class Id3Forms : public testing::TestWithParam<Id3Case> {};

TEST_P(Id3Forms, AreReadAsFarAsTheyCanBe) {
  EXPECT_EQ(Id3v2Fields(GetParam().tag)[Field::Title], GetParam().title);
}

const std::string kLongTitle(200, 'x');

std::string Frame24(const std::string &id, const std::string &data, int flags = 0) {
  return id + Syncsafe(data.size()) + std::string(1, '\0') + static_cast<char>(flags) + data;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, Id3Forms,
    testing::Values(
        Id3Case{"Version22", Id3v2(2, "TT2" + std::string("\x00\x00\x06", 3) + Latin1Text("Title")),
                "Title"},
        Id3Case{"Version24Syncsafe", Id3v2(4, Frame24("TIT2", Utf8Text(kLongTitle))),
                kLongTitle.c_str()},
        // 0xFF 0x00 in a tag unsynchronised as a whole stands for 0xFF.
        Id3Case{"Unsynchronised23",
                Id3v2(3,
                      "TIT2" + Be32(3) + std::string(2, '\0') + std::string("\x00\xFF\x00\xE9", 4),
                      0x80),
                "\xc3\xbf\xc3\xa9"},
        Id3Case{"UnsynchronisedFrame24",
                Id3v2(4, Frame24("TIT2", std::string("\x00\xFF\x00\xE9", 4), 0x02)),
                "\xc3\xbf\xc3\xa9"},
        // In 2.4 the tag's flag says that every frame is unsynchronised;
        // UTF-16 holds 0xFF in its byte-order mark and in "\xc3\xbf".
        Id3Case{
            "UnsynchronisedTag24Utf16",
            Id3v2(4, Frame24("TIT2", std::string("\x01\xFF\x00\xFET\x00\xFF\x00\x00", 9)), 0x80),
            "T\xc3\xbf"},
        Id3Case{"UnsynchronisedTagAndFrame24Utf16",
                Id3v2(4, Frame24("TIT2", std::string("\x01\xFF\x00\xFET\x00\xFF\x00\x00", 9), 0x02),
                      0x80),
                "T\xc3\xbf"},
        Id3Case{"UnsynchronisedTag24Utf16BigEndian",
                Id3v2(4, Frame24("TIT2", std::string("\x02\x00\xFF\x00\x00\xE0", 6)), 0x80),
                "\xc3\xbf\xc3\xa0"},
        Id3Case{
            "ExtendedHeader23",
            Id3v2(3, Be32(6) + std::string(6, '\0') + Frame23("TIT2", Latin1Text("Title")), 0x40),
            "Title"},
        Id3Case{
            "ExtendedHeader24",
            Id3v2(4,
                  Syncsafe(6) + std::string("\x01\x00", 2) + Frame24("TIT2", Latin1Text("Title")),
                  0x40),
            "Title"},
        Id3Case{
            "AnExtendedHeader24WhoseSizeIsNotSyncsafe",
            Id3v2(4,
                  std::string("\x00\x00\x00\x86\x01\x00", 6) + Frame24("TIT2", Latin1Text("Title")),
                  0x40),
            ""},
        Id3Case{"PaddingAfterTheFrames",
                Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + std::string(300, '\0')), "Title"},
        // A frame that says it is larger than the tag: what came before it
        // is read, it and nothing after it.
        Id3Case{"ATruncatedFrame",
                Id3v2(3, Frame23("TPE1", Latin1Text("A")) + "TIT2" + Be32(5000) +
                             std::string(2, '\0') + Latin1Text("Title")),
                ""},
        Id3Case{"ACompressedFrame", Id3v2(3, Frame23("TIT2", Latin1Text("zzz"), 0x80)), ""},
        Id3Case{"UTF16BigEndian", Id3v2(4, Frame24("TIT2", std::string("\x02\x00T\x00i", 5))),
                "Ti"},
        Id3Case{"AnOddUtf16Length", Id3v2(3, Frame23("TIT2", std::string("\x01\xFF\xFET\x00i", 6))),
                "T"}),
    [](const testing::TestParamInfo<Id3Case> &info) { return info.param.name; });

// COMM: the encoding, a language, a short description, then the text. A
// described one is a player's own note, not the comment.
std::string Comm(const std::string &encodingAndLanguage, const std::string &rest) {
  return Frame23("COMM", encodingAndLanguage + rest);
}
const std::string kLatin1Eng("\x00"
                             "eng",
                             4);
const std::string kUtf16Eng = "\x01"
                              "eng";
const std::string kNote = Comm(kLatin1Eng, std::string("iTunNORM\x00 00000A2F", 18));
const std::string kSaid = Comm(kLatin1Eng, std::string("\x00said", 5));
// UTF-16LE with its byte-order mark, of ASCII text.
std::string Utf16Of(const std::string &ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii)
    out += std::string(1, c) + '\0';
  return out;
}
const std::string kUtf16End(2, '\0');
const std::string kUtf16Note = Comm(kUtf16Eng, Utf16Of("id") + kUtf16End + Utf16Of("x"));
const std::string kUtf16Said = Comm(kUtf16Eng, Utf16Of("") + kUtf16End + Utf16Of("said"));

struct CommentCase {
  const char *name;
  std::string tag;
  const char *comment;
};
void PrintTo(const CommentCase &c, std::ostream *os) {
  *os << c.name;
}

class Id3Comments : public testing::TestWithParam<CommentCase> {};

TEST_P(Id3Comments, AreTheFramesWithoutADescription) {
  EXPECT_EQ(Id3v2Fields(GetParam().tag)[Field::Comment], GetParam().comment);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Id3Comments,
    testing::Values(
        CommentCase{"Plain", Id3v2(3, kSaid), "said"},
        CommentCase{"DescribedAlone", Id3v2(3, kNote), ""},
        CommentCase{"DescribedBeforePlain", Id3v2(3, kNote + kSaid), "said"},
        CommentCase{"PlainBeforeDescribed", Id3v2(3, kSaid + kNote), "said"},
        CommentCase{"Utf16Plain", Id3v2(3, kUtf16Said), "said"},
        CommentCase{"Utf16DescribedBeforePlain", Id3v2(3, kUtf16Note + kUtf16Said), "said"},
        CommentCase{"Version22DescribedBeforePlain",
                    Id3v2(2, "COM" + std::string("\x00\x00\x16", 3) + kNote.substr(10) + "COM" +
                                 std::string("\x00\x00\x09", 3) + kSaid.substr(10)),
                    "said"}),
    [](const testing::TestParamInfo<CommentCase> &info) { return info.param.name; });

// ID3v1's comment is 30 bytes; ID3v1.1 takes the last for the track, and
// says so by a zero before it.
std::string Id3v1WithComment(const std::string &thirtyBytes) {
  std::string tag = "TAG" + std::string(125, '\0');
  tag.replace(3, 5, "Title");
  tag.replace(97, 30, thirtyBytes);
  tag[127] = '\xFF'; // no genre
  return tag;
}

struct Id3v1Case {
  const char *name;
  std::string comment; // the 30 bytes
  const char *readComment, *track;
};
void PrintTo(const Id3v1Case &c, std::ostream *os) {
  *os << c.name;
}

class Id3v1Comments : public testing::TestWithParam<Id3v1Case> {};

TEST_P(Id3v1Comments, HoldATrackOnlyAfterAZero) {
  const Id3v1Case &c = GetParam();
  ASSERT_EQ(c.comment.size(), 30u);
  ByteSource mp3 = ByteSource::OfText(testaudio::Mp3(30, 30) + Id3v1WithComment(c.comment));
  const Mp3Tags tags = ReadMp3Tags(mp3);
  EXPECT_EQ(tags.fields[Field::Title], "Title");
  EXPECT_EQ(tags.fields[Field::Comment], c.readComment);
  EXPECT_EQ(tags.fields[Field::Track], c.track);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, Id3v1Comments,
    testing::Values(
        Id3v1Case{"Version11", "Short" + std::string(24, '\0') + '\x05', "Short", "5"},
        // A digit or a blank there is the comment's, not track 55 or 32.
        Id3v1Case{"Version10EndingInADigit", "Live at the club, set 2 take 7",
                  "Live at the club, set 2 take 7", ""},
        Id3v1Case{"Version10PaddedWithBlanks", "Short" + std::string(25, ' '), "Short", ""},
        Id3v1Case{"Version10PaddedWithZeros", "Short" + std::string(25, '\0'), "Short", ""}),
    [](const testing::TestParamInfo<Id3v1Case> &info) { return info.param.name; });

TEST(Id3Forms, ATruncatedFrameKeepsTheFramesBeforeIt) {
  const std::string tag = Id3v2(3, Frame23("TPE1", Latin1Text("Artist")) + "TIT2" + Be32(5000) +
                                       std::string(2, '\0') + Latin1Text("Title"));
  EXPECT_EQ(Id3v2Fields(tag)[Field::Artist], "Artist");
}

TEST(Id3Forms, AnAppendedTagWithAFooterAndASecondTagAtTheStartAreRead) {
  const std::string first = Id3v2(3, Frame23("TIT2", Latin1Text("First")));
  const std::string second = Id3v2(3, Frame23("TALB", Latin1Text("Second")));
  std::string appended = Id3v2(4, Frame24("TPE1", Latin1Text("Appended")), 0x10);
  appended += "3DI" + appended.substr(3, 7);
  ByteSource mp3 = ByteSource::OfText(first + second + testaudio::Mp3(30, 30) + appended);
  const Mp3Tags tags = ReadMp3Tags(mp3);
  ASSERT_TRUE(tags.id3);
  EXPECT_TRUE(*tags.id3 == first);
  EXPECT_EQ(tags.fields[Field::Title], "First");
  EXPECT_EQ(tags.fields[Field::Album], "Second");
  EXPECT_EQ(tags.fields[Field::Artist], "Appended");
}

// Only ID3v2.4 is appended: an earlier version's tag whose last ten bytes
// read as the footer of a 2.4 tag of its size is no appended tag.
TEST(Id3Forms, AFooterBeforeWhichNoID3v24TagWithAFooterStartsIsNoAppendedTag) {
  const std::string frames = Frame23("TIT2", Latin1Text("Not appended"));
  const std::string footer = "3DI" + std::string("\x04\x00\x10", 3) + Syncsafe(frames.size());
  for (const int version : {2, 3, 4}) {
    ByteSource mp3 = ByteSource::OfText(testaudio::Mp3(30, 30) + Id3v2(version, frames + footer));
    const Mp3Tags tags = ReadMp3Tags(mp3);
    EXPECT_FALSE(tags.id3) << version;
    EXPECT_EQ(tags.fields[Field::Title], "") << version;
  }
}

// ---- Nothing read past an end, nothing too large carried.

TEST(Unsafe, AChunkThatClaimsMoreThanTheFileIsNotRead) {
  std::string wav = WavWith(Chunk("id3 ", Id3v2(3, Frame23("TIT2", Latin1Text("Title")))));
  wav.replace(wav.find("id3 ") + 4, 4, Le32(1u << 30));
  EXPECT_TRUE(Carried("wav", wav).empty());
}

// The one walk of a WAV's chunks, as the header reader and the tag reader
// each see it.
struct WalkCase {
  const char *name;
  std::string chunks; // after "WAVE"
  bool found;         // the header reader finds its format and data
  bool placeholder;   // ... and takes its audio to the file's end
  const char *title;  // what the tag reader reads of the INFO after them
};
void PrintTo(const WalkCase &c, std::ostream *os) {
  *os << c.name;
}

class ChunkWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ChunkWalk, IsTheSameForTheHeaderReaderAndTheTagReader) {
  const WalkCase &c = GetParam();
  const std::string file = "RIFF" + Le32(4 + c.chunks.size()) + "WAVE" + c.chunks;
  ByteSource forHeader = ByteSource::OfText(file), forTags = ByteSource::OfText(file);
  const WavFacts wav = ReadWavFacts(forHeader);
  EXPECT_EQ(wav.found, c.found) << wav.problem;
  EXPECT_EQ(wav.placeholderSize, c.placeholder);
  EXPECT_EQ(ReadRiffTags(forTags).info[Field::Title], c.title);
}

const std::string kFormat = testaudio::Wav(0.5).substr(12, 24);
const std::string kData = testaudio::Wav(0.5).substr(36);
const std::string kTitled = Info({{"INAM", "T"}});

INSTANTIATE_TEST_SUITE_P(
    Shapes, ChunkWalk,
    testing::Values(WalkCase{"Plain", kFormat + kData + kTitled, true, false, "T"},
                    WalkCase{"AChunkOfSizeZeroIsWalkedPast",
                             Chunk("JUNK", "") + kFormat + kData + kTitled, true, false, "T"},
                    WalkCase{"AnOddChunkIsPadded", Chunk("JUNK", "odd") + kFormat + kData + kTitled,
                             true, false, "T"},
                    // Its body and a chunk header that the file's end cuts short.
                    WalkCase{"ChunksCutShortAtTheEnd",
                             kFormat + kData + kTitled + "LIST" + Le32(40) + "IN", true, false,
                             "T"},
                    WalkCase{"NothingAfterAChunkThatClaimsMoreThanTheFile",
                             kFormat + "JUNK" + Le32(1u << 30) + kData + kTitled, false, false, ""},
                    // A recorder that never wrote the real size: what follows is audio,
                    // even where it looks like a chunk.
                    WalkCase{"NothingAfterDataOfSizeZero", kFormat + "data" + Le32(0) + kTitled,
                             true, true, ""},
                    WalkCase{"NothingAfterDataOfUnknownLength",
                             kFormat + "data" + Le32(0xFFFFFFFF) + kTitled, true, true, ""},
                    WalkCase{"NothingAfterDataThatClaimsMoreThanTheFile",
                             kFormat + "data" + Le32(100000) + kTitled, true, true, ""}),
    [](const testing::TestParamInfo<WalkCase> &info) { return info.param.name; });

TEST(Unsafe, ATagThatClaimsMoreThanItsChunkIsNotCarried) {
  std::string tag = Id3v2(3, Frame23("TIT2", Latin1Text("Title")));
  tag.replace(6, 4, Syncsafe(100000));
  EXPECT_TRUE(Carried("wav", WavWith(Chunk("id3 ", tag))).empty());
}

TEST(Unsafe, ATagOfMoreThan16MiBIsNotCarried) {
  const std::string big = Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + Picture(kMostTagBytes));
  EXPECT_TRUE(Carried("mp3", big + testaudio::Mp3(30, 30)).empty());
  const std::string fits = Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + Picture(1 << 20));
  EXPECT_FALSE(Carried("mp3", fits + testaudio::Mp3(30, 30)).empty());
}

TEST(Unsafe, AnApeTagThatClaimsMoreThanTheFileIsLeftOut) {
  const std::string footer =
      "APETAGEX" + Le32(2000) + Le32(1u << 30) + Le32(1) + Le32(0) + std::string(8, '\0');
  EXPECT_TRUE(Carried("mp3", testaudio::Mp3(30, 30) + footer).empty());
}

// ---- The tags in the result, and its check.

// A file of the program's own, in memory.
class InMemory : public FileInPlace {
public:
  explicit InMemory(std::string bytes) : bytes_(std::move(bytes)) {}
  unsigned long long Size() const override { return bytes_.size(); }
  bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
              std::string &) override {
    got = offset >= bytes_.size() ? 0 : std::min<std::size_t>(count, bytes_.size() - offset);
    bytes_.copy(out, got, offset);
    return true;
  }
  bool WriteAt(unsigned long long offset, const char *bytes, std::size_t count,
               std::string &) override {
    if (offset + count > bytes_.size())
      bytes_.resize(offset + count);
    bytes_.replace(offset, count, bytes, count);
    return true;
  }
  std::string bytes_;
};

TEST(PutTags, AnMp3WithItsTagInFrontIsStillWholeAndAsLongAsItsOriginal) {
  const std::string wav = WavWith(Info({{"INAM", "Title"}}));
  const CarriedTags tags = Carried("wav", wav);
  InMemory result(testaudio::Mp3(30, 30));
  std::string failure;
  ASSERT_TRUE(PutTags(result, tags, failure)) << failure;
  EXPECT_TRUE(result.bytes_ == tags.before + testaudio::Mp3(30, 30));

  ByteSource original = ByteSource::OfText(wav), converted = ByteSource::OfText(result.bytes_);
  EXPECT_EQ(CheckConvertedAudio("wav", ReadOriginalLength("wav", original), converted).verdict,
            AudioVerdict::Whole);
}

// Only ID3v2.4 has a footer: in 2.2 and 2.3 the flag bit that announces it
// means nothing, and a tag that has it set ends where its size says.
TEST(PutTags, AnEarlierVersionsTagWithTheFooterBitSetIsCarriedAndTheMp3IsWhole) {
  const std::string tags[] = {
      Id3v2(3, Frame23("TIT2", Latin1Text("Title")), 0x10),
      Id3v2(2, "TT2" + std::string("\x00\x00\x06", 3) + Latin1Text("Title"), 0x10)};
  for (const std::string &tag : tags) {
    const std::string wav = WavWith(Chunk("id3 ", tag));
    const CarriedTags carried = Carried("wav", wav);
    ASSERT_TRUE(carried.before == tag) << "version " << int(tag[3]);
    InMemory result(testaudio::Mp3(30, 30));
    std::string failure;
    ASSERT_TRUE(PutTags(result, carried, failure)) << failure;

    ByteSource original = ByteSource::OfText(wav), converted = ByteSource::OfText(result.bytes_);
    const AudioCheck check =
        CheckConvertedAudio("wav", ReadOriginalLength("wav", original), converted);
    EXPECT_EQ(check.verdict, AudioVerdict::Whole)
        << "version " << int(tag[3]) << ": " << check.reason;
  }
}

TEST(PutTags, AWavWithItsChunksAfterAnOddDataChunkIsPaddedAndSized) {
  std::string odd = testaudio::Wav(1.0) + std::string(1, '\0');
  odd.replace(40, 4, Le32(16001)); // 8000 samples and one byte more
  odd.replace(4, 4, Le32(odd.size() - 8));
  const CarriedTags tags =
      Carried("mp3", Id3v2(3, Frame23("TIT2", Latin1Text("T"))) + testaudio::Mp3(30, 30));
  InMemory result(odd);
  std::string failure;
  ASSERT_TRUE(PutTags(result, tags, failure)) << failure;
  EXPECT_EQ(result.bytes_.size(), odd.size() + 1 + tags.after.size());
  EXPECT_EQ(result.bytes_.substr(4, 4), Le32(result.bytes_.size() - 8));
  ByteSource wav = ByteSource::OfText(result.bytes_);
  EXPECT_TRUE(ReadWavFacts(wav).sizesAgree);
  ByteSource again = ByteSource::OfText(result.bytes_);
  EXPECT_EQ(ReadRiffTags(again).info[Field::Title], "T");
}

TEST(PutTags, AWavWhoseSizeIsNotItsFilesIsLeftForTheCheck) {
  std::string wav = testaudio::Wav(1.0);
  wav.replace(4, 4, Le32(10));
  const CarriedTags tags =
      Carried("mp3", Id3v2(3, Frame23("TIT2", Latin1Text("T"))) + testaudio::Mp3(30, 30));
  InMemory result(wav);
  std::string failure;
  EXPECT_TRUE(PutTags(result, tags, failure));
  EXPECT_TRUE(result.bytes_ == wav);
}

// ---- Whole runs on the fake disk.

class TaggedRun : public testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    fake::Get().encoderOutput = testaudio::Mp3(30, 30);
  }
  static int Drop(const std::string &text) {
    fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(text);
    return RunProgram();
  }
  const std::string tag_ = Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + Picture(600000));
};

TEST_F(TaggedRun, AWavsTagIsAtTheStartOfTheMp3ThatTakesItsPlace) {
  fake::PutFile("D:\\Music\\t.wav", WavWith(Chunk("id3 ", tag_)));

  EXPECT_EQ(Drop("D:\\Music\\t.wav"), ExitConverted);

  EXPECT_TRUE(fake::Get().boxes.empty());
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.mp3") == tag_ + testaudio::Mp3(30, 30));
  EXPECT_FALSE(fake::Exists("C:\\t.mp3"));
}

TEST_F(TaggedRun, TagsThatCannotBeWrittenKeepTheOriginalAndSaySo) {
  const std::string wav = WavWith(Chunk("id3 ", tag_));
  fake::PutFile("D:\\Music\\t.wav", wav);
  fake::Get().failing = {"write C:\\t.mp3"};

  EXPECT_EQ(Drop("D:\\Music\\t.wav"), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("could not write the original's tags into the converted file."));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Your original file was kept"));
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.wav") == wav);
  EXPECT_FALSE(fake::Exists("D:\\Music\\t.mp3"));
  EXPECT_FALSE(fake::Exists("C:\\t.mp3"));
}

// A decoder's WAV of the whole length, in a file of another size than its
// RIFF header gives: it gets no tags, and the check refuses it.
TEST_F(TaggedRun, ADecodedWavWhoseRiffSizeIsNotItsFilesKeepsTheOriginal) {
  const std::string mp3 = tag_ + testaudio::Mp3(30, 30);
  fake::PutFile("D:\\Music\\t.mp3", mp3);
  std::string wav = testaudio::Wav(1.08);
  wav.replace(4, 4, Le32(wav.size() - 8 + 100));
  fake::Get().encoderOutput = wav;

  EXPECT_EQ(Drop("D:\\Music\\t.mp3"), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Its RIFF size is not the file's size."));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Your original file was kept"));
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.mp3") == mp3);
  EXPECT_FALSE(fake::Exists("D:\\Music\\t.wav"));
  EXPECT_FALSE(fake::Exists("C:\\t.wav"));
}

TEST_F(TaggedRun, TheForecastCountsTheTag) {
  const std::string wav = WavWith(Chunk("id3 ", tag_));
  fake::PutFile("D:\\Music\\t.wav", wav);
  // Room for the audio's MP3 many times over, not for its picture.
  fake::Get().capacity["D:"] = wav.size() + kReserveBytes + 100000;

  EXPECT_EQ(Drop("D:\\Music\\t.wav"), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("it needs about 611 KB, and 100 KB are free."));
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.wav") == wav);
}

} // namespace
