// The tags that AIFF originals carry into their MP3s: mutagen's ID3 chunk
// and ffmpeg's text chunks, read within the file, as ID3v2.3.
#include "tags/AiffTags.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"

#include <gtest/gtest.h>

namespace {

using tagbytes::Carried;
using tagbytes::Text23;
using testaudio::Aiff;
using testaudio::AiffChunk;
using testaudio::Comm;
using testaudio::Fixture;
using testaudio::Ssnd;

// ---- AIFF: mutagen's ID3 chunk, ffmpeg's text chunks.

// The tag of a file's ID3 chunk, as it is in the file.
std::string ChunkTag(const std::string &file) {
  // The trailing space keeps this from matching the tag itself, where a version byte follows
  // "ID3". The file must hold the chunk under its upper-case name.
  const std::size_t chunk = file.find("ID3 ");
  std::size_t size = 0;
  // The size is big-endian. Without the cast to unsigned char, a byte of 0x80 or more could be
  // sign-extended and spoil the bytes gathered before it.
  for (std::size_t i = chunk + 4; i < chunk + 8; ++i)
    size = size << 8 | static_cast<unsigned char>(file[i]);
  return file.substr(chunk + 8, size);
}

TEST(AiffToMp3, AnId3v23ChunkToWhichTheTextChunksAddNothingIsCarriedWhole) {
  const std::string file = Fixture("id3-chunk.aiff");
  const CarriedTags carried = Carried("aiff", file);
  // Compared inside EXPECT_TRUE so that a failure prints the message and not two binary tags.
  EXPECT_TRUE(carried.before == ChunkTag(file)) << "not the chunk's tag byte for byte";
  EXPECT_EQ(Id3v2Fields(carried.before)[Field::Track], "5/9");
  EXPECT_EQ(Id3v2Pictures(carried.before).size(), 1u);
}

struct AiffTextCase {
  Field field;
  const char *expected;
};
// GoogleTest finds this by its name and prints a failing parameter with it, in place of the
// struct's raw bytes.
void PrintTo(const AiffTextCase &c, std::ostream *os) {
  *os << static_cast<int>(c.field);
}

class AiffTextToId3 : public testing::TestWithParam<AiffTextCase> {};

TEST_P(AiffTextToId3, IsTheFieldOfTheChunk) {
  const CarriedTags carried = Carried("aiff", Fixture("text-chunks.aiff"));
  // The fourth byte is the major version, so this asks for ID3v2.3. Being an ASSERT, it ends the
  // test before fields are sought in something that is no such tag.
  ASSERT_EQ(carried.before.substr(0, 4), "ID3\x03");
  EXPECT_EQ(Id3v2Fields(carried.before)[GetParam().field], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Chunks, AiffTextToId3,
                         testing::Values(AiffTextCase{Field::Title, "Aiff title"},
                                         AiffTextCase{Field::Artist, "Aiff author"},
                                         AiffTextCase{Field::Copyright, "(c) Aiff"},
                                         AiffTextCase{Field::Comment, "Aiff note"}));

TEST(AiffToMp3, TheId3ChunksFieldsComeFirstThenTheTextChunksAndItsPictureByteForByte) {
  const std::string file = Fixture("id3-and-text.aiff"); // an ID3v2.4 chunk with a title
  const CarriedTags carried = Carried("aiff", file);
  ASSERT_EQ(carried.before.substr(0, 4), "ID3\x03");
  const RecordingTags fields = Id3v2Fields(carried.before);
  // Were the text chunks to win over the ID3 chunk, its title would not be the one found here.
  EXPECT_EQ(fields[Field::Title], "Id3 title");
  EXPECT_EQ(fields[Field::Artist], "Aiff author");
  EXPECT_EQ(fields[Field::Comment], "Aiff note");
  // The chunk's tag is ID3v2.4 and the carried one 2.3, so the tags cannot match as a whole; the
  // picture's data is compared instead.
  const std::vector<Picture> original = Id3v2Pictures(ChunkTag(file));
  const std::vector<Picture> pictures = Id3v2Pictures(carried.before);
  // Both counts are asserted first, because the lines below index the first element.
  ASSERT_EQ(original.size(), 1u);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].description, "Cover");
  EXPECT_EQ(pictures[0].type, 3u);
  EXPECT_TRUE(pictures[0].data == original[0].data);
}

// The chunks, walked as the AIFF header reader walks them.
struct AiffChunkCase {
  // Also the test's name, through the lambda at the end of the suite, so it must be unique and
  // made of letters, digits or underscores.
  const char *name;
  std::string chunks;
  bool whole;        // the ID3 chunk's tag is carried as it is
  const char *title; // what the MP3's tag says
  const char *artist;
};
void PrintTo(const AiffChunkCase &c, std::ostream *os) {
  *os << c.name;
}

class AiffChunkTags : public testing::TestWithParam<AiffChunkCase> {};

const std::string kId3 = testaudio::Id3v2(3, Text23("TIT2", "Id3"));
const std::string kAudio = Comm(2, 10) + Ssnd(40);

TEST_P(AiffChunkTags, AreReadWithinTheFile) {
  const CarriedTags carried = Carried("aiff", Aiff(GetParam().chunks));
  // Checked both ways: a case that is not whole fails if the chunk's tag comes through unchanged.
  EXPECT_EQ(carried.before == kId3, GetParam().whole);
  const RecordingTags fields = Id3v2Fields(carried.before);
  EXPECT_EQ(fields[Field::Title], GetParam().title);
  EXPECT_EQ(fields[Field::Artist], GetParam().artist);
}

// A NAME beside a TIT2 adds nothing, so the tag stays whole, while an AUTH adds an artist and
// forces a new one. The ID3 chunk claiming 1 << 30 bytes is dropped, but the NAME before it still
// counts. In the next case the chunk's size is true and the tag inside is 2 bytes short of its
// own. Ssnd(40, 0) states 0 with 48 bytes following, so the NAME after it must not be found. "Odd"
// takes 3 bytes and a pad; a reader that forgets the pad misses AUTH.
INSTANTIATE_TEST_SUITE_P(
    Chunks, AiffChunkTags,
    testing::Values(
        AiffChunkCase{"Id3", kAudio + AiffChunk("ID3 ", kId3), true, "Id3", ""},
        AiffChunkCase{"Id3InLowerCase", kAudio + AiffChunk("id3 ", kId3), true, "Id3", ""},
        AiffChunkCase{"TheFirstOfTwoId3Chunks",
                      AiffChunk("ID3 ", kId3) +
                          AiffChunk("ID3 ", testaudio::Id3v2(3, Text23("TPE1", "Later"))) + kAudio,
                      true, "Id3", ""},
        AiffChunkCase{"ATextChunkOfTheSameField",
                      kAudio + AiffChunk("NAME", "Name") + AiffChunk("ID3 ", kId3), true, "Id3",
                      ""},
        AiffChunkCase{"ATextChunkThatAddsAField",
                      kAudio + AiffChunk("ID3 ", kId3) + AiffChunk("AUTH", "Auth"), false, "Id3",
                      "Auth"},
        AiffChunkCase{"AnId3ChunkThatClaimsMoreThanTheFile",
                      kAudio + AiffChunk("NAME", "Name") + AiffChunk("ID3 ", kId3, 1u << 30), false,
                      "Name", ""},
        AiffChunkCase{"ATagThatClaimsMoreThanItsChunk",
                      kAudio + AiffChunk("ID3 ", kId3.substr(0, kId3.size() - 2)), false, "", ""},
        // What follows the header of sound whose size was never written is sound.
        AiffChunkCase{"NothingAfterSoundOfAPlaceholderSize",
                      Comm(2, 0) + Ssnd(40, 0) + AiffChunk("NAME", "Name"), false, "", ""},
        AiffChunkCase{"TextOfAnOddSizeIsPadded",
                      AiffChunk("NAME", "Odd") + AiffChunk("AUTH", "Auth") + kAudio, false, "Odd",
                      "Auth"}),
    [](const testing::TestParamInfo<AiffChunkCase> &info) { return info.param.name; });

TEST(AiffToMp3, AnUntaggedAiffOrAnotherFileCarriesNothing) {
  // The last two are a WAV and a FLAC passed as "aiff": the reader has to go by the content and
  // not by the kind it is told.
  for (const char *file : {"pcm.aiff", "sowt.aifc", "ulaw.aifc", "pcm-8k-mono.wav", "tagged.flac"})
    EXPECT_TRUE(Carried("aiff", Fixture(file)).empty()) << file;
}

} // namespace
