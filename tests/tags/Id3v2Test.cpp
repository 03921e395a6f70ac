// ID3v2 tags of every version as writers write them, read as far as they
// can be: their text, comments, genres and pictures.
#include "tags/Id3v2.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "tags/CarriedTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using tagbytes::Apic23;
using tagbytes::Carried;
using tagbytes::Chunk;
using tagbytes::Frame23;
using tagbytes::Frame24;
using tagbytes::kPng;
using tagbytes::Latin1Text;
using tagbytes::Text23;
using tagbytes::Utf8Text;
using tagbytes::WavTagsOf;
using testaudio::Be32;
using testaudio::Id3v2;
using testaudio::Syncsafe;
using testing::HasSubstr;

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
  EXPECT_THAT(carried.after, HasSubstr(Chunk("IGNR", GetParam().named + std::string(1, '\0'))));
  EXPECT_EQ(WavTagsOf(carried).info[Field::Genre], GetParam().named);
}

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

TEST_P(Id3Forms, AreReadAsFarAsTheyCanBe) {
  EXPECT_EQ(Id3v2Fields(GetParam().tag)[Field::Title], GetParam().title);
}

const std::string kLongTitle(200, 'x');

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

TEST(Id3Forms, ATruncatedFrameKeepsTheFramesBeforeIt) {
  const std::string tag = Id3v2(3, Frame23("TPE1", Latin1Text("Artist")) + "TIT2" + Be32(5000) +
                                       std::string(2, '\0') + Latin1Text("Title"));
  EXPECT_EQ(Id3v2Fields(tag)[Field::Artist], "Artist");
}

// The pictures of ID3v2 tags of each version, as the tag reader reads them.
struct ApicCase {
  const char *name;
  std::string tag;
  const char *mime, *description;
};
void PrintTo(const ApicCase &c, std::ostream *os) {
  *os << c.name;
}

class Id3Pictures : public testing::TestWithParam<ApicCase> {};

TEST_P(Id3Pictures, AreReadWithTheirBytesAsTheyAre) {
  const std::vector<Picture> pictures = Id3v2Pictures(GetParam().tag);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].type, 3u);
  EXPECT_EQ(pictures[0].mime, GetParam().mime);
  EXPECT_EQ(pictures[0].description, GetParam().description);
  EXPECT_TRUE(pictures[0].data == kPng);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, Id3Pictures,
    testing::Values(
        ApicCase{"Version23", testaudio::Id3v2(3, Text23("TIT2", "T") + Apic23(3, "Cover", kPng)),
                 "image/png", "Cover"},
        ApicCase{"Version23InUtf16",
                 testaudio::Id3v2(3, Frame23("APIC", std::string("\x01image/png\0\x03\xFF\xFE"
                                                                 "C\0\0\0",
                                                                 18) +
                                                         kPng)),
                 "image/png", "C"},
        ApicCase{"Version22",
                 testaudio::Id3v2(2, "PIC" + Be32(5 + 1 + kPng.size()).substr(1) +
                                         std::string("\0PNG\x03\0", 6) + kPng),
                 "image/png", ""},
        ApicCase{"Version22Jpeg",
                 testaudio::Id3v2(2, "PIC" + Be32(5 + 2 + kPng.size()).substr(1) +
                                         std::string("\0JPG\x03"
                                                     "d\0",
                                                     7) +
                                         kPng),
                 "image/jpeg", "d"}),
    [](const testing::TestParamInfo<ApicCase> &info) { return info.param.name; });

} // namespace
