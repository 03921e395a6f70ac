// The tags a conversion carries, both ways, as the formats' own bytes.
#include "FakeSystem.h"
#include "TestAudio.h"
#include "audio/AudioCheck.h"
#include "run/Program.h"
#include "run/Space.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"
#include "tags/Id3v23.h"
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
  // Lowest byte first, as RIFF and APEv2 hold their numbers. Bits above the 32nd are dropped.
  // 16001, which is 0x3E81, becomes 81 3E 00 00.
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out;
}
// Highest byte first, as ID3v2.3 holds a frame's size, with all eight bits of a byte in use where
// Syncsafe uses seven. 5000, which is 0x1388, becomes 00 00 13 88.
std::string Be32(std::uint64_t n) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out;
}
using testaudio::Syncsafe;

// A body of odd length gets a zero after it, so that the next chunk starts at an even offset. The
// size counts the body without that zero: "odd" has size 3 but takes 12 bytes with its header and
// padding.
std::string Chunk(const std::string &id, const std::string &body) {
  return id + Le32(body.size()) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
// Each text gets a NUL that its item's size counts. "T" is therefore of size 2 and needs no
// padding, while "" is of size 1 and has a padding byte after it. The list keeps the order of
// `items`, which the precedence cases depend on.
std::string Info(const std::vector<std::pair<std::string, std::string>> &items) {
  std::string body = "INFO";
  for (const auto &[id, text] : items)
    body += Chunk(id, text + std::string(1, '\0'));
  return Chunk("LIST", body);
}
// A WAV of a second, with `chunks` after its data.
std::string WavWith(const std::string &chunks) {
  // The RIFF size at offset 4 counts what follows the first eight bytes, so it can be set only
  // once the chunks are on. Left at the bare WAV's value it would disagree with the file, a state
  // that one of the PutTags tests sets up on purpose.
  std::string wav = testaudio::Wav(1.0) + chunks;
  return wav.replace(4, 4, Le32(wav.size() - 8));
}

// ID3v2.3 frames, and a tag of them.
std::string Frame23(const std::string &id, const std::string &data, int flags = 0) {
  // The ten bytes of the header are the id, the size and two flag bytes, of which `flags` is the
  // second. The size is a plain big-endian number and Frame24's a syncsafe one, so the two helpers
  // write the same bytes only for data shorter than 128 bytes.
  return id + Be32(data.size()) + std::string(1, '\0') + static_cast<char>(flags) + data;
}
// The data of a text frame starts with a byte for its encoding, 0 for Latin-1. No NUL ends the
// text, since the frame's size does. The caller has to pass bytes that are Latin-1 already, as
// "Caf\xe9" is; nothing is converted here.
std::string Latin1Text(const std::string &text) {
  return std::string(1, '\0') + text;
}
// Encoding 3 came with ID3v2.4, yet the first Mp3ToWav test puts it into a 2.3 tag and still
// expects the album to be read.
std::string Utf8Text(const std::string &text) {
  return std::string(1, '\x03') + text;
}
using testaudio::Id3v2;
// A picture of `bytes` bytes, as an APIC frame holds a JPEG.
std::string Picture(std::size_t bytes) {
  // `bytes` counts the JPEG with its four opening bytes, not the frame's header or the fields
  // before the image: encoding, MIME type, picture type 3 and an empty description. The filling
  // runs through 0 to 250, so no 0xFF turns up in it that could look like the start of an MP3
  // frame.
  std::string jpeg = "\xFF\xD8\xFF\xE0";
  for (std::size_t i = jpeg.size(); i < bytes; ++i)
    jpeg += static_cast<char>(i * 7 % 251);
  return Frame23("APIC", std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + '\x03' +
                             std::string(1, '\0') + jpeg);
}

// The way from a file's bytes to what its converted file is given. `before` is the ID3v2 tag that
// goes in front of an MP3, `after` the chunks that go behind a WAV's audio. The tests look into
// these bytes, read them back with the program's readers, or hand them to PutTags.
CarriedTags Carried(const std::string &kind, const std::string &file) {
  ByteSource bytes = ByteSource::OfText(file);
  return TagsToCarry(kind, bytes);
}
// What an MP3's tags say, merged in their order.
RecordingTags Merged(const Mp3Tags &mp3) {
  // `first` can be empty, and the merge then begins with no fields at all. FillFrom adds what is
  // still lacking, so an earlier tag wins over a later one and the order of `others` matters.
  RecordingTags merged = mp3.first ? mp3.first->tags : RecordingTags();
  for (const RecordingTags &later : mp3.others)
    merged.FillFrom(later);
  return merged;
}
// What the WAV made of an MP3 says, read back as a WAV.
RiffTags WavTagsOf(const CarriedTags &carried) {
  // The chunks are put behind a plain WAV here and not by PutTags, so a failure in a test that
  // uses this lies in the chunks or their reader and not in the writing of the file.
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
  int encoding;         // the frame's: 0 Latin-1, 1 UTF-16 with its byte-order mark
};
// GoogleTest finds this function by its name and the argument's type, and names the row with it in
// a failure's message. Without it the struct would be shown as raw bytes. The other PrintTo
// functions below serve the same end.
void PrintTo(const InfoCase &c, std::ostream *os) {
  *os << c.info;
}

class InfoToId3 : public testing::TestWithParam<InfoCase> {};

// The data of the first frame of that id in a tag.
std::string FrameData(const std::string &tag, const std::string &id) {
  // This is a search for the letters of the id, not a walk over the frames, so it relies on no
  // earlier data holding the same four letters. An id that is not there, a header cut short and a
  // frame without data all give "", so a test that expects "" cannot tell them apart.
  const std::size_t at = tag.find(id);
  if (at == std::string::npos || at + 10 > tag.size())
    return "";
  // The size is read as ID3v2.3 writes it, eight bits to a byte, which suits the tags the program
  // makes. It would be wrong for a longer ID3v2.4 frame: a size of 200 is 01 48 at its end there,
  // and would read as 328.
  std::size_t size = 0;
  for (std::size_t i = at + 4; i < at + 8; ++i)
    size = size << 8 | static_cast<unsigned char>(tag[i]);
  // Ten bytes are skipped: four of id, four of size and two of flags. Should the size claim more
  // than the tag has, substr stops at the tag's end.
  return tag.substr(at + 10, size);
}

// The result is looked at in two ways, as raw bytes and through the program's own reader. The
// reader alone would not be enough, since a mistake that writer and reader shared about a frame's
// id or encoding would go unseen.
TEST_P(InfoToId3, IsTheFrameOfTheSameFieldInLatin1WhereItFitsElseInUtf16) {
  const InfoCase &c = GetParam();
  const CarriedTags carried = Carried("wav", WavWith(Info({{c.info, c.text}})));

  // The bytes after "ID3" are the major version 3 and the revision 0. The length is given because
  // the literal holds a NUL. The test stops here if it fails, since FrameData reads sizes by the
  // rules of 2.3.
  ASSERT_EQ(carried.before.substr(0, 5), std::string("ID3\x03\x00", 5));
  const std::string data = FrameData(carried.before, c.frame);
  // Without this stop, data[0] of an empty string would be the NUL at its end. That equals the 0
  // expected for Latin-1, so a frame that was not written would pass the next check.
  ASSERT_FALSE(data.empty()) << c.frame;
  EXPECT_EQ(data[0], c.encoding);
  if (c.encoding == 1) {
    EXPECT_THAT(data, HasSubstr("\xFF\xFE")) << "UTF-16 with its byte-order mark";
  }
  EXPECT_EQ(Id3v2Fields(carried.before)[c.field], c.expected);
  EXPECT_TRUE(carried.after.empty());
}

// The encoding follows the letters and not the file's bytes. 0xE9 is é in Windows-1252 and in
// Latin-1, so that title is written with encoding 0; 0x80 is the euro sign, U+20AC, which needs
// UTF-16. ICRD has two rows because a date is split over frames: one row looks at TYER, the other
// at TDAT, and both expect the whole date from the reader.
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
      // The row's number keeps the names apart, as GoogleTest wants them to be within a suite:
      // INAM is there three times and becomes INAM0, INAM13 and INAM15.
      return std::string(info.param.info) + std::to_string(info.index);
    });

// Where INFO has two items for one field, the field's own item (ITRK for
// the track, IENG for the composer) is taken before the one read for it,
// wherever each is in the list; of two items of one id, the first with text.
struct PrecedenceCase {
  const char *name;
  // Pairs in a vector and not a map, since a map would put the items in order of their ids and
  // could not hold two INAM items.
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

// An item of blanks counts as one without text: ITRK with " " does not keep IPRT's "4/12" out of
// the track. The rows with both items in either order show that the file's order does not decide
// between different ids, while the rows of two titles show that it does between equal ones.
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
  // INFO's title differs from the tag's, but the tag has a title already, so INFO adds nothing and
  // the tag goes over as it is. An INFO item for a field the tag lacks would have it written anew,
  // as the WholeTags cases show.
  const CarriedTags carried =
      Carried("wav", WavWith(Info({{"INAM", "Other"}}) + Chunk("id3 ", tag)));
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing more than 600000 bytes,
  // which EXPECT_EQ would do.
  EXPECT_TRUE(carried.before == tag) << "not the chunk's tag byte for byte";
}

TEST(WavToMp3, ABroadcastWaveDescriptionIsTheComment) {
  // The fields of bext stand at fixed offsets in its first 602 bytes, the description at 0 and the
  // date at 320. Each replace takes out as many bytes as it puts in, so nothing after it moves.
  // The time at 330 stays zero, and the date is expected back without one.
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

// ---- MP3 to WAV: the tags' fields as LIST INFO, and the ID3v2 tag whole.

TEST(Mp3ToWav, TheTagsFieldsAreInfoInUtf8AndTheTagIsAnId3Chunk) {
  // The frames differ in encoding on purpose: the title is UTF-16 with its byte-order mark, the
  // album UTF-8, the others Latin-1. 曲 is U+66F2, hence F2 66 in little-endian order. The data of
  // COMM is the encoding, the language "eng", the NUL of an empty description, and then the text.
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
  // The search is for the whole chunk, with its id, size and padding, so this also shows that the
  // tag was not written anew. The tag keeps its genre as "(17)", while the INFO item made of it
  // says Rock.
  EXPECT_THAT(carried.after, HasSubstr(Chunk("id3 ", tag)));
  const RiffTags back = WavTagsOf(carried);
  EXPECT_EQ(back.info[Field::Title], "\xe6\x9b\xb2");
  EXPECT_EQ(back.info[Field::Artist], "Artist");
  EXPECT_EQ(back.info[Field::Album], "Album");
  EXPECT_EQ(back.info[Field::Track], "7/9");
  EXPECT_EQ(back.info[Field::Date], "1999");
  EXPECT_EQ(back.info[Field::Genre], "Rock");
  EXPECT_EQ(back.info[Field::Comment], "said");
  EXPECT_EQ(back.info[Field::Copyright], "(c)");
  EXPECT_EQ(back.info[Field::Composer], "") << "INFO has no composer; the id3 chunk has it";
  ASSERT_TRUE(back.id3);
  EXPECT_TRUE(back.id3->bytes == tag);
}

TEST(Mp3ToWav, WithoutAnId3v2TagApeThenId3v1GiveTheFieldsAndAnId3ChunkIsMade) {
  // The items are built by hand: the value's size, the flags, the key with a NUL, then the value.
  // "ARTIST" here and "Artist" in later cases both fill the artist, so the case of a key's letters
  // must not matter.
  std::string items;
  for (const auto &[key, value] :
       std::vector<std::pair<std::string, std::string>>{{"Title", "Ape title"}, {"ARTIST", "Ape"}})
    items += Le32(value.size()) + Le32(0) + key + std::string(1, '\0') + value;
  // The size in the footer counts the items and the footer's own 32 bytes, and is what a reader
  // steps back by to find the first item. The 128 bytes of ID3v1 stand behind the footer, so the
  // APE tag is not at the file's very end and has to be looked for in front of them.
  const std::string footer =
      "APETAGEX" + Le32(2000) + Le32(items.size() + 32) + Le32(2) + Le32(0) + std::string(8, '\0');
  // Each text replaces as many zeros as it has bytes, so the tag stays at 128. Byte 125 is left
  // zero, which is what makes byte 126 a track and not the end of the comment. The title is in
  // both tags and the album only in this one, so the result shows which tag goes first and that
  // the other still adds to it.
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
  // There was no ID3v2 tag to copy, so the chunk's tag was written from the merged fields and has
  // the APE title as INFO does.
  EXPECT_EQ(back.id3->tags[Field::Title], "Ape title");
}

TEST(Mp3ToWav, TextInAnyScriptSurvivesTheWayThereAndBack) {
  const std::string title = "\xe5\xa4\x9c\xe6\x98\x8e\xe3\x81\x91 \xf0\x9f\x8e\xb5"; // 夜明け 🎵
  // Frame23 can serve in a 2.4 tag here because the data is 15 bytes, the encoding and 14 of
  // title, and a size below 128 has the same bytes in both versions.
  const std::string mp3 = Id3v2(4, Frame23("TIT2", Utf8Text(title))) + testaudio::Mp3(30, 30);
  const CarriedTags toWav = Carried("mp3", mp3);
  const CarriedTags toMp3 = Carried("wav", WavWith(toWav.after));
  EXPECT_EQ(Id3v2Fields(toMp3.before)[Field::Title], title);
  // And of a WAV that has only INFO: through ID3v2.3's UTF-16 and back.
  const CarriedTags fromInfo = Carried("wav", WavWith(Info({{"INAM", title}})));
  // With INFO as the one source, the MP3's tag has to be written new, in UTF-16. The note at the
  // title's end is U+1F3B5, beyond 16 bits, so it takes the pair D83C DFB5 there. Code that
  // handled one unit at a time would lose it on the way back to UTF-8.
  EXPECT_EQ(WavTagsOf(Carried("mp3", fromInfo.before + testaudio::Mp3(30, 30))).info[Field::Title],
            title);
}

// A genre as ID3v2 writes it, as a name in the WAV's INFO chunk as written:
// its ID3v1 number's, else the name that refines it, without the blanks
// around it.
struct Id3GenreCase {
  const char *name;
  std::string written;
  const char *named;
};
void PrintTo(const Id3GenreCase &c, std::ostream *os) {
  *os << c.name;
}

class Id3Genres : public testing::TestWithParam<Id3GenreCase> {};

TEST_P(Id3Genres, AreNamedInTheWavsInfo) {
  const std::string tag = Id3v2(3, Frame23("TCON", Latin1Text(GetParam().written)));
  const CarriedTags carried = Carried("mp3", tag + testaudio::Mp3(30, 30));
  // The search takes in the item's size and NUL, so a blank left around the name would fail it:
  // "Rock" must be an item of size 5. The line after it goes through the reader, which might trim
  // such a blank and hide it.
  EXPECT_THAT(carried.after, HasSubstr(Chunk("IGNR", GetParam().named + std::string(1, '\0'))));
  EXPECT_EQ(WavTagsOf(carried).info[Field::Genre], GetParam().named);
}

// A bare 17 is the genre's number here because ID3v2 wrote it. An INFO item that holds bare digits
// is read the other way, as a name.
INSTANTIATE_TEST_SUITE_P(Writers, Id3Genres,
                         testing::Values(Id3GenreCase{"Number", "(17)", "Rock"},
                                         Id3GenreCase{"BareNumber", "17", "Rock"},
                                         Id3GenreCase{"Refined", "(17)Rock & Roll", "Rock & Roll"},
                                         Id3GenreCase{"RefinedAfterABlank", "(17) Rock", "Rock"},
                                         Id3GenreCase{"ABlankAfterTheNumber", "(17) ", "Rock"},
                                         Id3GenreCase{"AName", "Jazz", "Jazz"}),
                         [](const testing::TestParamInfo<Id3GenreCase> &info) {
                           return info.param.name;
                         });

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

// Just the title is compared, so "" covers both a tag that was not read at all and one read up to
// a frame before its title. What was read before a truncated frame has a test of its own below.
TEST_P(Id3Forms, AreReadAsFarAsTheyCanBe) {
  EXPECT_EQ(Id3v2Fields(GetParam().tag)[Field::Title], GetParam().title);
}

// This stands outside the suite so that the pointer a row takes from c_str() stays good while the
// tests run. With its encoding byte the frame holds 201 bytes, a syncsafe size ending in 01 49. A
// reader that took this for a plain number would get 329 and run past the tag.
const std::string kLongTitle(200, 'x');

std::string Frame24(const std::string &id, const std::string &data, int flags = 0) {
  return id + Syncsafe(data.size()) + std::string(1, '\0') + static_cast<char>(flags) + data;
}

// Several sizes are written by hand. Version 2.2 has three bytes of size, 6 for the encoding and
// "Title". The unsynchronised 2.3 frame says 3, its size once the added zero is out, though four
// bytes are stored; a 2.4 frame's size counts the stored bytes. An extended header's size leaves
// out its own four bytes in 2.3 and counts them in 2.4, so both rows say 6 but take ten bytes and
// six. 0xFFFFFFFD plus four wraps to 1 in 32 bits. 0x86 has its top bit set, so it is not
// syncsafe.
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
        // An extended header that says it is larger than the tag leaves no
        // frames after it, not a walk from where its size, with the four
        // bytes of the size added, wraps round to.
        Id3Case{
            "AnExtendedHeader23LargerThanTheTag",
            Id3v2(3, Be32(0xFFFFFFFD) + std::string(7, '\0') + Frame23("TIT2", Latin1Text("Title")),
                  0x40),
            ""},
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
// The literal is in two pieces because a hex escape takes as many hex digits as follow, and the e
// of "eng" is one. The length of 4 keeps the NUL in front, which stands for Latin-1.
const std::string kLatin1Eng("\x00"
                             "eng",
                             4);
const std::string kUtf16Eng = "\x01"
                              "eng";
// "iTunNORM" before the NUL is the description, which makes this a player's note. kSaid has its
// NUL first, so its description is empty and its text is the comment.
const std::string kNote = Comm(kLatin1Eng, std::string("iTunNORM\x00 00000A2F", 18));
const std::string kSaid = Comm(kLatin1Eng, std::string("\x00said", 5));
// UTF-16LE with its byte-order mark, of ASCII text.
std::string Utf16Of(const std::string &ascii) {
  // Each character is followed by a zero byte, which is right for ASCII alone. The byte-order mark
  // is written even for an empty text, and kUtf16Said relies on that: its description is the mark
  // and nothing else, and still has to count as empty.
  std::string out = "\xFF\xFE";
  for (char c : ascii)
    out += std::string(1, c) + '\0';
  return out;
}
// In UTF-16 two zero bytes end the description, but only where they make up one whole unit. "id"
// with its mark is FF FE 69 00 64 00, so the first two zeros in a row start at offset 5, and the
// real end is at 6. A search by bytes would stop one too early and shift the text after it.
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

// Version 2.2's COM has the same data as COMM, so its row takes the frames above without their ten
// bytes of header. The sizes are counted by hand, 0x16 for 4 + 18 bytes and 0x09 for 4 + 5, and
// have to change along with kNote and kSaid.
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
  // The comment takes bytes 97 to 126. A text that is not of 30 bytes would change the tag's
  // length and move the genre away from byte 127, so the test asserts the size before it calls
  // this.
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
  const RecordingTags tags = Merged(ReadMp3Tags(mp3));
  EXPECT_EQ(tags[Field::Title], "Title");
  EXPECT_EQ(tags[Field::Comment], c.readComment);
  EXPECT_EQ(tags[Field::Track], c.track);
}

// In the first row 5 letters and 24 zeros leave a zero just before the last byte, so the 5 there
// is the track. The row padded with zeros has that zero too, but its last byte is 0, which is no
// track. The digit 7 at the end of the second row is byte 55, and a blank is 32.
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
  // TIT2 claims 5000 bytes where 6 are left. Reading has to end at that frame, but must not throw
  // away the artist read before it.
  const std::string tag = Id3v2(3, Frame23("TPE1", Latin1Text("Artist")) + "TIT2" + Be32(5000) +
                                       std::string(2, '\0') + Latin1Text("Title"));
  EXPECT_EQ(Id3v2Fields(tag)[Field::Artist], "Artist");
}

TEST(Id3Forms, AnAppendedTagWithAFooterAndASecondTagAtTheStartAreRead) {
  const std::string first = Id3v2(3, Frame23("TIT2", Latin1Text("First")));
  const std::string second = Id3v2(3, Frame23("TALB", Latin1Text("Second")));
  // The flag 0x10 announces a footer, which a reader coming from the file's end needs to find the
  // tag. The footer is "3DI" and then the header's bytes 3 to 9, its version, flags and size.
  std::string appended = Id3v2(4, Frame24("TPE1", Latin1Text("Appended")), 0x10);
  appended += "3DI" + appended.substr(3, 7);
  ByteSource mp3 = ByteSource::OfText(first + second + testaudio::Mp3(30, 30) + appended);
  const Mp3Tags tags = ReadMp3Tags(mp3);
  ASSERT_TRUE(tags.first);
  // `first` holds the bytes of the first tag alone, without the one that follows it directly. Each
  // of the three tags has a field of its own, so the merged fields show that all three were read.
  EXPECT_TRUE(tags.first->bytes == first);
  const RecordingTags merged = Merged(tags);
  EXPECT_EQ(merged[Field::Title], "First");
  EXPECT_EQ(merged[Field::Album], "Second");
  EXPECT_EQ(merged[Field::Artist], "Appended");
}

// ---- One model of every tag a file holds: the merge's precedence, and its
// ---- joins of several values.

std::string Id3Chunk(const std::string &tag) {
  return Chunk("id3 ", tag);
}
std::string Bext(const std::string &description, const std::string &originator,
                 const std::string &date, const std::string &time,
                 const std::string &reference = "") {
  // Each text goes over the zeros at its field's place and leaves the length at 602. It has to fit
  // up to the next offset: 256 bytes of description, 32 each of originator and reference, 10 of
  // date. A longer one would be written over by the next field, or would spill into it.
  std::string bext(602, '\0');
  bext.replace(0, description.size(), description);
  bext.replace(256, originator.size(), originator);
  bext.replace(288, reference.size(), reference);
  bext.replace(320, date.size(), date);
  bext.replace(330, time.size(), time);
  return Chunk("bext", bext);
}
std::string AiffWith(const std::string &chunks) {
  return testaudio::Aiff(testaudio::Comm(2, 10) + testaudio::Ssnd(40) + chunks);
}
std::string FlacWith(const std::vector<std::string> &comments) {
  return testaudio::Flac(testaudio::FlacBlock(4, testaudio::VorbisBlock(comments), true));
}
const std::string kAudio = testaudio::Mp3(30, 30);

// What the MP3 made of a file says, or the id3 chunk of the WAV made of an
// MP3.
RecordingTags CarriedModel(const std::string &kind, const std::string &file) {
  // For an MP3 the id3 chunk is looked at and not INFO, since INFO has no item for some fields,
  // the composer among them. If there is no such chunk the model is empty, so the case fails on
  // its value and not on an absent tag.
  const CarriedTags carried = Carried(kind, file);
  if (kind != "mp3")
    return Id3v2Fields(carried.before);
  const RiffTags back = WavTagsOf(carried);
  return back.id3 ? back.id3->tags : RecordingTags();
}
// No value and one empty value both come out as "", so an expected "" stands for either.
std::string JoinedValues(const std::vector<std::string> &values) {
  std::string joined;
  for (const std::string &value : values)
    joined += (joined.empty() ? "" : "|") + value;
  return joined;
}

struct MergeCase {
  const char *name;
  const char *kind;
  std::string file;
  Field field;
  const char *expected; // its values, between "|"
};
void PrintTo(const MergeCase &c, std::ostream *os) {
  *os << c.name;
}

class MergePrecedence : public testing::TestWithParam<MergeCase> {};

TEST_P(MergePrecedence, TakesEachFieldFromTheFirstSourceThatHasIt) {
  const MergeCase &c = GetParam();
  EXPECT_EQ(JoinedValues(CarriedModel(c.kind, c.file).values(c.field)), c.expected);
}

// Both tags have a title and the second alone has an album. One file thus shows which tag wins and
// that the loser still gives what the winner lacks. The files below are built the same way.
const std::string kTwoLeadingTags =
    Id3v2(3, Frame23("TIT2", Latin1Text("First"))) +
    Id3v2(3, Frame23("TIT2", Latin1Text("Second")) + Frame23("TALB", Latin1Text("Second album")));
const std::string kId3v2AndApe =
    Id3v2(3, Frame23("TPE1", Latin1Text("Id3 artist"))) + kAudio +
    testaudio::Ape({{"Artist", "Ape artist"}, {"Album", "Ape album"}, {"Disc", "1/2"}});
// The ID3v1 tag has an album that APE must win over, and a year and track that APE lacks. Its
// artist is empty and its genre 255, which stands for none.
const std::string kApeAndId3v1 = kAudio + testaudio::Ape({{"Album", "Ape album"}}) +
                                 testaudio::Id3v1("V1 title", "", "V1 album", "1999", 7, 255);
// The three sources overlap by design: the title is in the id3 chunk and INFO, the comment in INFO
// and bext, and a date in all of them, each more exact than the last. EncodedBy can come from bext
// alone.
const std::string kChunkInfoBext =
    WavWith(Id3Chunk(Id3v2(3, Frame23("TIT2", Latin1Text("Chunk title")) +
                                  Frame23("TYER", Latin1Text("2026")))) +
            Info({{"INAM", "Info title"},
                  {"IART", "Info artist"},
                  {"ICRD", "2026-03-14"},
                  {"ICMT", "Info comment"}}) +
            Bext("Bext description", "Recorder", "2026-03-14", "10:20:30"));
// INFO's date says more than the tag's, but of another year. Filling in its month and day alone
// would make 2025-03-14, a day that neither source names.
const std::string kAnotherDay = WavWith(Id3Chunk(Id3v2(3, Frame23("TYER", Latin1Text("2025")))) +
                                        Info({{"ICRD", "2026-03-14"}}));
const std::string kBextAlone = WavWith(Bext("", "Recorder", "2024-05-01", "10:20:30"));
const std::string kFlacAndId3 =
    Id3v2(3, Frame23("TIT2", Latin1Text("Id3 title")) + Frame23("TPE1", Latin1Text("Id3 artist"))) +
    FlacWith({"TITLE=Vorbis title", "GENRE=Jazz"});
const std::string kAiffChunkAndText =
    AiffWith(testaudio::AiffChunk("ID3 ", Id3v2(3, Frame23("TIT2", Latin1Text("Id3 title")))) +
             testaudio::AiffChunk("NAME", "Name") + testaudio::AiffChunk("AUTH", "Auth"));

// The bext row with other text in its date has exactly ten bytes, the field's whole width: AB,
// three letters of two bytes each, and YZ. The time stands right behind it with no NUL between, so
// a reader that went by a NUL would run on into "10:20:30", and one that cut elsewhere could split
// a letter.
INSTANTIATE_TEST_SUITE_P(
    Sources, MergePrecedence,
    testing::Values(
        MergeCase{"Mp3FirstId3v2TagBeforeALaterOne", "mp3", kTwoLeadingTags + kAudio, Field::Title,
                  "First"},
        MergeCase{"Mp3LaterId3v2TagAddsWhatTheFirstLacks", "mp3", kTwoLeadingTags + kAudio,
                  Field::Album, "Second album"},
        MergeCase{"Mp3Id3v2BeforeApe", "mp3", kId3v2AndApe, Field::Artist, "Id3 artist"},
        MergeCase{"Mp3ApeAddsWhatId3v2Lacks", "mp3", kId3v2AndApe, Field::Album, "Ape album"},
        MergeCase{"Mp3ApeDisc", "mp3", kId3v2AndApe, Field::Disc, "1/2"},
        MergeCase{"Mp3ApeBeforeId3v1", "mp3", kApeAndId3v1, Field::Album, "Ape album"},
        MergeCase{"Mp3Id3v1AddsWhatApeLacks", "mp3", kApeAndId3v1, Field::Track, "7"},
        MergeCase{"Mp3Id3v1Year", "mp3", kApeAndId3v1, Field::Date, "1999"},
        MergeCase{"WavId3ChunkBeforeInfo", "wav", kChunkInfoBext, Field::Title, "Chunk title"},
        MergeCase{"WavInfoAddsWhatTheChunkLacks", "wav", kChunkInfoBext, Field::Artist,
                  "Info artist"},
        MergeCase{"WavInfoBeforeBext", "wav", kChunkInfoBext, Field::Comment, "Info comment"},
        MergeCase{"WavBextAddsItsOriginator", "wav", kChunkInfoBext, Field::EncodedBy, "Recorder"},
        // The chunk's year, INFO's day of that year, bext's time of that day;
        // ID3v2.3 holds the time to the minute.
        MergeCase{"WavADateThatSaysMoreOfTheSameDayIsTaken", "wav", kChunkInfoBext, Field::Date,
                  "2026-03-14T10:20"},
        MergeCase{"WavADateOfAnotherYearIsNot", "wav", kAnotherDay, Field::Date, "2025"},
        MergeCase{"WavBextDateAndTime", "wav", kBextAlone, Field::Date, "2024-05-01T10:20"},
        // Only numbers are a date: other text is kept as it was, whole letters.
        MergeCase{"WavBextDateOfOtherText", "wav",
                  WavWith(Bext("", "", "AB\xc3\xa9\xc3\xa9\xc3\xa9YZ", "10:20:30")), Field::Date,
                  "AB\xc3\xa9\xc3\xa9\xc3\xa9YZ"},
        MergeCase{"FlacCommentsBeforeTheId3TagInFront", "flac", kFlacAndId3, Field::Title,
                  "Vorbis title"},
        MergeCase{"FlacId3TagInFrontAddsWhatTheCommentsLack", "flac", kFlacAndId3, Field::Artist,
                  "Id3 artist"},
        MergeCase{"AiffId3ChunkBeforeTheTextChunks", "aiff", kAiffChunkAndText, Field::Title,
                  "Id3 title"},
        MergeCase{"AiffTextChunksAddWhatTheId3ChunkLacks", "aiff", kAiffChunkAndText, Field::Artist,
                  "Auth"}),
    [](const testing::TestParamInfo<MergeCase> &info) { return info.param.name; });

// What a file's tags are carried as, looked at in one place: the data of
// an ID3v2.3 frame, or for an MP3 the text of an INFO item (an id of "I").
struct CarriedCase {
  const char *name;
  const char *kind;
  std::string file;
  const char *id;
  std::string expected;
};
void PrintTo(const CarriedCase &c, std::ostream *os) {
  *os << c.name;
}

// The text of the first INFO item of that id in the chunks.
std::string InfoItemText(const std::string &chunks, const std::string &id) {
  // The search starts at "INFO", so the same letters in a chunk before it are passed over. If
  // there is no INFO, npos is handed on and the one test below covers both searches.
  const std::size_t info = chunks.find("INFO");
  const std::size_t at = info == std::string::npos ? info : chunks.find(id, info);
  if (at == std::string::npos || at + 8 > chunks.size())
    return "";
  std::size_t size = 0;
  // The size is little-endian, so its bytes are taken from the last to the first. `i` stays one
  // above the byte it reads, from at + 7 down to at + 4. The bytes 05 00 00 00 give 5.
  for (std::size_t i = at + 8; i > at + 4; --i)
    size = size << 8 | static_cast<unsigned char>(chunks[i - 1]);
  // A size of 0 is caught first, since size - 1 would wrap round to the largest number and take in
  // all the rest of the chunks.
  return size == 0 ? "" : chunks.substr(at + 8, size - 1); // without its NUL
}

std::string CarriedData(const CarriedCase &c) {
  const CarriedTags carried = Carried(c.kind, c.file);
  // `kind` is a plain pointer, and == between two of those compares addresses. Making one side a
  // std::string compares the text.
  if (c.kind != std::string("mp3"))
    return FrameData(carried.before, c.id);
  // The id's first letter decides where to look, so for an MP3 an ID3v2 frame that starts with I,
  // such as IPLS, cannot be asked for with this helper.
  return c.id[0] == 'I' ? InfoItemText(carried.after, c.id) : FrameData(carried.after, c.id);
}

// Several values of one field, as ID3v2.3 readers read them (one frame,
// "/" between them; comments a line each) and as INFO is written ("; ").
class MergeJoins : public testing::TestWithParam<CarriedCase> {};

TEST_P(MergeJoins, AreTheWaysItsReadersRead) {
  EXPECT_EQ(CarriedData(GetParam()), GetParam().expected);
}

// ID3v2.4 sets several values of one frame apart by a NUL. The length 7 is given so that the
// string does not end at it.
const std::string kTwoArtists24 = Frame24("TPE1", Utf8Text(std::string("One\0Two", 7)));

// Expected data is counted out where it holds NULs. The COMM row has 12 bytes: the encoding, XXX
// for a language that Vorbis comments do not name, the NUL of an empty description, then "One", a
// line break and "Two". In the genre rows each number becomes its name before the joining, so "17"
// and "Jazz" are written as "Rock/Jazz".
INSTANTIATE_TEST_SUITE_P(
    Values, MergeJoins,
    testing::Values(
        CarriedCase{"TwoArtistsOfId3v24InOneTpe1", "wav",
                    WavWith(Id3Chunk(Id3v2(4, kTwoArtists24))), "TPE1", Latin1Text("One/Two")},
        CarriedCase{
            "TwoGenresOfId3v24InOneTcon", "wav",
            WavWith(Id3Chunk(Id3v2(4, Frame24("TCON", Utf8Text(std::string("17\0Jazz", 7)))))),
            "TCON", Latin1Text("Rock/Jazz")},
        CarriedCase{"TwoVorbisArtists", "flac", FlacWith({"ARTIST=One", "ARTIST=Two"}), "TPE1",
                    Latin1Text("One/Two")},
        CarriedCase{"TwoVorbisCommentsALineEach", "flac", FlacWith({"COMMENT=One", "COMMENT=Two"}),
                    "COMM", std::string("\0XXX\0One\nTwo", 12)},
        CarriedCase{
            "TwoValuesOfATxxxFrame", "wav",
            WavWith(Id3Chunk(Id3v2(4, Frame24("TXXX", Utf8Text(std::string("X\0One\0Two", 9)))))),
            "TXXX", std::string("\0X\0One/Two", 10)},
        CarriedCase{"TwoApeValuesInOneTpe1", "mp3",
                    kAudio + testaudio::Ape({{"Artist", std::string("One\0Two", 7)}}), "TPE1",
                    Latin1Text("One/Two")},
        CarriedCase{"TwoArtistsOfId3v24InInfo", "mp3", Id3v2(4, kTwoArtists24) + kAudio, "IART",
                    "One; Two"},
        CarriedCase{"TwoApeValuesInInfo", "mp3",
                    kAudio + testaudio::Ape({{"Artist", std::string("One\0Two", 7)}}), "IART",
                    "One; Two"},
        CarriedCase{"AGenreAfterItsNumberInInfo", "mp3",
                    Id3v2(3, Frame23("TCON", Latin1Text("(17) Rock"))) + kAudio, "IGNR", "Rock"},
        CarriedCase{"TwoGenreNumbersInInfo", "mp3",
                    Id3v2(3, Frame23("TCON", Latin1Text("(17)(8)"))) + kAudio, "IGNR",
                    "Rock; Jazz"}),
    [](const testing::TestParamInfo<CarriedCase> &info) { return info.param.name; });

// An ID3v2.3 tag is carried whole, every frame as it is, only where no
// later source adds to it; any other is written anew as ID3v2.3.
struct WholeCase {
  const char *name;
  const char *kind;
  std::string tag;   // the first tag
  std::string other; // what the file has besides: chunks, or the tags at an MP3's end
  bool whole;
};
void PrintTo(const WholeCase &c, std::ostream *os) {
  *os << c.name;
}

class WholeTags : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeTags, AreOnlyId3v23TagsToWhichNothingIsAdded) {
  const WholeCase &c = GetParam();
  const bool mp3 = c.kind == std::string("mp3");
  // `other` goes to where such tags stand: behind the audio of an MP3, behind the id3 chunk of a
  // WAV. The first tag is the same in both, so rows of the two kinds can be compared.
  const CarriedTags carried =
      Carried(c.kind, mp3 ? c.tag + kAudio + c.other : WavWith(Id3Chunk(c.tag) + c.other));
  const std::string made = mp3 ? WavTagsOf(carried).id3->bytes : carried.before;
  // This is checked both ways, so a tag copied where it should have been merged fails as surely as
  // one written anew without need. The two lines after it hold in either case: the result is
  // version 2.3 and has kept the title, so a rewrite cannot pass just by being different.
  EXPECT_EQ(made == c.tag, c.whole);
  EXPECT_EQ(made.substr(0, 4), "ID3\x03");
  EXPECT_EQ(Id3v2Fields(made)[Field::Title], "Title");
}

const std::string kTitle23 = Id3v2(3, Frame23("TIT2", Latin1Text("Title")));
// What counts as adding is a field the tag lacks, not another text for one it has: INFO's "Other"
// for the title leaves the tag whole, while an artist does not. A tag of version 2.2 or 2.4 is
// rewritten even with nothing beside it.
INSTANTIATE_TEST_SUITE_P(
    Tags, WholeTags,
    testing::Values(
        WholeCase{"WavAnId3v23ChunkAlone", "wav", kTitle23, "", true},
        WholeCase{"WavInfoOfTheSameField", "wav", kTitle23, Info({{"INAM", "Other"}}), true},
        WholeCase{"WavInfoThatAddsAField", "wav", kTitle23, Info({{"IART", "Artist"}}), false},
        WholeCase{"WavBextThatAddsAField", "wav", kTitle23, Bext("Said", "", "", ""), false},
        WholeCase{"WavAnId3v24ChunkAlone", "wav", Id3v2(4, Frame24("TIT2", Utf8Text("Title"))), "",
                  false},
        WholeCase{"WavAnId3v22ChunkAlone", "wav",
                  Id3v2(2, "TT2" + std::string("\x00\x00\x06", 3) + Latin1Text("Title")), "",
                  false},
        WholeCase{"Mp3AnId3v23TagAlone", "mp3", kTitle23, "", true},
        WholeCase{"Mp3AnId3v1OfTheSameField", "mp3", kTitle23,
                  testaudio::Id3v1("Title", "", "", "", 0, 255), true},
        WholeCase{"Mp3ApeThatAddsAField", "mp3", kTitle23, testaudio::Ape({{"Artist", "A"}}),
                  false},
        WholeCase{"Mp3AnId3v1ThatAddsAField", "mp3", kTitle23,
                  testaudio::Id3v1("Title", "", "Album", "", 0, 255), false},
        WholeCase{"Mp3AnId3v24TagAlone", "mp3", Id3v2(4, Frame24("TIT2", Utf8Text("Title"))), "",
                  false}),
    [](const testing::TestParamInfo<WholeCase> &info) { return info.param.name; });

// ID3v2.4's frames, and ID3v2.2's, as the ID3v2.3 tag that is written of
// them holds them.
struct RewriteCase {
  const char *name;
  std::string frames; // of an ID3v2.4 tag, or where `version` says, of that version
  const char *id;     // the ID3v2.3 frame looked at
  std::string data;   // its data; "" where there is to be none
  int version = 4;
};
void PrintTo(const RewriteCase &c, std::ostream *os) {
  *os << c.name;
}

class Id3v23Rewrites : public testing::TestWithParam<RewriteCase> {};

TEST_P(Id3v23Rewrites, HoldWhatTheOtherVersionsFramesSay) {
  const RewriteCase &c = GetParam();
  // A title of its own, so that every case writes a tag.
  const std::string title = c.version == 2
                                ? "TT2" + std::string("\x00\x00\x02", 3) + Latin1Text("T")
                                : Frame24("TIT2", Latin1Text("T"));
  // The frames go through a WAV's id3 chunk with no other source in the file, so it is the tag's
  // version alone that has it rewritten.
  const std::string made =
      Carried("wav", WavWith(Id3Chunk(Id3v2(c.version, title + c.frames)))).before;
  ASSERT_EQ(made.substr(0, 4), "ID3\x03");
  // FrameData finds the first frame of the id. Where a tag would give several TXXX frames, a row
  // can speak for the first of them only.
  EXPECT_EQ(FrameData(made, c.id), c.data);
}

// Version 2.2's header is six bytes, with three letters of id, three of size and no flags. Be32's
// first byte is cut off for that, so a size of 5 is 00 00 05, and data of 16 MiB or more would not
// fit.
std::string Frame22(const std::string &id, const std::string &data) {
  return id + Be32(data.size()).substr(1) + data;
}
const std::string kUtf16Night = std::string("\x01\xFF\xFE\x1c\x59", 5); // 夜
// One TDRC becomes three frames: 2026-03-14T10:20:30 gives TYER 2026, TDAT 1403 with the day
// first, and TIME 1020, where the seconds have no place. A bare year gives no TDAT. The
// RELEASEDATE literal is in two pieces because "\0" before "2024" would be read as the octal
// escape \020. In TIPL the last name needs no NUL, but the IPLS expected of it ends each text with
// one, so 7 bytes become 9. The comment of version 2.2 is written with the language XXX, though it
// came with "eng".
INSTANTIATE_TEST_SUITE_P(
    Frames, Id3v23Rewrites,
    testing::Values(
        RewriteCase{"TheYearOfADate", Frame24("TDRC", Latin1Text("2026-03-14T10:20:30")), "TYER",
                    Latin1Text("2026")},
        RewriteCase{"TheDayAndMonthOfADate", Frame24("TDRC", Latin1Text("2026-03-14T10:20:30")),
                    "TDAT", Latin1Text("1403")},
        RewriteCase{"TheTimeOfADate", Frame24("TDRC", Latin1Text("2026-03-14T10:20:30")), "TIME",
                    Latin1Text("1020")},
        RewriteCase{"NoDayOfAYear", Frame24("TDRC", Latin1Text("2026")), "TDAT", ""},
        RewriteCase{"TheReleaseDateWhereNoOtherIs", Frame24("TDRL", Latin1Text("2024-05-01")),
                    "TDAT", Latin1Text("0105")},
        RewriteCase{"TheReleaseDateKeptByName", Frame24("TDRL", Latin1Text("2024-05-01")), "TXXX",
                    std::string("\0RELEASEDATE\0"
                                "2024-05-01",
                                23)},
        RewriteCase{"Utf8ThatIsLatin1", Frame24("TALB", Utf8Text("Caf\xc3\xa9")), "TALB",
                    Latin1Text("Caf\xe9")},
        RewriteCase{"Utf8ThatIsNot", Frame24("TALB", Utf8Text("\xe5\xa4\x9c")), "TALB",
                    kUtf16Night},
        // Latin-1's controls 0x80 to 0x9F, which Windows would read as
        // Windows-1252's letters.
        RewriteCase{"ALatin1ControlInUtf16", Frame24("TALB", Latin1Text("\x85")), "TALB",
                    std::string("\x01\xFF\xFE\x85\x00", 5)},
        RewriteCase{"UnicodeBigEndian", Frame24("TALB", std::string("\x02\x59\x1c", 3)), "TALB",
                    kUtf16Night},
        RewriteCase{"AMoodAsATxxxFrame", Frame24("TMOO", Latin1Text("calm")), "TXXX",
                    std::string("\0MOOD\0calm", 10)},
        RewriteCase{"TheOriginalYear", Frame24("TDOR", Latin1Text("1999")), "TORY",
                    Latin1Text("1999")},
        RewriteCase{"ThePeopleInvolved", Frame24("TIPL", Latin1Text(std::string("mix\0Ann", 7))),
                    "IPLS", std::string("\0mix\0Ann\0", 9)},
        RewriteCase{"ASortOrderAsITunesWritesIt", Frame24("TSOP", Latin1Text("Band, The")), "TSOP",
                    Latin1Text("Band, The")},
        RewriteCase{"APrivateFrameByteForByte", Frame24("PRIV", std::string("me\0\x01\xFF", 5)),
                    "PRIV", std::string("me\0\x01\xFF", 5)},
        RewriteCase{"ADescribedCommentInUtf8",
                    Frame24("COMM", std::string("\x03"
                                                "engiTunNORM\0 0A",
                                                16)),
                    "COMM", std::string("\0engiTunNORM\0 0A", 16)},
        RewriteCase{"ALinkDescribedInUtf8", Frame24("WXXX", std::string("\x03shop\0http://a", 14)),
                    "WXXX", std::string("\0shop\0http://a", 14)},
        RewriteCase{"NoLoudnessOfAnotherLayout", Frame24("RVA2", std::string("\0\x01\0\0\0", 5)),
                    "RVA2", ""},
        RewriteCase{"Version22Artist", Frame22("TP1", Latin1Text("Band")), "TPE1",
                    Latin1Text("Band"), 2},
        RewriteCase{"Version22Identifier", Frame22("UFI", std::string("o\0id", 4)), "UFID",
                    std::string("o\0id", 4), 2},
        RewriteCase{"Version22Comment", Frame22("COM", std::string("\0eng\0said", 9)), "COMM",
                    std::string("\0XXX\0said", 9), 2}),
    [](const testing::TestParamInfo<RewriteCase> &info) { return info.param.name; });

TEST(Id3v23Rewrites, KeepAnId3v23TagsFramesButNoneOfAnIdThatIsNoFramesId) {
  const std::string tag = Id3v2(3, Frame23("TIT2", Latin1Text("T")) + Frame23("XYZ1", "kept") +
                                       Frame23("ab!c", "junk"));
  // The artist in INFO is there to force a rewrite, since without it the tag would go over whole
  // with "ab!c" still in it. "XYZ1" is no known frame, but has the form of an id, capitals and
  // digits, and its data is kept as it is.
  const std::string made = Carried("wav", WavWith(Id3Chunk(tag) + Info({{"IART", "A"}}))).before;
  ASSERT_EQ(made.substr(0, 4), "ID3\x03");
  EXPECT_EQ(FrameData(made, "XYZ1"), "kept");
  EXPECT_EQ(made.find("ab!c"), std::string::npos);
  EXPECT_EQ(Id3v2Fields(made)[Field::Artist], "A");
}

TEST(Id3v23Rewrites, KeepEveryPictureByteForByteWithItsTypeAndDescription) {
  const std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(3000, '\x5A');
  // UTF-8, a JPEG, the back cover, "Rück".
  const std::string head = std::string("\x03image/jpeg\0\x04", 13) + "R\xc3\xbc"
                                                                     "ck";
  const std::string apic = Frame24("APIC", head + std::string(1, '\0') + jpeg);
  const std::string made = Carried("wav", WavWith(Id3Chunk(Id3v2(4, kTwoArtists24 + apic)))).before;
  ASSERT_EQ(made.substr(0, 4), "ID3\x03");
  // The leading colons are needed: inside this namespace plain Picture is the helper function
  // above that makes an APIC frame, and it hides the program's type of that name.
  const std::vector<::Picture> pictures = Id3v2Pictures(made);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].type, 4u);
  EXPECT_EQ(pictures[0].mime, "image/jpeg");
  // The expected text is in two pieces since the c of "ck" is a hex digit and would be taken into
  // the escape before it. The description is compared as UTF-8 although it went through ID3v2.3,
  // whose text is Latin-1 or UTF-16.
  EXPECT_EQ(pictures[0].description, "R\xc3\xbc"
                                     "ck");
  EXPECT_TRUE(pictures[0].data == jpeg);
  EXPECT_EQ(JoinedValues(Id3v2Fields(made).values(Field::Artist)), "One/Two")
      << "ID3v2.3 has one value, which both artists share";
}

// Fields that none of the program's own stands for keep their names; names
// that stand for a field are that field.
class NamedFields : public testing::TestWithParam<CarriedCase> {};

TEST_P(NamedFields, AreKeptByTheirNames) {
  EXPECT_EQ(CarriedData(GetParam()), GetParam().expected);
}

// A TXXX frame described as "comment" is to be taken for the comment itself. The rows that use it
// therefore expect COMM and ICMT and not another TXXX frame.
const std::string kFfmpegComment =
    Id3v2(4, Frame24("TXXX", Latin1Text(std::string("comment\0Said", 12))));
// A name that is no field's becomes the description of a TXXX frame, after the encoding byte and
// before a NUL: MOOD with "calm" is 10 bytes. DESCRIPTION keeps its name because COMMENT has
// filled the comment. IKEY goes both ways, from INFO to TXXX and back to an item of its own. The
// row with a NUL in a name also has a title, so a tag is written and the "" it expects means that
// no TXXX frame was put into it.
INSTANTIATE_TEST_SUITE_P(
    Names, NamedFields,
    testing::Values(
        CarriedCase{"ReplayGainAsTheTxxxFramePlayersRead", "flac",
                    FlacWith({"REPLAYGAIN_TRACK_GAIN=-6.50 dB"}), "TXXX",
                    std::string("\0REPLAYGAIN_TRACK_GAIN\0-6.50 dB", 31)},
        CarriedCase{"AVorbisCommentOfNoField", "flac", FlacWith({"MOOD=calm"}), "TXXX",
                    std::string("\0MOOD\0calm", 10)},
        CarriedCase{"ADescriptionBesideAComment", "flac",
                    FlacWith({"COMMENT=Said", "DESCRIPTION=Told"}), "TXXX",
                    std::string("\0DESCRIPTION\0Told", 17)},
        CarriedCase{"AnAlbumArtist", "flac", FlacWith({"ALBUMARTIST=Various"}), "TPE2",
                    Latin1Text("Various")},
        CarriedCase{"ADiscOfItsTotal", "flac", FlacWith({"DISCNUMBER=1", "DISCTOTAL=2"}), "TPOS",
                    Latin1Text("1/2")},
        CarriedCase{"FfmpegsTxxxCommentAsTheComment", "wav", WavWith(Id3Chunk(kFfmpegComment)),
                    "COMM", std::string("\0XXX\0Said", 9)},
        CarriedCase{"FfmpegsTxxxCommentInInfo", "mp3", kFfmpegComment + kAudio, "ICMT", "Said"},
        CarriedCase{
            "FfmpegsTxxxLyricsAsLyrics", "wav",
            WavWith(Id3Chunk(Id3v2(4, Frame24("TXXX", Latin1Text(std::string("USLT\0la", 7)))))),
            "USLT", std::string("\0XXX\0la", 7)},
        // eyeD3's release date, where there is no other.
        CarriedCase{"TheReleaseDateAsInfosDate", "mp3",
                    Id3v2(4, Frame24("TDRL", Latin1Text("2024-05-01"))) + kAudio, "ICRD",
                    "2024-05-01"},
        CarriedCase{"AnInfoItemOfNoField", "wav", WavWith(Info({{"IKEY", "rain"}})), "TXXX",
                    std::string("\0IKEY\0rain", 10)},
        CarriedCase{"AnInfoItemOfNoFieldBackInInfo", "mp3",
                    Id3v2(3, Frame23("TXXX", Latin1Text(std::string("IKEY\0rain", 9)))) + kAudio,
                    "IKEY", "rain"},
        // A field's own INFO id, from a tool that carried INFO into TXXX
        // frames by their ids: that field, where no tag gave it.
        CarriedCase{"ATxxxOfAFieldsInfoIdWhereNoTagGaveTheField", "mp3",
                    Id3v2(3, Frame23("TXXX", Latin1Text(std::string("IGNR\0Jazz", 9)))) + kAudio,
                    "IGNR", "Jazz"},
        CarriedCase{"ATxxxOfAFieldsInfoIdBesideTheField", "mp3",
                    Id3v2(3, Frame23("TCON", Latin1Text("Rock")) +
                                 Frame23("TXXX", Latin1Text(std::string("IGNR\0Jazz", 9)))) +
                        kAudio,
                    "IGNR", "Rock"},
        CarriedCase{"TheBextOriginatorsReference", "wav", WavWith(Bext("", "", "", "", "REF")),
                    "TXXX", std::string("\0originator_reference\0REF", 25)},
        CarriedCase{"AnApeItemOfNoField", "mp3", kAudio + testaudio::Ape({{"Mood", "calm"}}),
                    "TXXX", std::string("\0Mood\0calm", 10)},
        // A name in an older writer's Latin-1 is that text, not an empty one.
        CarriedCase{"AVorbisNameInLatin1", "flac", FlacWith({"HUMEUR\xC9=calme"}), "TXXX",
                    std::string("\0HUMEUR\xC9\0calme", 14)},
        // A NUL in a name would end the frame's description there, and the
        // rest would read as another field: "TRACK", with "TAL" and "06".
        CarriedCase{"AVorbisNameWithANulIsLeftOut", "flac",
                    FlacWith({"TITLE=T", std::string("TRACK\0TAL=06", 12)}), "TXXX", ""}),
    [](const testing::TestParamInfo<CarriedCase> &info) { return info.param.name; });

TEST(NamedFields, AnApeCoverIsAPictureByteForByte) {
  // An APE cover is a file name, a NUL and then the image, and the name is expected back as the
  // description. The item has no field for a picture type or MIME type: type 3, the front cover,
  // answers to the key, and image/png has to be worked out. The PNG's opening bytes include line
  // breaks that must come through unchanged.
  const std::string png = "\x89PNG\r\n\x1a\n" + std::string(500, '\x33');
  const std::string mp3 =
      kAudio +
      testaudio::Ape({{"Cover Art (Front)", "cover.png" + std::string(1, '\0') + png, true}});
  const RiffTags back = WavTagsOf(Carried("mp3", mp3));
  ASSERT_TRUE(back.id3);
  // This refers into `back`, so `back` has to be a variable that outlives it and not the temporary
  // that WavTagsOf returns.
  const std::vector<::Picture> &pictures = back.id3->tags.pictures;
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].type, 3u);
  EXPECT_EQ(pictures[0].mime, "image/png");
  EXPECT_EQ(pictures[0].description, "cover.png");
  EXPECT_TRUE(pictures[0].data == png);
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
  // INFO does not say how its text is encoded, so a reader has to judge by the bytes. That ties
  // the two checks together: the bytes have to be the expected ones, and the reader has to come to
  // the right encoding from them. Bytes written as C5 B3 for "Å³" would come back as "ų".
  EXPECT_EQ(InfoItemText(carried.after, "INAM"), GetParam().expected);
  EXPECT_EQ(WavTagsOf(carried).info[Field::Title], GetParam().title) << "read back";
}

// One letter outside Windows-1252 takes the whole text to UTF-8: with 夜 beside it, the é of "Café"
// is C3 A9 and not E9. An item never mixes the two in these rows.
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

// Dates as the formats write them, and genres as ID3v2 does.
struct DateCase {
  const char *text;
  const char *kept; // as CanonicalDate keeps it
  // A date that does not parse is still kept as text by CanonicalDate, so the two functions answer
  // different questions and each row checks both.
  bool parsed;
};
class Dates : public testing::TestWithParam<DateCase> {};

TEST_P(Dates, AreKeptToTheSecond) {
  EXPECT_EQ(CanonicalDate(GetParam().text), GetParam().kept);
  EXPECT_EQ(ParseTagDate(GetParam().text).has_value(), GetParam().parsed);
}

// The rows go from a year to the second, one part more at a time, and then to texts that are no
// date. Two digits are needed for the month, so "2026-3-14" does not parse, and neither does a
// time with a zone, "10:20:30Z".
INSTANTIATE_TEST_SUITE_P(
    Texts, Dates,
    testing::Values(DateCase{"2026", "2026", true}, DateCase{"2026-03", "2026-03", true},
                    DateCase{"2026-03-14", "2026-03-14", true},
                    DateCase{"2026-03-14T10", "2026-03-14T10", true},
                    DateCase{"2026-03-14 10:20", "2026-03-14T10:20", true},
                    DateCase{"2026-03-14T10:20:30", "2026-03-14T10:20:30", true},
                    DateCase{"2026-13-14", "2026-13-14", false},
                    DateCase{"2026-3-14", "2026-3-14", false},
                    DateCase{"2026-03-14T25:00", "2026-03-14T25:00", false},
                    DateCase{"2026-03-14T10:20:30Z", "2026-03-14T10:20:30Z", false},
                    DateCase{"March 2026", "March 2026", false}, DateCase{"", "", false}));

struct GenreCase {
  const char *written;
  const char *names; // between "|"
};
class Genres : public testing::TestWithParam<GenreCase> {};

TEST_P(Genres, AreNames) {
  EXPECT_EQ(JoinedValues(GenreNames(GetParam().written)), GetParam().names);
}

// RX and CR are the two genres ID3v2 writes in letters. Text after a number is taken for a closer
// name of the last number, so "(17)(8)Bebop" keeps Rock and puts Bebop in the place of Jazz. In
// "((Live)" the doubled bracket says that the text itself starts with one.
INSTANTIATE_TEST_SUITE_P(
    Written, Genres,
    testing::Values(GenreCase{"(17)", "Rock"}, GenreCase{"17", "Rock"},
                    GenreCase{"(17) Rock", "Rock"}, GenreCase{"(17)Rock", "Rock"},
                    GenreCase{"(17)(8)", "Rock|Jazz"}, GenreCase{"(17)(8)Bebop", "Rock|Bebop"},
                    GenreCase{"(RX)", "Remix"}, GenreCase{"(CR)", "Cover"},
                    GenreCase{"((Live)", "(Live)"}, GenreCase{" Jazz ", "Jazz"},
                    GenreCase{"(300)", "(300)"}, GenreCase{"", ""}));

// Only ID3v2.4 is appended: an earlier version's tag whose last ten bytes
// read as the footer of a 2.4 tag of its size is no appended tag.
TEST(Id3Forms, AFooterBeforeWhichNoID3v24TagWithAFooterStartsIsNoAppendedTag) {
  // The footer is made so that stepping back by its size and the ten bytes of a header lands right
  // on the "ID3" of the tag around it. Finding those letters is therefore not enough, and the
  // reader has to look at the header's version and flags. Version 4 is in the loop because that
  // header is of the right version but does not announce a footer.
  const std::string frames = Frame23("TIT2", Latin1Text("Not appended"));
  const std::string footer = "3DI" + std::string("\x04\x00\x10", 3) + Syncsafe(frames.size());
  for (const int version : {2, 3, 4}) {
    ByteSource mp3 = ByteSource::OfText(testaudio::Mp3(30, 30) + Id3v2(version, frames + footer));
    const Mp3Tags tags = ReadMp3Tags(mp3);
    EXPECT_FALSE(tags.first) << version;
    for (const RecordingTags &other : tags.others) // the APEv2 and ID3v1 tags, none here
      EXPECT_TRUE(other.empty()) << version;
  }
}

// ---- Nothing read past an end, nothing too large carried.

TEST(Unsafe, AChunkThatClaimsMoreThanTheFileIsNotRead) {
  std::string wav = WavWith(Chunk("id3 ", Id3v2(3, Frame23("TIT2", Latin1Text("Title")))));
  // The size field is the four bytes after the id. The RIFF size is left right, so the chunk's
  // claim of 1 GiB is the one thing wrong with the file.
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
  // The RIFF size counts the four letters of "WAVE" and the chunks, so it agrees with the file in
  // each row and the rows differ by their chunks alone.
  const std::string file = "RIFF" + Le32(4 + c.chunks.size()) + "WAVE" + c.chunks;
  // Each reader has a source of its own, so neither result can depend on what the other has read
  // before it.
  ByteSource forHeader = ByteSource::OfText(file), forTags = ByteSource::OfText(file);
  const WavFacts wav = ReadWavFacts(forHeader);
  EXPECT_EQ(wav.found, c.found) << wav.problem;
  EXPECT_EQ(wav.placeholderSize, c.placeholder);
  EXPECT_EQ(ReadRiffTags(forTags).info[Field::Title], c.title);
}

// Bytes 12 to 35 are the format chunk, 8 of header and 16 of body, and the data chunk starts at
// 36. With the two apart, a row can put chunks between them or give the data chunk another size.
const std::string kFormat = testaudio::Wav(0.5).substr(12, 24);
const std::string kData = testaudio::Wav(0.5).substr(36);
const std::string kTitled = Info({{"INAM", "T"}});

// A size too large for the file has two outcomes. In a chunk like JUNK it ends the walk, so the
// data chunk behind it is not found. In the data chunk itself it means audio up to the file's end,
// as do the sizes 0 and 0xFFFFFFFF, so the format is found but the INFO after it counts as audio
// and gives no title.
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
  // Here the chunk's size is right and the tag's own, at offset 6 of its header, is not. 100000 is
  // 00 06 0D 20 in syncsafe bytes, far beyond the few bytes the chunk has.
  tag.replace(6, 4, Syncsafe(100000));
  EXPECT_TRUE(Carried("wav", WavWith(Chunk("id3 ", tag))).empty());
}

TEST(Unsafe, ATagOfMoreThan16MiBIsNotCarried) {
  // The picture alone is as large as the limit, so with the title and the headers the tag is over
  // it. The second tag has the same frames with a picture of 1 MiB, which shows that it is the
  // size that keeps the first one out.
  const std::string big = Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + Picture(kMostTagBytes));
  EXPECT_TRUE(Carried("mp3", big + testaudio::Mp3(30, 30)).empty());
  const std::string fits = Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + Picture(1 << 20));
  EXPECT_FALSE(Carried("mp3", fits + testaudio::Mp3(30, 30)).empty());
}

TEST(Unsafe, AnApeTagThatClaimsMoreThanTheFileIsLeftOut) {
  // The footer claims 1 GiB of items where the file has nothing but a short MP3. Stepping back by
  // that size would lead to before the file's start.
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
  std::optional<unsigned long long> LastWrite() const override { return std::nullopt; }
  bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
              std::string &) override {
    // At the end of the bytes `got` is 0 and the call still succeeds, so a short read is told by
    // its count and not as a failure. The difference is taken only for an offset inside the bytes,
    // since it is unsigned and would wrap otherwise.
    got = offset >= bytes_.size() ? 0 : std::min<std::size_t>(count, bytes_.size() - offset);
    bytes_.copy(out, got, offset);
    return true;
  }
  bool WriteAt(unsigned long long offset, const char *bytes, std::size_t count,
               std::string &) override {
    // The bytes are made long enough first, filled with zeros, so that replace always swaps
    // `count` bytes for as many and the length stays. Without this a write that starts past the
    // end would throw.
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
  // The file was the bare MP3 before the call, so its audio has to be moved back by the tag's
  // length and come through unchanged.
  EXPECT_TRUE(result.bytes_ == tags.before + testaudio::Mp3(30, 30));

  ByteSource original = ByteSource::OfText(wav), converted = ByteSource::OfText(result.bytes_);
  // Checked as a run would check it, against the length of the original WAV. The tag's bytes in
  // front must not be taken for audio, or the two lengths would not agree.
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
    // Byte 3 is the major version. The 2.3 tag goes over as it is, with the odd flag bit still
    // set; the 2.2 tag is written anew, so its bytes cannot be compared and its title is.
    if (tag[3] == 3) {
      ASSERT_TRUE(carried.before == tag) << "version 3";
    } else { // an ID3v2.2 tag is written as ID3v2.3
      ASSERT_EQ(carried.before.substr(0, 4), "ID3\x03");
      ASSERT_EQ(Id3v2Fields(carried.before)[Field::Title], "Title");
    }
    InMemory result(testaudio::Mp3(30, 30));
    std::string failure;
    ASSERT_TRUE(PutTags(result, carried, failure)) << failure;

    // A reader that went by the bit in the 2.3 tag would skip ten bytes more than the tag has and
    // land inside the first MP3 frame.
    ByteSource original = ByteSource::OfText(wav), converted = ByteSource::OfText(result.bytes_);
    const AudioCheck check =
        CheckConvertedAudio("wav", ReadOriginalLength("wav", original), converted);
    EXPECT_EQ(check.verdict, AudioVerdict::Whole)
        << "version " << int(tag[3]) << ": " << check.reason;
  }
}

TEST(PutTags, AWavWithItsChunksAfterAnOddDataChunkIsPaddedAndSized) {
  // The data chunk now has 16001 bytes and no padding, as the file ends with it. Both sizes are
  // set to match, the one at 40 for the data and the one at 4 for the RIFF, so PutTags finds a
  // file whose header agrees with its length.
  std::string odd = testaudio::Wav(1.0) + std::string(1, '\0');
  odd.replace(40, 4, Le32(16001)); // 8000 samples and one byte more
  odd.replace(4, 4, Le32(odd.size() - 8));
  const CarriedTags tags =
      Carried("mp3", Id3v2(3, Frame23("TIT2", Latin1Text("T"))) + testaudio::Mp3(30, 30));
  InMemory result(odd);
  std::string failure;
  ASSERT_TRUE(PutTags(result, tags, failure)) << failure;
  // The one byte more is the padding that PutTags has to put in before its chunks. Without it they
  // would start at an odd offset, where a reader that pads the data chunk would miss their first
  // letter.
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
  // Leaving the file alone is not a failure of PutTags: it answers true and writes nothing, and
  // the refusal comes from the check after it. The last test but one of TaggedRun shows that in a
  // whole run.
  EXPECT_TRUE(PutTags(result, tags, failure));
  EXPECT_TRUE(result.bytes_ == wav);
}

// ---- Whole runs on the fake disk.

class TaggedRun : public testing::Test {
protected:
  // The fake system is shared by all tests, so it is reset first, or files and message boxes of
  // one test would reach the next. `encoderOutput` is the file the fake encoder leaves; a test
  // that converts to WAV sets its own.
  void SetUp() override {
    fake::Reset();
    fake::Get().encoderOutput = testaudio::Mp3(30, 30);
  }
  static int Drop(const std::string &text) {
    // The path is put in without quotes, so it must not hold blanks. It must also be valid UTF-8,
    // since the converted text is used without a check.
    fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(text);
    return RunProgram();
  }
  // The picture makes the tag far larger than the audio, which is what the forecast test needs to
  // tell a forecast with the tag from one without it.
  const std::string tag_ = Id3v2(3, Frame23("TIT2", Latin1Text("Title")) + Picture(600000));
};

TEST_F(TaggedRun, AWavsTagIsAtTheStartOfTheMp3ThatTakesItsPlace) {
  fake::PutFile("D:\\Music\\t.wav", WavWith(Chunk("id3 ", tag_)));

  EXPECT_EQ(Drop("D:\\Music\\t.wav"), ExitConverted);

  EXPECT_TRUE(fake::Get().boxes.empty());
  // The MP3 stands beside where the original was and starts with the very bytes of the WAV's tag.
  // The line after it makes sure that the copy worked on under C: is gone.
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.mp3") == tag_ + testaudio::Mp3(30, 30));
  EXPECT_FALSE(fake::Exists("C:\\t.mp3"));
}

TEST_F(TaggedRun, TagsThatCannotBeWrittenKeepTheOriginalAndSaySo) {
  const std::string wav = WavWith(Chunk("id3 ", tag_));
  fake::PutFile("D:\\Music\\t.wav", wav);
  // Just the writes to the file under C: fail, so the audio has been converted by then and the
  // tags are what goes wrong.
  fake::Get().failing = {"write C:\\t.mp3"};

  EXPECT_EQ(Drop("D:\\Music\\t.wav"), ExitFailed);

  ASSERT_EQ(fake::Get().boxes.size(), 1u);
  EXPECT_THAT(fake::Get().boxes[0].text,
              HasSubstr("could not write the original's tags into the converted file."));
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("Your original file was kept"));
  // After a failure the original has to be there byte for byte, and neither a finished MP3 beside
  // it nor the half-done one under C: may be left.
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
  // The header claims 100 bytes more than the file has. PutTags leaves such a file without tags
  // and reports no failure, so the message expected below is the check's own.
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
  // The space said to be free is the capacity less the WAV already on the disk and the reserve,
  // which leaves the 100000 bytes added above, so a KB is 1000 bytes here. Of the 611 KB needed, a
  // little over 600 are the tag and the rest is the MP3's audio; without the tag the run would
  // have gone ahead.
  EXPECT_THAT(fake::Get().boxes[0].text, HasSubstr("it needs about 611 KB, and 100 KB are free."));
  EXPECT_TRUE(fake::Contents("D:\\Music\\t.wav") == wav);
}

} // namespace
