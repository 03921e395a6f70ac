// Ogg pages and the packets of one stream: the CRC, packets put together
// across pages, other streams' pages passed over, and packets too large.
#include "audio/OggPages.h"
#include "OggBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace oggbytes;

// The CRC of Ogg, as libogg computes it: of "OggS" alone, and with a check
// value of zeros over nothing.
TEST(OggPages, TheCrcIsOggs) {
  const unsigned char oggs[] = {'O', 'g', 'g', 'S'};
  EXPECT_EQ(OggCrc(oggs, 4), 0x5FB0A94Fu);
  EXPECT_EQ(OggCrc(oggs, 0), 0u);
}

TEST(OggPages, APageIsReadWithItsFields) {
  const std::string bytes = Page(kBegins | kEnds, 1234, 77, 5, {"ab", "cde"});
  ByteSource file = ByteSource::OfText(bytes);
  const std::optional<OggPage> page = ReadOggPage(file, 0);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->beginsStream());
  EXPECT_TRUE(page->endsStream());
  EXPECT_FALSE(page->continued());
  EXPECT_EQ(page->granule, 1234u);
  EXPECT_EQ(page->serial, 77u);
  EXPECT_EQ(page->sequence, 5u);
  EXPECT_EQ(page->lacing, (std::vector<unsigned char>{2, 3}));
  EXPECT_EQ(page->end, bytes.size());
}

TEST(OggPages, APageThatIsNotWholeOrOfAnotherCrcIsNone) {
  const std::string bytes = Page(0, 1, 1, 0, {"hello"});
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    ByteSource file = ByteSource::OfText(bytes.substr(0, cut));
    EXPECT_FALSE(ReadOggPage(file, 0)) << cut;
  }
  for (std::size_t flipped = 0; flipped < bytes.size(); ++flipped) {
    std::string changed = bytes;
    changed[flipped] ^= 0x10;
    ByteSource file = ByteSource::OfText(changed);
    EXPECT_FALSE(ReadOggPage(file, 0)) << flipped;
  }
}

TEST(OggPages, APacketIsPutTogetherAcrossPages) {
  const std::string big(900, 'b');
  const std::string file = Page(kBegins, 0, 3, 0, {"head", big.substr(0, 510)}, true) +
                           Page(0, 0, 8, 0, {"other stream"}) +
                           Page(kContinued, 0, 3, 1, {big.substr(510, 255)}, true) +
                           Page(kContinued | kEnds, 42, 3, 2, {big.substr(510 + 255), "end"});
  ByteSource bytes = ByteSource::OfText(file);
  OggPackets packets(bytes, 3, 0, 1000);
  EXPECT_EQ(packets.Next()->bytes, "head");
  const std::optional<OggPackets::Packet> joined = packets.Next();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->bytes, big);
  EXPECT_EQ(joined->granule, kNoGranule); // "end" ends on its page after it
  const std::optional<OggPackets::Packet> last = packets.Next();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->bytes, "end");
  EXPECT_EQ(last->granule, 42u);
  EXPECT_FALSE(packets.Next());
}

TEST(OggPages, APacketLargerThanAllowedIsPassedOver) {
  const std::string file = Page(kBegins, 0, 3, 0, {std::string(300, 'x'), "small"});
  ByteSource bytes = ByteSource::OfText(file);
  OggPackets packets(bytes, 3, 0, 299);
  const std::optional<OggPackets::Packet> large = packets.Next();
  ASSERT_TRUE(large);
  EXPECT_TRUE(large->tooLarge);
  EXPECT_EQ(large->bytes, "");
  EXPECT_EQ(packets.Next()->bytes, "small");
}

// A packet begun, and a next page of its stream that does not go on with it.
TEST(OggPages, APacketNeverEndedIsNone) {
  const std::string file =
      Page(kBegins, 0, 3, 0, {std::string(255, 'x')}, true) + Page(0, 0, 3, 1, {"new"});
  ByteSource bytes = ByteSource::OfText(file);
  OggPackets packets(bytes, 3, 0, 1000);
  EXPECT_FALSE(packets.Next());
}

} // namespace
