// The tags a conversion carries, both ways: every tag a file holds merged
// into one, each field from the first source that has it, its several
// values joined, a first ID3v2.3 tag carried whole where nothing is added
// to it, fields of no field of the program's own kept by their names; and
// the tags put into the result, which its check still finds whole.
#include "tags/CarriedTags.h"
#include "TagBytes.h"
#include "TestAudio.h"
#include "audio/AudioCheck.h"
#include "audio/AudioHeaders.h"
#include "kinds/SourceKinds.h"
#include "tags/Id3v2.h"
#include "tags/RiffTags.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tagbytes::Carried;
using tagbytes::Chunk;
using tagbytes::Frame23;
using tagbytes::Frame24;
using tagbytes::FrameData;
using tagbytes::Id3Chunk;
using tagbytes::Info;
using tagbytes::InfoItemText;
using tagbytes::JoinedValues;
using tagbytes::kAudio;
using tagbytes::kTwoArtists24;
using tagbytes::Latin1Text;
using tagbytes::Utf8Text;
using tagbytes::WavTagsOf;
using tagbytes::WavWith;
using testaudio::Id3v2;
using testaudio::Le32;

// ---- One model of every tag a file holds: the merge's precedence, and its
// ---- joins of several values.

std::string Bext(const std::string &description, const std::string &originator,
                 const std::string &date, const std::string &time,
                 const std::string &reference = "") {
  std::string bext(602, '\0');
  bext.replace(0, description.size(), description);
  bext.replace(256, originator.size(), originator);
  bext.replace(288, reference.size(), reference);
  bext.replace(320, date.size(), date);
  bext.replace(330, time.size(), time);
  return Chunk("bext", bext);
}
std::string AiffWith(const std::string &chunks) {
  return testaudio::Aiff(testaudio::Comm(2, 10) + testaudio::Ssnd(40) + chunks);
}
std::string FlacWith(const std::vector<std::string> &comments) {
  return testaudio::Flac(testaudio::FlacBlock(4, testaudio::VorbisBlock(comments), true));
}

// What the MP3 made of a file says, or the id3 chunk of the WAV made of an
// MP3.
RecordingTags CarriedModel(const std::string &kind, const std::string &file) {
  const CarriedTags carried = Carried(kind, file);
  if (kind != "mp3")
    return Id3v2Fields(carried.before);
  const RiffTags back = WavTagsOf(carried);
  return back.id3 ? back.id3->tags : RecordingTags();
}

struct MergeCase {
  const char *name;
  const char *kind;
  std::string file;
  Field field;
  const char *expected; // its values, between "|"
};
void PrintTo(const MergeCase &c, std::ostream *os) {
  *os << c.name;
}

class MergePrecedence : public testing::TestWithParam<MergeCase> {};

TEST_P(MergePrecedence, TakesEachFieldFromTheFirstSourceThatHasIt) {
  const MergeCase &c = GetParam();
  EXPECT_EQ(JoinedValues(CarriedModel(c.kind, c.file).values(c.field)), c.expected);
}

const std::string kTwoLeadingTags =
    Id3v2(3, Frame23("TIT2", Latin1Text("First"))) +
    Id3v2(3, Frame23("TIT2", Latin1Text("Second")) + Frame23("TALB", Latin1Text("Second album")));
const std::string kId3v2AndApe =
    Id3v2(3, Frame23("TPE1", Latin1Text("Id3 artist"))) + kAudio +
    testaudio::Ape({{"Artist", "Ape artist"}, {"Album", "Ape album"}, {"Disc", "1/2"}});
const std::string kApeAndId3v1 = kAudio + testaudio::Ape({{"Album", "Ape album"}}) +
                                 testaudio::Id3v1("V1 title", "", "V1 album", "1999", 7, 255);
const std::string kChunkInfoBext =
    WavWith(Id3Chunk(Id3v2(3, Frame23("TIT2", Latin1Text("Chunk title")) +
                                  Frame23("TYER", Latin1Text("2026")))) +
            Info({{"INAM", "Info title"},
                  {"IART", "Info artist"},
                  {"ICRD", "2026-03-14"},
                  {"ICMT", "Info comment"}}) +
            Bext("Bext description", "Recorder", "2026-03-14", "10:20:30"));
const std::string kAnotherDay = WavWith(Id3Chunk(Id3v2(3, Frame23("TYER", Latin1Text("2025")))) +
                                        Info({{"ICRD", "2026-03-14"}}));
const std::string kBextAlone = WavWith(Bext("", "Recorder", "2024-05-01", "10:20:30"));
const std::string kFlacAndId3 =
    Id3v2(3, Frame23("TIT2", Latin1Text("Id3 title")) + Frame23("TPE1", Latin1Text("Id3 artist"))) +
    FlacWith({"TITLE=Vorbis title", "GENRE=Jazz"});
const std::string kAiffChunkAndText =
    AiffWith(testaudio::AiffChunk("ID3 ", Id3v2(3, Frame23("TIT2", Latin1Text("Id3 title")))) +
             testaudio::AiffChunk("NAME", "Name") + testaudio::AiffChunk("AUTH", "Auth"));

INSTANTIATE_TEST_SUITE_P(
    Sources, MergePrecedence,
    testing::Values(
        MergeCase{"Mp3FirstId3v2TagBeforeALaterOne", "mp3", kTwoLeadingTags + kAudio, Field::Title,
                  "First"},
        MergeCase{"Mp3LaterId3v2TagAddsWhatTheFirstLacks", "mp3", kTwoLeadingTags + kAudio,
                  Field::Album, "Second album"},
        MergeCase{"Mp3Id3v2BeforeApe", "mp3", kId3v2AndApe, Field::Artist, "Id3 artist"},
        MergeCase{"Mp3ApeAddsWhatId3v2Lacks", "mp3", kId3v2AndApe, Field::Album, "Ape album"},
        MergeCase{"Mp3ApeDisc", "mp3", kId3v2AndApe, Field::Disc, "1/2"},
        MergeCase{"Mp3ApeBeforeId3v1", "mp3", kApeAndId3v1, Field::Album, "Ape album"},
        MergeCase{"Mp3Id3v1AddsWhatApeLacks", "mp3", kApeAndId3v1, Field::Track, "7"},
        MergeCase{"Mp3Id3v1Year", "mp3", kApeAndId3v1, Field::Date, "1999"},
        MergeCase{"WavId3ChunkBeforeInfo", "wav", kChunkInfoBext, Field::Title, "Chunk title"},
        MergeCase{"WavInfoAddsWhatTheChunkLacks", "wav", kChunkInfoBext, Field::Artist,
                  "Info artist"},
        MergeCase{"WavInfoBeforeBext", "wav", kChunkInfoBext, Field::Comment, "Info comment"},
        MergeCase{"WavBextAddsItsOriginator", "wav", kChunkInfoBext, Field::EncodedBy, "Recorder"},
        // The chunk's year, INFO's day of that year, bext's time of that day;
        // ID3v2.3 holds the time to the minute.
        MergeCase{"WavADateThatSaysMoreOfTheSameDayIsTaken", "wav", kChunkInfoBext, Field::Date,
                  "2026-03-14T10:20"},
        MergeCase{"WavADateOfAnotherYearIsNot", "wav", kAnotherDay, Field::Date, "2025"},
        MergeCase{"WavBextDateAndTime", "wav", kBextAlone, Field::Date, "2024-05-01T10:20"},
        // Only numbers are a date: other text is kept as it was, whole letters.
        MergeCase{"WavBextDateOfOtherText", "wav",
                  WavWith(Bext("", "", "AB\xc3\xa9\xc3\xa9\xc3\xa9YZ", "10:20:30")), Field::Date,
                  "AB\xc3\xa9\xc3\xa9\xc3\xa9YZ"},
        MergeCase{"FlacCommentsBeforeTheId3TagInFront", "flac", kFlacAndId3, Field::Title,
                  "Vorbis title"},
        MergeCase{"FlacId3TagInFrontAddsWhatTheCommentsLack", "flac", kFlacAndId3, Field::Artist,
                  "Id3 artist"},
        MergeCase{"AiffId3ChunkBeforeTheTextChunks", "aiff", kAiffChunkAndText, Field::Title,
                  "Id3 title"},
        MergeCase{"AiffTextChunksAddWhatTheId3ChunkLacks", "aiff", kAiffChunkAndText, Field::Artist,
                  "Auth"}),
    [](const testing::TestParamInfo<MergeCase> &info) { return info.param.name; });

// What a file's tags are carried as, looked at in one place: the data of
// an ID3v2.3 frame, or for an MP3 the text of an INFO item (an id of "I").
struct CarriedCase {
  const char *name;
  const char *kind;
  std::string file;
  const char *id;
  std::string expected;
};
void PrintTo(const CarriedCase &c, std::ostream *os) {
  *os << c.name;
}

std::string CarriedData(const CarriedCase &c) {
  const CarriedTags carried = Carried(c.kind, c.file);
  if (c.kind != std::string("mp3"))
    return FrameData(carried.before, c.id);
  return c.id[0] == 'I' ? InfoItemText(carried.after, c.id) : FrameData(carried.after, c.id);
}

// Several values of one field, as ID3v2.3 readers read them (one frame,
// "/" between them; comments a line each) and as INFO is written ("; ").
class MergeJoins : public testing::TestWithParam<CarriedCase> {};

TEST_P(MergeJoins, AreTheWaysItsReadersRead) {
  EXPECT_EQ(CarriedData(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, MergeJoins,
    testing::Values(
        CarriedCase{"TwoArtistsOfId3v24InOneTpe1", "wav",
                    WavWith(Id3Chunk(Id3v2(4, kTwoArtists24))), "TPE1", Latin1Text("One/Two")},
        CarriedCase{
            "TwoGenresOfId3v24InOneTcon", "wav",
            WavWith(Id3Chunk(Id3v2(4, Frame24("TCON", Utf8Text(std::string("17\0Jazz", 7)))))),
            "TCON", Latin1Text("Rock/Jazz")},
        CarriedCase{"TwoVorbisArtists", "flac", FlacWith({"ARTIST=One", "ARTIST=Two"}), "TPE1",
                    Latin1Text("One/Two")},
        CarriedCase{"TwoVorbisCommentsALineEach", "flac", FlacWith({"COMMENT=One", "COMMENT=Two"}),
                    "COMM", std::string("\0XXX\0One\nTwo", 12)},
        CarriedCase{
            "TwoValuesOfATxxxFrame", "wav",
            WavWith(Id3Chunk(Id3v2(4, Frame24("TXXX", Utf8Text(std::string("X\0One\0Two", 9)))))),
            "TXXX", std::string("\0X\0One/Two", 10)},
        CarriedCase{"TwoApeValuesInOneTpe1", "mp3",
                    kAudio + testaudio::Ape({{"Artist", std::string("One\0Two", 7)}}), "TPE1",
                    Latin1Text("One/Two")},
        CarriedCase{"TwoArtistsOfId3v24InInfo", "mp3", Id3v2(4, kTwoArtists24) + kAudio, "IART",
                    "One; Two"},
        CarriedCase{"TwoApeValuesInInfo", "mp3",
                    kAudio + testaudio::Ape({{"Artist", std::string("One\0Two", 7)}}), "IART",
                    "One; Two"},
        CarriedCase{"AGenreAfterItsNumberInInfo", "mp3",
                    Id3v2(3, Frame23("TCON", Latin1Text("(17) Rock"))) + kAudio, "IGNR", "Rock"},
        CarriedCase{"TwoGenreNumbersInInfo", "mp3",
                    Id3v2(3, Frame23("TCON", Latin1Text("(17)(8)"))) + kAudio, "IGNR",
                    "Rock; Jazz"},
        // A second genre that begins with a bracket is as it is; a first one
        // only where it would read as a number.
        CarriedCase{"ASecondGenreOfABracketAsItIs", "wav",
                    WavWith(Id3Chunk(
                        Id3v2(4, Frame24("TCON", Utf8Text(std::string("Rock\0(c) Studio", 15)))))),
                    "TCON", Latin1Text("Rock/(c) Studio")},
        CarriedCase{"AFirstGenreOfABracketAsItIs", "wav",
                    WavWith(Id3Chunk(
                        Id3v2(4, Frame24("TCON", Utf8Text(std::string("(c) Studio\0Rock", 15)))))),
                    "TCON", Latin1Text("(c) Studio/Rock")},
        CarriedCase{"AFirstGenreThatReadsAsANumberAfterABracket", "wav",
                    WavWith(Id3Chunk(Id3v2(4, Frame24("TCON", Utf8Text("((17) live"))))), "TCON",
                    Latin1Text("((17) live")},
        // INFO's "(((c)" is the name "((c)", which ID3v2.3 also writes after
        // a third bracket, or it would read back as "(c)".
        CarriedCase{"AFirstGenreOfTwoBracketsAfterAThird", "wav",
                    WavWith(Info({{"IGNR", "(((c) Studio"}})), "TCON", Latin1Text("(((c) Studio")},
        // INFO's numbered genre is its name, once.
        CarriedCase{"AnInfoGenreNumberAsItsName", "wav", WavWith(Info({{"IGNR", "(17)"}})), "TCON",
                    Latin1Text("Rock")},
        CarriedCase{"AVorbisGenreNumberAsItsName", "flac", FlacWith({"GENRE=(8)"}), "TCON",
                    Latin1Text("Jazz")}),
    [](const testing::TestParamInfo<CarriedCase> &info) { return info.param.name; });

// An ID3v2.3 tag is carried whole, every frame as it is, only where no
// later source adds to it; any other is written anew as ID3v2.3.
struct WholeCase {
  const char *name;
  const char *kind;
  std::string tag;   // the first tag
  std::string other; // what the file has besides: chunks, or the tags at an MP3's end
  bool whole;
};
void PrintTo(const WholeCase &c, std::ostream *os) {
  *os << c.name;
}

class WholeTags : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeTags, AreOnlyId3v23TagsToWhichNothingIsAdded) {
  const WholeCase &c = GetParam();
  const bool mp3 = c.kind == std::string("mp3");
  // An AAC's tags lie where an MP3's do.
  const bool asAnMp3s = mp3 || c.kind == std::string("aac");
  const CarriedTags carried =
      Carried(c.kind, asAnMp3s ? c.tag + kAudio + c.other : WavWith(Id3Chunk(c.tag) + c.other));
  const std::string made = mp3 ? WavTagsOf(carried).id3->bytes : carried.before;
  EXPECT_EQ(made == c.tag, c.whole);
  EXPECT_EQ(made.substr(0, 4), "ID3\x03");
  EXPECT_EQ(Id3v2Fields(made)[Field::Title], "Title");
}

const std::string kTitle23 = Id3v2(3, Frame23("TIT2", Latin1Text("Title")));
INSTANTIATE_TEST_SUITE_P(
    Tags, WholeTags,
    testing::Values(
        WholeCase{"WavAnId3v23ChunkAlone", "wav", kTitle23, "", true},
        WholeCase{"WavInfoOfTheSameField", "wav", kTitle23, Info({{"INAM", "Other"}}), true},
        WholeCase{"WavInfoThatAddsAField", "wav", kTitle23, Info({{"IART", "Artist"}}), false},
        WholeCase{"WavBextThatAddsAField", "wav", kTitle23, Bext("Said", "", "", ""), false},
        WholeCase{"WavAnId3v24ChunkAlone", "wav", Id3v2(4, Frame24("TIT2", Utf8Text("Title"))), "",
                  false},
        WholeCase{"WavAnId3v22ChunkAlone", "wav",
                  Id3v2(2, "TT2" + std::string("\x00\x00\x06", 3) + Latin1Text("Title")), "",
                  false},
        WholeCase{"Mp3AnId3v23TagAlone", "mp3", kTitle23, "", true},
        WholeCase{"Mp3AnId3v1OfTheSameField", "mp3", kTitle23,
                  testaudio::Id3v1("Title", "", "", "", 0, 255), true},
        WholeCase{"Mp3ApeThatAddsAField", "mp3", kTitle23, testaudio::Ape({{"Artist", "A"}}),
                  false},
        WholeCase{"Mp3AnId3v1ThatAddsAField", "mp3", kTitle23,
                  testaudio::Id3v1("Title", "", "Album", "", 0, 255), false},
        WholeCase{"Mp3AnId3v24TagAlone", "mp3", Id3v2(4, Frame24("TIT2", Utf8Text("Title"))), "",
                  false},
        WholeCase{"AacAnId3v23TagAlone", "aac", kTitle23, "", true},
        WholeCase{"AacAnId3v1ThatAddsAField", "aac", kTitle23,
                  testaudio::Id3v1("Title", "", "Album", "", 0, 255), false},
        WholeCase{"AacAnId3v24TagAlone", "aac", Id3v2(4, Frame24("TIT2", Utf8Text("Title"))), "",
                  false}),
    [](const testing::TestParamInfo<WholeCase> &info) { return info.param.name; });

// mutagen's ID3v2.3 tag in front of ffmpeg's ADTS frames, its cover among
// its frames, is the MP3's tag byte for byte.
TEST(AacTags, AreTheMp3sTagAsMutagenWroteThem) {
  const std::string aac = testaudio::Fixture("id3v2.aac");
  const CarriedTags carried = Carried("aac", aac);
  ASSERT_EQ(carried.before.size(), 177u);
  EXPECT_EQ(carried.before, aac.substr(0, 177));
  EXPECT_EQ(carried.after, "");
  EXPECT_EQ(Id3v2Fields(carried.before)[Field::Title], "On the Air");
}

// Fields that none of the program's own stands for keep their names; names
// that stand for a field are that field.
class NamedFields : public testing::TestWithParam<CarriedCase> {};

TEST_P(NamedFields, AreKeptByTheirNames) {
  EXPECT_EQ(CarriedData(GetParam()), GetParam().expected);
}

const std::string kFfmpegComment =
    Id3v2(4, Frame24("TXXX", Latin1Text(std::string("comment\0Said", 12))));
INSTANTIATE_TEST_SUITE_P(
    Names, NamedFields,
    testing::Values(
        CarriedCase{"ReplayGainAsTheTxxxFramePlayersRead", "flac",
                    FlacWith({"REPLAYGAIN_TRACK_GAIN=-6.50 dB"}), "TXXX",
                    std::string("\0REPLAYGAIN_TRACK_GAIN\0-6.50 dB", 31)},
        CarriedCase{"AVorbisCommentOfNoField", "flac", FlacWith({"MOOD=calm"}), "TXXX",
                    std::string("\0MOOD\0calm", 10)},
        CarriedCase{"ADescriptionBesideAComment", "flac",
                    FlacWith({"COMMENT=Said", "DESCRIPTION=Told"}), "TXXX",
                    std::string("\0DESCRIPTION\0Told", 17)},
        CarriedCase{"AnAlbumArtist", "flac", FlacWith({"ALBUMARTIST=Various"}), "TPE2",
                    Latin1Text("Various")},
        CarriedCase{"ADiscOfItsTotal", "flac", FlacWith({"DISCNUMBER=1", "DISCTOTAL=2"}), "TPOS",
                    Latin1Text("1/2")},
        CarriedCase{"FfmpegsTxxxCommentAsTheComment", "wav", WavWith(Id3Chunk(kFfmpegComment)),
                    "COMM", std::string("\0XXX\0Said", 9)},
        CarriedCase{"FfmpegsTxxxCommentInInfo", "mp3", kFfmpegComment + kAudio, "ICMT", "Said"},
        CarriedCase{
            "FfmpegsTxxxLyricsAsLyrics", "wav",
            WavWith(Id3Chunk(Id3v2(4, Frame24("TXXX", Latin1Text(std::string("USLT\0la", 7)))))),
            "USLT", std::string("\0XXX\0la", 7)},
        // eyeD3's release date, where there is no other.
        CarriedCase{"TheReleaseDateAsInfosDate", "mp3",
                    Id3v2(4, Frame24("TDRL", Latin1Text("2024-05-01"))) + kAudio, "ICRD",
                    "2024-05-01"},
        CarriedCase{"AnInfoItemOfNoField", "wav", WavWith(Info({{"IKEY", "rain"}})), "TXXX",
                    std::string("\0IKEY\0rain", 10)},
        CarriedCase{"AnInfoItemOfNoFieldBackInInfo", "mp3",
                    Id3v2(3, Frame23("TXXX", Latin1Text(std::string("IKEY\0rain", 9)))) + kAudio,
                    "IKEY", "rain"},
        // A field's own INFO id, from a tool that carried INFO into TXXX
        // frames by their ids: that field, where no tag gave it.
        CarriedCase{"ATxxxOfAFieldsInfoIdWhereNoTagGaveTheField", "mp3",
                    Id3v2(3, Frame23("TXXX", Latin1Text(std::string("IGNR\0Jazz", 9)))) + kAudio,
                    "IGNR", "Jazz"},
        CarriedCase{"ATxxxOfAFieldsInfoIdBesideTheField", "mp3",
                    Id3v2(3, Frame23("TCON", Latin1Text("Rock")) +
                                 Frame23("TXXX", Latin1Text(std::string("IGNR\0Jazz", 9)))) +
                        kAudio,
                    "IGNR", "Rock"},
        CarriedCase{"TheBextOriginatorsReference", "wav", WavWith(Bext("", "", "", "", "REF")),
                    "TXXX", std::string("\0originator_reference\0REF", 25)},
        CarriedCase{"AnApeItemOfNoField", "mp3", kAudio + testaudio::Ape({{"Mood", "calm"}}),
                    "TXXX", std::string("\0Mood\0calm", 10)},
        // A name in an older writer's Latin-1 is that text, not an empty one.
        CarriedCase{"AVorbisNameInLatin1", "flac", FlacWith({"HUMEUR\xC9=calme"}), "TXXX",
                    std::string("\0HUMEUR\xC9\0calme", 14)},
        // A NUL in a name would end the frame's description there, and the
        // rest would read as another field: "TRACK", with "TAL" and "06".
        CarriedCase{"AVorbisNameWithANulIsLeftOut", "flac",
                    FlacWith({"TITLE=T", std::string("TRACK\0TAL=06", 12)}), "TXXX", ""}),
    [](const testing::TestParamInfo<CarriedCase> &info) { return info.param.name; });

// ---- The tags in the result, and its check.

// A file of the program's own, in memory.
class InMemory : public FileInPlace {
public:
  explicit InMemory(std::string bytes) : bytes_(std::move(bytes)) {}
  unsigned long long Size() const override { return bytes_.size(); }
  std::optional<unsigned long long> LastWrite() const override { return std::nullopt; }
  bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
              std::string &) override {
    got = offset >= bytes_.size() ? 0 : std::min<std::size_t>(count, bytes_.size() - offset);
    bytes_.copy(out, got, offset);
    return true;
  }
  bool WriteAt(unsigned long long offset, const char *bytes, std::size_t count,
               std::string &) override {
    if (offset + count > bytes_.size())
      bytes_.resize(offset + count);
    bytes_.replace(offset, count, bytes, count);
    return true;
  }
  std::string bytes_;
};

TEST(PutTags, AnMp3WithItsTagInFrontIsStillWholeAndAsLongAsItsOriginal) {
  const std::string wav = WavWith(Info({{"INAM", "Title"}}));
  const CarriedTags tags = Carried("wav", wav);
  InMemory result(testaudio::Mp3(30, 30));
  std::string failure;
  ASSERT_TRUE(PutTags(result, tags, failure)) << failure;
  EXPECT_TRUE(result.bytes_ == tags.before + testaudio::Mp3(30, 30));

  ByteSource original = ByteSource::OfText(wav), converted = ByteSource::OfText(result.bytes_);
  EXPECT_EQ(CheckConvertedAudio("wav", ReadOriginalLength("wav", original), converted).verdict,
            AudioVerdict::Whole);
}

// Only ID3v2.4 has a footer: in 2.2 and 2.3 the flag bit that announces it
// means nothing, and a tag that has it set ends where its size says.
TEST(PutTags, AnEarlierVersionsTagWithTheFooterBitSetIsCarriedAndTheMp3IsWhole) {
  const std::string tags[] = {
      Id3v2(3, Frame23("TIT2", Latin1Text("Title")), 0x10),
      Id3v2(2, "TT2" + std::string("\x00\x00\x06", 3) + Latin1Text("Title"), 0x10)};
  for (const std::string &tag : tags) {
    const std::string wav = WavWith(Chunk("id3 ", tag));
    const CarriedTags carried = Carried("wav", wav);
    if (tag[3] == 3) {
      ASSERT_TRUE(carried.before == tag) << "version 3";
    } else { // an ID3v2.2 tag is written as ID3v2.3
      ASSERT_EQ(carried.before.substr(0, 4), "ID3\x03");
      ASSERT_EQ(Id3v2Fields(carried.before)[Field::Title], "Title");
    }
    InMemory result(testaudio::Mp3(30, 30));
    std::string failure;
    ASSERT_TRUE(PutTags(result, carried, failure)) << failure;

    ByteSource original = ByteSource::OfText(wav), converted = ByteSource::OfText(result.bytes_);
    const AudioCheck check =
        CheckConvertedAudio("wav", ReadOriginalLength("wav", original), converted);
    EXPECT_EQ(check.verdict, AudioVerdict::Whole)
        << "version " << int(tag[3]) << ": " << check.reason;
  }
}

TEST(PutTags, AWavWithItsChunksAfterAnOddDataChunkIsPaddedAndSized) {
  std::string odd = testaudio::Wav(1.0) + std::string(1, '\0');
  odd.replace(40, 4, Le32(16001)); // 8000 samples and one byte more
  odd.replace(4, 4, Le32(odd.size() - 8));
  const CarriedTags tags =
      Carried("mp3", Id3v2(3, Frame23("TIT2", Latin1Text("T"))) + testaudio::Mp3(30, 30));
  InMemory result(odd);
  std::string failure;
  ASSERT_TRUE(PutTags(result, tags, failure)) << failure;
  EXPECT_EQ(result.bytes_.size(), odd.size() + 1 + tags.after.size());
  EXPECT_EQ(result.bytes_.substr(4, 4), Le32(result.bytes_.size() - 8));
  ByteSource wav = ByteSource::OfText(result.bytes_);
  EXPECT_TRUE(ReadWavFacts(wav).sizesAgree);
  ByteSource again = ByteSource::OfText(result.bytes_);
  EXPECT_EQ(ReadRiffTags(again).info[Field::Title], "T");
}

TEST(PutTags, AWavWhoseSizeIsNotItsFilesIsLeftForTheCheck) {
  std::string wav = testaudio::Wav(1.0);
  wav.replace(4, 4, Le32(10));
  const CarriedTags tags =
      Carried("mp3", Id3v2(3, Frame23("TIT2", Latin1Text("T"))) + testaudio::Mp3(30, 30));
  InMemory result(wav);
  std::string failure;
  EXPECT_TRUE(PutTags(result, tags, failure));
  EXPECT_TRUE(result.bytes_ == wav);
}

// mutagen's APEv2 tag, with its header, on a WavPack: its text items, two
// values in one, and its binary cover, byte for byte, as the MP3's tag.
TEST(ApeTagsCarried, OfAWavPackTaggedByMutagenWithItsCover) {
  const std::string wv = testaudio::Fixture("wv-tagged.wv");
  ByteSource file = ByteSource::OfText(wv);
  const CarriedTags carried = TagsOfApeOrWavPack(file);
  ByteSource id3 = ByteSource::OfText(carried.before);
  const std::optional<Id3v2Tag> tag = ReadId3v2At(id3, 0);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->version, 3);
  EXPECT_EQ(tag->tags[Field::Title], "Packed");
  EXPECT_EQ(tag->tags[Field::Artist], "One/Two"); // as ID3v2.3 joins two values
  EXPECT_EQ(tag->tags[Field::Album], "Lossless album");
  EXPECT_EQ(tag->tags[Field::Track], "3/9");
  ASSERT_EQ(tag->tags.pictures.size(), 1u);
  EXPECT_EQ(tag->tags.pictures[0].type, 3u);
  EXPECT_EQ(tag->tags.pictures[0].mime, "image/png");
  const std::string &png = tag->tags.pictures[0].data;
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(png.substr(png.size() - 8), "IEND\xAE\x42\x60\x82");
  EXPECT_NE(wv.find("cover.png" + std::string(1, '\0') + png), std::string::npos);
}

// A Monkey's Audio file's: the APEv2 tag first, then ID3v1, then an ID3v2
// tag in front of it.
TEST(ApeTagsCarried, OfAMonkeysAudioFileComeBeforeAnId3v2TagInFront) {
  const std::string front = testaudio::Id3v2(3, std::string("TIT2\0\0\0\x06\0\0\0Front", 16) +
                                                    std::string("TCOM\0\0\0\x06\0\0\0Maker", 16));
  ByteSource file = ByteSource::OfText(front + testaudio::MonkeysAudio{}.Bytes() +
                                       testaudio::Ape({{"Title", "Ape title"}}) +
                                       testaudio::Id3v1("V1 title", "", "", "1999", 7, 255));
  const CarriedTags carried = TagsOfApeOrWavPack(file);
  ByteSource id3 = ByteSource::OfText(carried.before);
  const std::optional<Id3v2Tag> tag = ReadId3v2At(id3, 0);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->tags[Field::Title], "Ape title");
  EXPECT_EQ(tag->tags[Field::Date], "1999");
  EXPECT_EQ(tag->tags[Field::Composer], "Maker");
}

} // namespace
