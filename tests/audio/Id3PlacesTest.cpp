// Where ID3v2 tags lie: the ten bytes of a header or a footer, and the whole
// tag they say by their version's rules.
#include "audio/Id3Places.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

namespace {

// The ten bytes of an ID3v2 header or footer, and the whole tag they say.
struct Id3v2HeaderCase {
  const char *name;
  std::string bytes;
  std::uint64_t wholeBytes; // 0: not a header
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const Id3v2HeaderCase &c, std::ostream *os) {
  *os << c.name;
}
// The default size of 100 counts what follows the ten header bytes, hence the 110 in most cases
// below.
std::string HeaderBytes(const char *magic, int version, int revision, int flags,
                        std::uint64_t size = 100) {
  return magic + std::string(1, static_cast<char>(version)) + static_cast<char>(revision) +
         static_cast<char>(flags) + testaudio::Syncsafe(size);
}

class Id3v2Headers : public testing::TestWithParam<Id3v2HeaderCase> {};

TEST_P(Id3v2Headers, SayTheWholeTagByTheirVersionsRules) {
  const Id3v2HeaderCase &c = GetParam();
  const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
  // The first letter picks the parser, so "ID4" tests the header parser's refusal and "3DI" goes
  // to the footer parser.
  const std::optional<Id3v2Header> header =
      c.bytes[0] == 'I' ? ParseId3v2Header(bytes) : ParseId3v2Footer(bytes);
  // A refusal counts as 0, which no accepted tag can give, as its own ten bytes are in the sum.
  EXPECT_EQ(header ? header->WholeBytes() : 0, c.wholeBytes);
}

// The bit 0x10 adds a footer only in version 4: 10 + 100 + 10 = 120, against 110 in versions 2 and
// 3. Replacing byte 9 with 0x80 sets the top bit of the last size byte, which a syncsafe number
// must leave clear.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Id3v2Headers,
    testing::Values(
        Id3v2HeaderCase{"Version22", HeaderBytes("ID3", 2, 0, 0), 110},
        Id3v2HeaderCase{"Version22WithTheFooterBit", HeaderBytes("ID3", 2, 0, 0x10), 110},
        Id3v2HeaderCase{"Version23WithTheFooterBit", HeaderBytes("ID3", 3, 0, 0x10), 110},
        Id3v2HeaderCase{"Version24", HeaderBytes("ID3", 4, 0, 0), 110},
        Id3v2HeaderCase{"Version24WithAFooter", HeaderBytes("ID3", 4, 0, 0x10), 120},
        Id3v2HeaderCase{"TheLargestSize", HeaderBytes("ID3", 3, 0, 0, (1 << 28) - 1),
                        10 + (1 << 28) - 1},
        Id3v2HeaderCase{"Version1", HeaderBytes("ID3", 1, 0, 0), 0},
        Id3v2HeaderCase{"Version5", HeaderBytes("ID3", 5, 0, 0), 0},
        Id3v2HeaderCase{"ARevisionOf255", HeaderBytes("ID3", 3, 0xFF, 0), 0},
        Id3v2HeaderCase{"ASizeThatIsNotSyncsafe", HeaderBytes("ID3", 3, 0, 0).replace(9, 1, "\x80"),
                        0},
        Id3v2HeaderCase{"NotID3", HeaderBytes("ID4", 3, 0, 0), 0},
        Id3v2HeaderCase{"AFooter", HeaderBytes("3DI", 4, 0, 0x10), 120},
        Id3v2HeaderCase{"AFooterWithoutItsFlag", HeaderBytes("3DI", 4, 0, 0), 0},
        Id3v2HeaderCase{"AFooterOfVersion23", HeaderBytes("3DI", 3, 0, 0x10), 0}),
    [](const testing::TestParamInfo<Id3v2HeaderCase> &info) { return info.param.name; });

} // namespace
