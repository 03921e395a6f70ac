// The tags that end a file: an APEv2 tag and an ID3v1 tag after it, read in
// one place for MP3s, Monkey's Audio and WavPack files, and where what they
// follow ends; on a WavPack tagged by mutagen and on tags made here.
#include "tags/EndTags.h"
#include "TestAudio.h"
#include "audio/Id3Places.h"
#include "tags/Id3v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::Fixture;

const std::string kAudio(100, 'a');
const std::string kApe = testaudio::Ape({{"Title", "Ape title"}, {"Album", "Ape album"}});
const std::string kId3v1 = testaudio::Id3v1("V1 title", "V1 artist", "", "1999", 7, 255);

struct EndCase {
  const char *name;
  std::string bytes;
  std::uint64_t start;
  const char *apeTitle, *v1Title;
};
void PrintTo(const EndCase &c, std::ostream *os) {
  *os << c.name;
}
class EndOfAFile : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfAFile, IsFoundOneWayForTheAudioAndTheTags) {
  const EndCase &c = GetParam();
  ByteSource file = ByteSource::OfText(c.bytes);
  const EndTags tags = ReadEndTags(file);
  EXPECT_EQ(tags.start, c.start);
  EXPECT_EQ(tags.ape[Field::Title], c.apeTitle);
  EXPECT_EQ(tags.id3v1[Field::Title], c.v1Title);
  EXPECT_EQ(BeforeEndTags(file, kMostTagBytes), c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EndOfAFile,
    testing::Values(EndCase{"OfNone", kAudio, 100, "", ""},
                    EndCase{"OfApe", kAudio + kApe, 100, "Ape title", ""},
                    EndCase{"OfId3v1", kAudio + kId3v1, 100, "", "V1 title"},
                    EndCase{"OfApeThenId3v1", kAudio + kApe + kId3v1, 100, "Ape title", "V1 title"},
                    // An ID3v1 tag before the APEv2 tag is no end tag: it is audio.
                    EndCase{"OfId3v1ThenApe", kAudio + kId3v1 + kApe, 228, "Ape title", ""}),
    [](const testing::TestParamInfo<EndCase> &info) { return info.param.name; });

TEST(EndTags, AnApeTagThatClaimsMoreThanTheFileIsNoTag) {
  std::string lying = kAudio + kApe;
  lying.replace(lying.size() - 32 + 12, 4, testaudio::Le32(1u << 20));
  ByteSource file = ByteSource::OfText(lying);
  const EndTags tags = ReadEndTags(file);
  EXPECT_EQ(tags.start, lying.size());
  EXPECT_EQ(tags.ape[Field::Title], "");
}

// mutagen's APEv2 tag, with its header, on a WavPack: it starts where the
// blocks end, and its items are read.
TEST(EndTags, OfAWavPackTaggedByMutagenStartWhereItsBlocksEnd) {
  ByteSource file = ByteSource::OfText(Fixture("wv-tagged.wv"));
  const EndTags end = ReadEndTags(file);
  EXPECT_EQ(end.start, Fixture("wv-16-44k-stereo.wv").size());
  EXPECT_EQ(end.ape[Field::Album], "Lossless album");
}

} // namespace
