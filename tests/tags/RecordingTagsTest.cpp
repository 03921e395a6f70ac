// What every tag of a recording says, merged: what one source adds to
// another.
#include "tags/RecordingTags.h"

#include <gtest/gtest.h>

namespace {

TEST(TagFieldsAdd, OnlyFieldsTheOtherLacks) {
  RecordingTags titled, titledToo, artist;
  titled.Offer(Field::Title, "A");
  titledToo.Offer(Field::Title, "B");
  artist.Offer(Field::Artist, "C");
  EXPECT_FALSE(titledToo.AddsTo(titled));
  EXPECT_TRUE(artist.AddsTo(titled));
  EXPECT_FALSE(RecordingTags().AddsTo(titled));
}

} // namespace
