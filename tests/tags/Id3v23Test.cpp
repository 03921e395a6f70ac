// The ID3v2.3 tag the program writes, read back as any reader reads it.
#include "tags/Id3v23.h"
#include "tags/Id3v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
