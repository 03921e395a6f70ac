// The ID3v2.3 tag the program writes: its pictures byte for byte, with
// their types and descriptions, within the bound of a tag.
#include "tags/Id3v23.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tagbytes::Carried;
using tagbytes::Frame24;
using tagbytes::Id3Chunk;
using tagbytes::JoinedValues;
using tagbytes::kPicture;
using tagbytes::kPng;
using tagbytes::kTwoArtists24;
using tagbytes::PictureBody;
using tagbytes::WavWith;
using testaudio::Flac;
using testaudio::FlacBlock;
using testaudio::Id3v2;

TEST(Id3v23Rewrites, KeepEveryPictureByteForByteWithItsTypeAndDescription) {
  const std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(3000, '\x5A');
  // UTF-8, a JPEG, the back cover, "Rück".
  const std::string head = std::string("\x03image/jpeg\0\x04", 13) + "R\xc3\xbc"
                                                                     "ck";
  const std::string apic = Frame24("APIC", head + std::string(1, '\0') + jpeg);
  const std::string made = Carried("wav", WavWith(Id3Chunk(Id3v2(4, kTwoArtists24 + apic)))).before;
  ASSERT_EQ(made.substr(0, 4), "ID3\x03");
  const std::vector<::Picture> pictures = Id3v2Pictures(made);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].type, 4u);
  EXPECT_EQ(pictures[0].mime, "image/jpeg");
  EXPECT_EQ(pictures[0].description, "R\xc3\xbc"
                                     "ck");
  EXPECT_TRUE(pictures[0].data == jpeg);
  EXPECT_EQ(JoinedValues(Id3v2Fields(made).values(Field::Artist)), "One/Two")
      << "ID3v2.3 has one value, which both artists share";
}

// ---- ID3v2.3 pictures: written as they are, within the bound of a tag.

RecordingTags WithPictures(RecordingTags tags, const std::vector<Picture> &pictures) {
  tags.pictures = pictures;
  return tags;
}

TEST(PicturesInId3v23, ThatWouldMakeTheTagTooLargeAreLeftOutAndTheTextKept) {
  RecordingTags fields;
  fields.Offer(Field::Title, "T");
  const Picture small{3, "image/png", "", kPng};
  const std::size_t withoutData =
      MakeId3v23(WithPictures(fields, {Picture{4, "image/png", "", ""}})).size();
  for (const std::size_t more : {0, 1}) {
    const Picture large{4, "image/png", "", std::string(kMostTagBytes - withoutData + more, 'x')};
    const std::string tag = MakeId3v23(WithPictures(fields, {large, small}));
    EXPECT_LE(tag.size(), kMostTagBytes) << more;
    EXPECT_EQ(Id3v2Fields(tag)[Field::Title], "T") << more;
    const std::vector<Picture> pictures = Id3v2Pictures(tag);
    ASSERT_EQ(pictures.size(), 1u) << more;
    // The large one fills the tag to its bound; one byte more, and the small one is there.
    EXPECT_EQ(pictures[0].type, more == 0 ? 4u : 3u);
  }
}

TEST(PicturesInId3v23, OfATypeBeyondAByteAreOthers) {
  Picture picture{300, "image/png", "d\xc3\xa9j\xc3\xa0", kPng};
  const std::vector<Picture> pictures =
      Id3v2Pictures(MakeId3v23(WithPictures(RecordingTags(), {picture})));
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].type, 0u);
  EXPECT_EQ(pictures[0].description, "d\xc3\xa9j\xc3\xa0");
}

// A FLAC's picture whose MIME type or description holds a NUL: in the APIC
// frame each goes up to its NUL, and the picture's bytes stay its own.
TEST(PicturesInId3v23, WhoseTextsHoldANulKeepTheirBytes) {
  const struct {
    std::string mime, description, mimeRead, descriptionRead;
  } cases[] = {{std::string(1, '\0'), "", "", ""},
               {std::string(2, '\0'), std::string("\0\x02", 2), "", ""},
               {"image/png", std::string("Front\0back", 10), "image/png", "Front"}};
  for (const auto &c : cases) {
    const std::string flac =
        Flac(FlacBlock(kPicture, PictureBody(3, c.mime, c.description, kPng), true));
    const std::vector<Picture> pictures = Id3v2Pictures(Carried("flac", flac).before);
    ASSERT_EQ(pictures.size(), 1u) << c.mimeRead;
    EXPECT_EQ(pictures[0].type, 3u) << c.mimeRead;
    EXPECT_EQ(pictures[0].mime, c.mimeRead);
    EXPECT_EQ(pictures[0].description, c.descriptionRead);
    EXPECT_TRUE(pictures[0].data == kPng) << "not the picture's bytes: " << c.mimeRead;
  }
}

using testing::ElementsAre;

// A TXXX frame's name and text share its one encoding: Latin-1 only where
// both are Latin-1.
struct NamedCase {
  const char *name;
  std::string fieldName, value;
};
void PrintTo(const NamedCase &c, std::ostream *os) {
  *os << c.name;
}

class NamedFieldWritten : public testing::TestWithParam<NamedCase> {};

TEST_P(NamedFieldWritten, IsReadBackByItsNameWithItsValue) {
  RecordingTags tags;
  ASSERT_TRUE(tags.OfferNamed(GetParam().fieldName, {GetParam().value}));

  const RecordingTags read = Id3v2Fields(MakeId3v23(tags));

  const std::vector<std::string> *values = read.Named(GetParam().fieldName);
  ASSERT_NE(values, nullptr);
  EXPECT_THAT(*values, ElementsAre(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NamedFieldWritten,
    testing::Values(NamedCase{"AllLatin1", "HUMEUR\xC3\x89", "calme"},
                    NamedCase{"ANameThatIsNotLatin1", "\xE6\xB0\x97\xE5\x88\x86", "calm"},
                    NamedCase{"AValueThatIsNotLatin1", "MOOD", "\xE9\x9D\x99\xE3\x81\x8B"}),
    [](const testing::TestParamInfo<NamedCase> &info) { return info.param.name; });

} // namespace
