// The tags that Ogg originals carry into their MP3s: the Vorbis comments
// and pictures mutagen writes into Vorbis, Opus and FLAC streams, and pages
// made by hand for what it does not write.
#include "tags/OggTags.h"
#include "OggBytes.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::Fixture;
using testing::ElementsAre;

// ReadOggTags is not told the codec: Vorbis, Opus and FLAC streams all come through this one call
// and must be told apart by their packets.
RecordingTags ReadFixture(const char *name) {
  ByteSource file = ByteSource::OfText(Fixture(name));
  return ReadOggTags(file);
}

// What the fixtures' script gave mutagen, and the images it made.
TEST(OggTags, VorbisCommentsOverPagesWithTwoPictures) {
  const RecordingTags tags = ReadFixture("tagged-vorbis.ogg");
  EXPECT_EQ(tags[Field::Title], "Vorbis title");
  EXPECT_THAT(tags.values(Field::Artist), ElementsAre("One", "Two"));
  EXPECT_EQ(tags[Field::Album], "Vorbis album");
  EXPECT_EQ(tags[Field::AlbumArtist], "Vorbis album artist");
  EXPECT_EQ(tags[Field::Track], "3/12");
  EXPECT_EQ(tags[Field::Disc], "1");
  // Some 12,000 bytes, over three of mutagen's pages.
  EXPECT_EQ(tags[Field::Lyrics].size(), 3 * 4000 - 1);
  // MOOD belongs to no field and is kept by its name. The pointer is asserted first because the
  // next line looks through it.
  ASSERT_NE(tags.Named("MOOD"), nullptr);
  EXPECT_THAT(*tags.Named("MOOD"), ElementsAre("Calm"));
  // A picture's comment must end up among the pictures only; kept by name as well, its base64
  // would be carried a second time as text.
  EXPECT_EQ(tags.Named("METADATA_BLOCK_PICTURE"), nullptr);
  ASSERT_EQ(tags.pictures.size(), 2u);
  EXPECT_EQ(tags.pictures[0].type, 3u);
  EXPECT_EQ(tags.pictures[0].mime, "image/png");
  EXPECT_EQ(tags.pictures[0].description, "Front");
  EXPECT_EQ(tags.pictures[0].width, 4u);
  // Only the signature is compared, which shows that the base64 was decoded and that the data
  // begins at the right byte of the picture block.
  EXPECT_EQ(tags.pictures[0].data.compare(0, 4, "\x89PNG"), 0);
  EXPECT_EQ(tags.pictures[1].type, 4u);
  EXPECT_EQ(tags.pictures[1].mime, "image/jpeg");
  EXPECT_EQ(tags.pictures[1].data.compare(0, 3, "\xFF\xD8\xFF"), 0);
}

TEST(OggTags, OpusTagsWithTheOlderCoverArt) {
  const RecordingTags tags = ReadFixture("tagged-opus.opus");
  EXPECT_EQ(tags[Field::Title], "Opus title");
  EXPECT_EQ(tags[Field::Artist], "Opus artist");
  EXPECT_EQ(tags[Field::Disc], "2/3");
  // Image and type come in two separate comments, and both must be used up in making the one
  // picture.
  EXPECT_EQ(tags.Named("COVERART"), nullptr);
  EXPECT_EQ(tags.Named("COVERARTMIME"), nullptr);
  ASSERT_EQ(tags.pictures.size(), 1u);
  EXPECT_EQ(tags.pictures[0].type, 3u);
  EXPECT_EQ(tags.pictures[0].mime, "image/jpeg");
  EXPECT_EQ(tags.pictures[0].data.compare(0, 3, "\xFF\xD8\xFF"), 0);
  // FF D9 ends a JPEG, so the image was decoded to its last byte, with nothing left over after it.
  EXPECT_EQ(tags.pictures[0].data.compare(tags.pictures[0].data.size() - 2, 2, "\xFF\xD9"), 0);
}

TEST(OggTags, FlacInOggCommentsPacket) {
  const RecordingTags tags = ReadFixture("tagged-flac.oga");
  EXPECT_EQ(tags[Field::Title], "Ogg FLAC title");
  EXPECT_EQ(tags[Field::Album], "Ogg FLAC album");
  ASSERT_EQ(tags.pictures.size(), 1u);
  EXPECT_EQ(tags.pictures[0].mime, "image/png");
}

TEST(OggTags, NoneOfFilesWithout) {
  EXPECT_TRUE(ReadFixture("text.ogg").empty());
  EXPECT_TRUE(ReadFixture("speex.ogg").empty());
  const RecordingTags plain = ReadFixture("flac-44k-stereo.oga");
  EXPECT_TRUE(plain.pictures.empty());
}

// ---- Pages made by hand.

using namespace oggbytes;

// A little-endian length, then the text with no zero after it: "TITLE=t" is 07 00 00 00 and seven
// bytes.
std::string Comment(const std::string &text) {
  std::string out;
  PutLe32(out, text.size());
  return out + text;
}
// The vendor comes first in the same form and is not counted. The magic is left to the caller, so
// a test can give a wrong one.
std::string Comments(const std::vector<std::string> &comments) {
  std::string body = Comment("vendor");
  PutLe32(body, comments.size());
  for (const std::string &comment : comments)
    body += Comment(comment);
  return body;
}
RecordingTags ReadBytes(const std::string &file) {
  ByteSource bytes = ByteSource::OfText(file);
  return ReadOggTags(bytes);
}
std::string Opus(const std::string &tagsPacket) {
  // One stream, 9, with its pages numbered 0 to 2: the head alone on the first, the tags on the
  // second, and a single byte in place of audio on the last.
  return Page(kBegins, 0, 9, 0, {OpusHead(2, 0)}) + Page(0, 0, 9, 1, {tagsPacket}) +
         Page(kEnds, 960, 9, 2, {"a"});
}

TEST(OggTags, CoverArtOfNoMimeTypeIsTakenByItsBytes) {
  // "iVBORw0KGgo" is PNG's signature in base64.
  const RecordingTags tags = ReadBytes(Opus("OpusTags" + Comments({"COVERART=iVBORw0KGgoAAAA"})));
  ASSERT_EQ(tags.pictures.size(), 1u);
  EXPECT_EQ(tags.pictures[0].mime, "image/png");
  EXPECT_EQ(tags.pictures[0].data, std::string("\x89PNG\r\n\x1A\n\0\0\0", 11));
}

TEST(OggTags, APictureOfBadBase64IsLeftOut) {
  // "AA*A" and "not base64!" hold characters outside the alphabet. "AAAA" is valid but gives three
  // bytes, too few for a picture block. None may be kept as a named field either, nor cost the
  // title.
  const RecordingTags tags = ReadBytes(
      Opus("OpusTags" + Comments({"TITLE=t", "METADATA_BLOCK_PICTURE=AA*A", "COVERART=not base64!",
                                  "METADATA_BLOCK_PICTURE=AAAA"})));
  EXPECT_EQ(tags[Field::Title], "t");
  EXPECT_TRUE(tags.pictures.empty());
  EXPECT_TRUE(tags.named().empty());
}

TEST(OggTags, CommentsOfAnotherMagicAreNone) {
  // One letter off, with the comments laid out correctly, so only the check of the magic can
  // reject the packet.
  EXPECT_TRUE(ReadBytes(Opus("OpusTogs" + Comments({"TITLE=t"}))).empty());
}

} // namespace
