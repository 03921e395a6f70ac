// The tags of an MP3 as the program reads them: ID3v2 tags at its start and
// appended, APEv2 and ID3v1 at its end, within the file and the bound of a
// tag; and the LIST INFO and id3 chunk of them in the WAV made of it.
#include "tags/Mp3Tags.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"
#include "tags/RiffTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using tagbytes::Carried;
using tagbytes::Chunk;
using tagbytes::Frame23;
using tagbytes::Frame24;
using tagbytes::Info;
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

// What an MP3's tags say, merged in their order.
RecordingTags Merged(const Mp3Tags &mp3) {
  RecordingTags merged = mp3.first ? mp3.first->tags : RecordingTags();
  for (const RecordingTags &later : mp3.others)
    merged.FillFrom(later);
  return merged;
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
  EXPECT_EQ(back.info[Field::Date], "1999");
  EXPECT_EQ(back.info[Field::Genre], "Rock");
  EXPECT_EQ(back.info[Field::Comment], "said");
  EXPECT_EQ(back.info[Field::Copyright], "(c)");
  EXPECT_EQ(back.info[Field::Composer], "") << "INFO has no composer; the id3 chunk has it";
  ASSERT_TRUE(back.id3);
  EXPECT_TRUE(back.id3->bytes == tag);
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
  EXPECT_EQ(back.id3->tags[Field::Title], "Ape title");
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
  const RecordingTags tags = Merged(ReadMp3Tags(mp3));
  EXPECT_EQ(tags[Field::Title], "Title");
  EXPECT_EQ(tags[Field::Comment], c.readComment);
  EXPECT_EQ(tags[Field::Track], c.track);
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

TEST(Id3Forms, AnAppendedTagWithAFooterAndASecondTagAtTheStartAreRead) {
  const std::string first = Id3v2(3, Frame23("TIT2", Latin1Text("First")));
  const std::string second = Id3v2(3, Frame23("TALB", Latin1Text("Second")));
  std::string appended = Id3v2(4, Frame24("TPE1", Latin1Text("Appended")), 0x10);
  appended += "3DI" + appended.substr(3, 7);
  ByteSource mp3 = ByteSource::OfText(first + second + testaudio::Mp3(30, 30) + appended);
  const Mp3Tags tags = ReadMp3Tags(mp3);
  ASSERT_TRUE(tags.first);
  EXPECT_TRUE(tags.first->bytes == first);
  const RecordingTags merged = Merged(tags);
  EXPECT_EQ(merged[Field::Title], "First");
  EXPECT_EQ(merged[Field::Album], "Second");
  EXPECT_EQ(merged[Field::Artist], "Appended");
}

// Only ID3v2.4 is appended: an earlier version's tag whose last ten bytes
// read as the footer of a 2.4 tag of its size is no appended tag.
TEST(Id3Forms, AFooterBeforeWhichNoID3v24TagWithAFooterStartsIsNoAppendedTag) {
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

TEST(NamedFields, AnApeCoverIsAPictureByteForByte) {
  const std::string png = "\x89PNG\r\n\x1a\n" + std::string(500, '\x33');
  const std::string mp3 =
      kAudio +
      testaudio::Ape({{"Cover Art (Front)", "cover.png" + std::string(1, '\0') + png, true}});
  const RiffTags back = WavTagsOf(Carried("mp3", mp3));
  ASSERT_TRUE(back.id3);
  const std::vector<::Picture> &pictures = back.id3->tags.pictures;
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].type, 3u);
  EXPECT_EQ(pictures[0].mime, "image/png");
  EXPECT_EQ(pictures[0].description, "cover.png");
  EXPECT_TRUE(pictures[0].data == png);
}

// ---- Nothing read past an end, nothing too large carried.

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

} // namespace
