// ID3v2.4's frames and ID3v2.2's as the ID3v2.3 tag written of them holds
// them, and the frames of an ID3v2.3 tag that it keeps.
#include "TagBytes.h"
#include "TestAudio.h"
#include "tags/CarriedTags.h"
#include "tags/Id3v2.h"

#include <gtest/gtest.h>

namespace {

using tagbytes::Carried;
using tagbytes::Frame23;
using tagbytes::Frame24;
using tagbytes::FrameData;
using tagbytes::Id3Chunk;
using tagbytes::Info;
using tagbytes::Latin1Text;
using tagbytes::Utf8Text;
using tagbytes::WavWith;
using testaudio::Be32;
using testaudio::Id3v2;

// ID3v2.4's frames, and ID3v2.2's, as the ID3v2.3 tag that is written of
// them holds them.
struct RewriteCase {
  const char *name;
  std::string frames; // of an ID3v2.4 tag, or where `version` says, of that version
  const char *id;     // the ID3v2.3 frame looked at
  // Raw bytes, with the leading encoding byte included, so a case also fixes which encoding is
  // chosen and not just the text.
  std::string data;   // its data; "" where there is to be none
  // Last and with a default, so that the ID3v2.4 cases can leave it out.
  int version = 4;
};
void PrintTo(const RewriteCase &c, std::ostream *os) {
  *os << c.name;
}

class Id3v23Rewrites : public testing::TestWithParam<RewriteCase> {};

// The frames go in through the ID3 chunk of a WAV and come out in the tag meant for the front of
// the MP3. FrameData then picks one frame out of that tag by its id, without decoding it.
TEST_P(Id3v23Rewrites, HoldWhatTheOtherVersionsFramesSay) {
  const RewriteCase &c = GetParam();
  // A title of its own, so that every case writes a tag.
  const std::string title = c.version == 2
                                ? "TT2" + std::string("\x00\x00\x02", 3) + Latin1Text("T")
                                : Frame24("TIT2", Latin1Text("T"));
  const std::string made =
      Carried("wav", WavWith(Id3Chunk(Id3v2(c.version, title + c.frames)))).before;
  // Checked first, because a case that expects no frame could otherwise pass when no tag was
  // written at all.
  ASSERT_EQ(made.substr(0, 4), "ID3\x03");
  EXPECT_EQ(FrameData(made, c.id), c.data);
}

// An ID3v2.2 frame has a three-letter id, a three-byte size and no flags. Dropping the first byte
// of the big-endian size gives those three: 5 is 00 00 00 05 and becomes 00 00 05. Data must
// therefore stay below 16 MiB.
std::string Frame22(const std::string &id, const std::string &data) {
  return id + Be32(data.size()).substr(1) + data;
}
// Encoding 1, the little-endian byte-order mark, then U+591C with its low byte first. The UTF-8
// and the big-endian case both have to end in these same bytes.
const std::string kUtf16Night = std::string("\x01\xFF\xFE\x1c\x59", 5); // 夜
// A date is split over three frames: 2026-03-14T10:20:30 gives TYER 2026, TDAT 1403 and TIME 1020,
// and the seconds are lost. Text is written as Latin-1 where it fits and as UTF-16 otherwise.
// Frames that ID3v2.3 lacks move to another id, such as TMOO to a TXXX named MOOD, or are dropped,
// as RVA2 is. The ID3v2.2 comment without a description comes out under the language XXX, while
// the described one keeps eng. Literals with a NUL state their length, as "\0MOOD\0calm" does with
// 1 + 4 + 1 + 4 = 10.
INSTANTIATE_TEST_SUITE_P(
    Frames, Id3v23Rewrites,
    testing::Values(
        RewriteCase{"TheYearOfADate", Frame24("TDRC", Latin1Text("2026-03-14T10:20:30")), "TYER",
                    Latin1Text("2026")},
        RewriteCase{"TheDayAndMonthOfADate", Frame24("TDRC", Latin1Text("2026-03-14T10:20:30")),
                    "TDAT", Latin1Text("1403")},
        RewriteCase{"TheTimeOfADate", Frame24("TDRC", Latin1Text("2026-03-14T10:20:30")), "TIME",
                    Latin1Text("1020")},
        RewriteCase{"NoDayOfAYear", Frame24("TDRC", Latin1Text("2026")), "TDAT", ""},
        RewriteCase{"TheReleaseDateWhereNoOtherIs", Frame24("TDRL", Latin1Text("2024-05-01")),
                    "TDAT", Latin1Text("0105")},
        RewriteCase{"TheReleaseDateKeptByName", Frame24("TDRL", Latin1Text("2024-05-01")), "TXXX",
                    std::string("\0RELEASEDATE\0"
                                "2024-05-01",
                                23)},
        RewriteCase{"Utf8ThatIsLatin1", Frame24("TALB", Utf8Text("Caf\xc3\xa9")), "TALB",
                    Latin1Text("Caf\xe9")},
        RewriteCase{"Utf8ThatIsNot", Frame24("TALB", Utf8Text("\xe5\xa4\x9c")), "TALB",
                    kUtf16Night},
        // Latin-1's controls 0x80 to 0x9F, which Windows would read as
        // Windows-1252's letters.
        RewriteCase{"ALatin1ControlInUtf16", Frame24("TALB", Latin1Text("\x85")), "TALB",
                    std::string("\x01\xFF\xFE\x85\x00", 5)},
        RewriteCase{"UnicodeBigEndian", Frame24("TALB", std::string("\x02\x59\x1c", 3)), "TALB",
                    kUtf16Night},
        RewriteCase{"AMoodAsATxxxFrame", Frame24("TMOO", Latin1Text("calm")), "TXXX",
                    std::string("\0MOOD\0calm", 10)},
        RewriteCase{"TheOriginalYear", Frame24("TDOR", Latin1Text("1999")), "TORY",
                    Latin1Text("1999")},
        RewriteCase{"ThePeopleInvolved", Frame24("TIPL", Latin1Text(std::string("mix\0Ann", 7))),
                    "IPLS", std::string("\0mix\0Ann\0", 9)},
        RewriteCase{"ASortOrderAsITunesWritesIt", Frame24("TSOP", Latin1Text("Band, The")), "TSOP",
                    Latin1Text("Band, The")},
        RewriteCase{"APrivateFrameByteForByte", Frame24("PRIV", std::string("me\0\x01\xFF", 5)),
                    "PRIV", std::string("me\0\x01\xFF", 5)},
        RewriteCase{"ADescribedCommentInUtf8",
                    Frame24("COMM", std::string("\x03"
                                                "engiTunNORM\0 0A",
                                                16)),
                    "COMM", std::string("\0engiTunNORM\0 0A", 16)},
        RewriteCase{"ALinkDescribedInUtf8", Frame24("WXXX", std::string("\x03shop\0http://a", 14)),
                    "WXXX", std::string("\0shop\0http://a", 14)},
        RewriteCase{"NoLoudnessOfAnotherLayout", Frame24("RVA2", std::string("\0\x01\0\0\0", 5)),
                    "RVA2", ""},
        RewriteCase{"Version22Artist", Frame22("TP1", Latin1Text("Band")), "TPE1",
                    Latin1Text("Band"), 2},
        RewriteCase{"Version22Identifier", Frame22("UFI", std::string("o\0id", 4)), "UFID",
                    std::string("o\0id", 4), 2},
        RewriteCase{"Version22Comment", Frame22("COM", std::string("\0eng\0said", 9)), "COMM",
                    std::string("\0XXX\0said", 9), 2}),
    [](const testing::TestParamInfo<RewriteCase> &info) { return info.param.name; });

// What decides is the form of the id, not whether it is known: XYZ1 is made of capitals and a
// digit and is kept with its data, while ab!c can be no frame's id.
TEST(Id3v23Rewrites, KeepAnId3v23TagsFramesButNoneOfAnIdThatIsNoFramesId) {
  const std::string tag = Id3v2(3, Frame23("TIT2", Latin1Text("T")) + Frame23("XYZ1", "kept") +
                                       Frame23("ab!c", "junk"));
  // The artist is in the INFO chunk alone. Finding it in the tag below shows that the tag was
  // built anew from both chunks and not copied as it stood.
  const std::string made = Carried("wav", WavWith(Id3Chunk(tag) + Info({{"IART", "A"}}))).before;
  ASSERT_EQ(made.substr(0, 4), "ID3\x03");
  EXPECT_EQ(FrameData(made, "XYZ1"), "kept");
  // The whole tag is searched, so the bad id is caught wherever it might have ended up, even where
  // no frame begins.
  EXPECT_EQ(made.find("ab!c"), std::string::npos);
  EXPECT_EQ(Id3v2Fields(made)[Field::Artist], "A");
}

} // namespace
