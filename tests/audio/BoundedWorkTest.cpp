// The readers of bytes from outside do bounded work whatever a file holds: a
// file of 4 GiB is made up here as it is read, and each reader is held to how
// much of it it reads, which is what its walk costs.
#include "AsfBytes.h"
#include "OggBytes.h"
#include "TestAudio.h"
#include "audio/AdtsHeader.h"
#include "audio/ApeHeader.h"
#include "audio/AsfHeader.h"
#include "audio/AudioHeaders.h"
#include "audio/ByteOrder.h"
#include "audio/FlacHeader.h"
#include "audio/Id3Places.h"
#include "audio/Mp4Header.h"
#include "audio/OggHeader.h"
#include "audio/WavPackHeader.h"
#include "kinds/SourceKinds.h"
#include "tags/AsfTags.h"
#include "tags/CarriedTags.h"
#include "tags/Mp3Tags.h"
#include "tags/OggTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

using testing::HasSubstr;

const std::uint64_t kFourGiB = std::uint64_t{4} << 30;
// Far less than the file: what a bounded walk and a few windows read.
const std::uint64_t kMostRead = std::uint64_t{4} << 20;

// A file of `start`, then `repeated` over and over to `size` bytes, none of
// it held: each read makes up the bytes it asks for, and is counted.
class MadeUpFile {
public:
  MadeUpFile(std::string start, std::string repeated, std::uint64_t size = kFourGiB)
      : start_(std::move(start)), repeated_(std::move(repeated)), size_(size) {}

  ByteSource Source() {
    return ByteSource(size_, [this](std::uint64_t offset, char *out, std::size_t count,
                                    std::size_t &got, std::string &) {
      got = offset >= size_
                ? 0
                : static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
      for (std::size_t i = 0; i < got; ++i)
        out[i] = ByteAt(offset + i);
      bytesRead_ += got;
      return true;
    });
  }
  std::uint64_t bytesRead() const { return bytesRead_; }

private:
  char ByteAt(std::uint64_t offset) const {
    if (offset < start_.size())
      return start_[static_cast<std::size_t>(offset)];
    return repeated_[static_cast<std::size_t>((offset - start_.size()) % repeated_.size())];
  }

  std::string start_, repeated_;
  std::uint64_t size_;
  std::uint64_t bytesRead_ = 0;
};

// ---- An MP3 whose frames stop: what follows is looked through for the
// stream's resuming, up to a mebibyte of it, and no further.

struct NotAudioCase {
  const char *name;
  std::string repeated;
};
void PrintTo(const NotAudioCase &c, std::ostream *os) {
  *os << c.name;
}

class AfterAFrame : public testing::TestWithParam<NotAudioCase> {};

// Two frames, then the repeated bytes to 4 GiB: the walk stops within its
// bounds, and two frames are not the stream's length.
template <typename Facts>
void ExpectTwoFramesAndNoLength(const std::string &frames, const std::string &repeated,
                                Facts (*read)(ByteSource &), const std::string &words) {
  MadeUpFile made(frames, repeated);
  ByteSource file = made.Source();
  const Facts facts = read(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_TRUE(facts.found);
  EXPECT_FALSE(facts.complete);
  EXPECT_EQ(facts.frames, 2u);
  EXPECT_FALSE(facts.seconds);
  EXPECT_THAT(facts.problem, HasSubstr("are not " + words + " frames"));
}

TEST_P(AfterAFrame, GibibytesThatAreNotAudioAreNotWalkedToTheEnd) {
  ExpectTwoFramesAndNoLength(testaudio::Mp3(2), GetParam().repeated, ReadMp3Facts, "MPEG");
}

// An AAC's ADTS frames are walked as an MP3's are, within the same bounds.
TEST_P(AfterAFrame, GibibytesThatAreNotAdtsFramesAreNotWalkedToTheEnd) {
  ExpectTwoFramesAndNoLength(testaudio::Adts(2), GetParam().repeated, ReadAdtsFacts, "ADTS");
  MadeUpFile made(testaudio::Adts(2), GetParam().repeated);
  ByteSource file = made.Source();
  EXPECT_THAT(ReadOriginalLength("aac", file).refused, HasSubstr("It is damaged or incomplete."));
}

INSTANTIATE_TEST_SUITE_P(
    Files, AfterAFrame,
    testing::Values(NotAudioCase{"Zeros", std::string(1, '\0')}, NotAudioCase{"Text", "not audio "},
                    // A header of the stream's own kind every four bytes, of a
                    // frame one byte longer than that: nothing resumes.
                    NotAudioCase{"HeadersThatNeverResume", "\x44\xFF\xFB\x7A"},
                    // An ADTS header every nine bytes, of a frame of ten.
                    NotAudioCase{"AdtsHeadersThatNeverResume",
                                 std::string("\x44\xFF\xF1\x50\x80\x01\x5F\xFC\x00", 9)}),
    [](const testing::TestParamInfo<NotAudioCase> &info) { return info.param.name; });

TEST(AfterAFrame, AnInfoFramesCountIsTheLengthAllTheSame) {
  MadeUpFile made(testaudio::Mp3(2, 100), std::string(1, '\0'));
  ByteSource file = made.Source();
  const Mp3Facts mp3 = ReadMp3Facts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  ASSERT_TRUE(mp3.taggedFrames);
  EXPECT_EQ(*mp3.taggedFrames, 100u);
  ASSERT_TRUE(mp3.seconds);
  EXPECT_DOUBLE_EQ(*mp3.seconds, 100 * 1152.0 / 32000);
}

TEST(AfterAFrame, LessThanAMebibyteThatIsNotAudioIsWalkedPastAndMoreIsNot) {
  const std::string frames = testaudio::Mp3(5);
  const std::string within = frames + std::string(1000000, '\0') + frames;
  ByteSource file = ByteSource::OfText(within);
  const Mp3Facts walkedPast = ReadMp3Facts(file);
  EXPECT_EQ(walkedPast.frames, 10u);
  EXPECT_TRUE(walkedPast.seconds);
  EXPECT_FALSE(walkedPast.complete);

  const std::string beyond = frames + std::string(1100000, '\0') + frames;
  file = ByteSource::OfText(beyond);
  const Mp3Facts stopped = ReadMp3Facts(file);
  EXPECT_EQ(stopped.frames, 5u);
  EXPECT_FALSE(stopped.seconds);
}

// ---- ID3v2 tags one after another: the first sixteen are passed over and
// read, and no more.

TEST(LeadingTags, SixteenArePassedOverAndASeventeenthIsNot) {
  const std::string empty = testaudio::Id3v2(3, "");
  std::string tags;
  for (int i = 0; i < kMostLeadingId3v2Tags; ++i)
    tags += empty;
  ByteSource sixteen = ByteSource::OfText(tags + testaudio::Mp3(10, 10));
  const Mp3Facts passed = ReadMp3Facts(sixteen);
  EXPECT_TRUE(passed.complete) << passed.problem;
  EXPECT_EQ(passed.firstFrameOffset, tags.size());

  ByteSource seventeen = ByteSource::OfText(tags + empty + testaudio::Mp3(10, 10));
  const Mp3Facts notPassed = ReadMp3Facts(seventeen);
  EXPECT_FALSE(notPassed.complete);
  EXPECT_THAT(notPassed.problem, HasSubstr("does not start at its first byte"));
}

TEST(LeadingTags, GibibytesOfEmptyTagsAreNotWalked) {
  const std::string empty = testaudio::Id3v2(3, "");
  const std::vector<std::pair<const char *, std::function<void(ByteSource &)>>> readers = {
      {"ReadMp3Facts", [](ByteSource &file) { EXPECT_FALSE(ReadMp3Facts(file).found); }},
      {"ReadMp3Tags", [](ByteSource &file) { EXPECT_TRUE(ReadMp3Tags(file).first); }},
      {"ReadFlacFacts", [](ByteSource &file) { EXPECT_FALSE(ReadFlacFacts(file).found); }},
      {"TagsToCarry mp3", [](ByteSource &file) { TagsToCarry("mp3", file); }},
      {"TagsToCarry flac", [](ByteSource &file) { TagsToCarry("flac", file); }},
      {"ReadAdtsFacts", [](ByteSource &file) { EXPECT_FALSE(ReadAdtsFacts(file).found); }},
      {"TagsToCarry aac", [](ByteSource &file) { TagsToCarry("aac", file); }}};
  for (const auto &[name, read] : readers) {
    MadeUpFile made("", empty);
    ByteSource file = made.Source();
    read(file);
    EXPECT_LT(made.bytesRead(), kMostRead) << name;
  }
}

// ---- MP4 boxes: a sample table that claims more entries than its box
// holds is refused before any of it is read; and gibibytes of small boxes
// are walked only as far as the walk's count of boxes allows.

std::string Mp4Box(const std::string &type, const std::string &body) {
  std::string box;
  PutBe32(box, static_cast<std::uint32_t>(8 + body.size()));
  return box + type + body;
}
std::string Be32Of(std::uint32_t n) {
  std::string out;
  PutBe32(out, n);
  return out;
}

// A box of a 64-bit size around `body`, whose last `more` bytes follow it.
std::string LargeMp4Box(const std::string &type, const std::string &body, std::uint64_t more) {
  const std::uint64_t size = 16 + body.size() + more;
  std::string box = Be32Of(1) + type + Be32Of(static_cast<std::uint32_t>(size >> 32)) +
                    Be32Of(static_cast<std::uint32_t>(size));
  return box + body;
}

TEST(Mp4Boxes, ATableThatClaimsMoreThanItsBoxIsNotRead) {
  // One audio track whose stsz, the last box of the file's 4 GiB, claims
  // 2^30 sizes: four times more than its box and the file hold.
  const std::uint64_t stszSize = kFourGiB - 512;
  const std::string stsz = Be32Of(static_cast<std::uint32_t>(stszSize)) + "stsz" + Be32Of(0) +
                           Be32Of(0) + Be32Of(0x40000000);
  const std::uint64_t more = stszSize - stsz.size();
  const std::string hdlr = Mp4Box("hdlr", Be32Of(0) + Be32Of(0) + "soun" + std::string(12, '\0'));
  const std::string tables =
      Mp4Box("stsc", Be32Of(0) + Be32Of(0)) + Mp4Box("stco", Be32Of(0) + Be32Of(0)) + stsz;
  const std::string stbl = LargeMp4Box("stbl", tables, more);
  const std::string mdia = LargeMp4Box("mdia", hdlr + LargeMp4Box("minf", stbl, more), more);
  const std::string moov = LargeMp4Box("moov", LargeMp4Box("trak", mdia, more), more);
  MadeUpFile made(Mp4Box("ftyp", "M4A ") + moov, std::string(1, '\0'));
  ByteSource file = made.Source();
  const Mp4Facts mp4 = ReadMp4Facts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_TRUE(mp4.audioTrack) << mp4.problem;
  EXPECT_FALSE(mp4.complete);
  EXPECT_THAT(mp4.problem, HasSubstr("stsz box claims 1073741824 entries"));
}

TEST(Mp4Boxes, GibibytesOfEmptyBoxesAreNotAllWalked) {
  MadeUpFile made(Mp4Box("ftyp", "M4A "), Mp4Box("free", ""));
  ByteSource file = made.Source();
  const Mp4Facts mp4 = ReadMp4Facts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_FALSE(mp4.found);
  EXPECT_THAT(mp4.problem, HasSubstr("more than 100000 boxes"));
}

// ---- Ogg: the last page is looked for back from the end in windows, and a
// stream's packets are walked page after page, each only so far.

// Gibibytes of what begins as pages but is none (of a wrong CRC) after a
// stream's first pages: neither walk reads more than a few mebibytes.
TEST(OggPages, GibibytesOfFalsePagesAreNotWalked) {
  using namespace oggbytes;
  std::string falsePage = Page(0, 4800, 9, 2, {std::string(200, 'x')});
  falsePage[40] ^= 1;
  MadeUpFile made(Page(kBegins, 0, 9, 0, {VorbisHead(2, 44100)}) +
                      Page(0, 0, 9, 1, {"\x03vorbis", "\x05vorbis"}),
                  falsePage);
  ByteSource file = made.Source();
  const OggFacts ogg = ReadOggFacts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_EQ(ogg.codec, OggCodec::Vorbis);
  EXPECT_FALSE(ogg.complete);
  EXPECT_EQ(ogg.problem, "The last page of its stream could not be found.");
}

// Gibibytes of whole pages that go on with one packet: the tags' walk ends
// after its bytes, and the header's reads back from the end only.
TEST(OggPages, APacketOfGibibytesIsNotWalkedToItsEnd) {
  using namespace oggbytes;
  MadeUpFile made(Page(kBegins, 0, 9, 0, {OpusHead(2, 312)}),
                  Page(kContinued, kNoGranule, 9, 1, {std::string(255 * 255, 'x')}, true));
  ByteSource file = made.Source();
  EXPECT_TRUE(ReadOggTags(file).empty());
  EXPECT_LT(made.bytesRead(), kMostOggWalkBytes + kMostRead);
  MadeUpFile again(Page(kBegins, 0, 9, 0, {OpusHead(2, 312)}),
                   Page(kContinued, kNoGranule, 9, 1, {std::string(255 * 255, 'x')}, true));
  ByteSource header = again.Source();
  const OggFacts ogg = ReadOggFacts(header);
  EXPECT_LT(again.bytesRead(), kMostRead);
  EXPECT_FALSE(ogg.samples);
}

// ---- ASF objects: a header of 4 GiB of empty objects is walked only as far
// as the walk's count of objects allows, by the audio's reader and the
// tags'; and a Data Object that claims more than the file is not read.

TEST(AsfObjects, GibibytesOfEmptyObjectsInTheHeaderAreNotAllWalked) {
  const std::string header = asfbytes::GuidBytes(kAsfHeaderObject) + asfbytes::Le(kFourGiB, 8) +
                             asfbytes::Le(0, 4) + "\x01\x02";
  const std::string empty = asfbytes::Object(kAsfExtendedContentDescription, "");
  MadeUpFile made(header, empty);
  ByteSource file = made.Source();
  const AsfFacts asf = ReadAsfFacts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_FALSE(asf.complete);
  EXPECT_THAT(asf.problem, HasSubstr("more than 10000 objects"));
  MadeUpFile again(header, empty);
  ByteSource tagged = again.Source();
  EXPECT_TRUE(ReadAsfTags(tagged).empty());
  EXPECT_LT(again.bytesRead(), kMostRead);
}

TEST(AsfObjects, ADataObjectAndAPictureThatClaimMoreThanTheFileAreNotRead) {
  // A picture of 4 GiB in the Metadata Library; then a Data Object of 2^40
  // bytes.
  asfbytes::File small;
  const std::string name = asfbytes::Utf16("WM/Picture");
  const std::string picture = asfbytes::Le(1, 2) + asfbytes::Le(0, 4) +
                              asfbytes::Le(name.size(), 2) + asfbytes::Le(1, 2) +
                              asfbytes::Le(0xFFFFFFF0, 4) + name;
  small.after += asfbytes::HeaderExtension(asfbytes::Object(kAsfMetadataLibrary, picture));
  std::string bytes = small.Bytes();
  const std::size_t data = bytes.find(asfbytes::GuidBytes(kAsfDataObject));
  bytes = bytes.substr(0, data) + asfbytes::GuidBytes(kAsfDataObject) +
          asfbytes::Le(std::uint64_t{1} << 40, 8);
  MadeUpFile made(bytes, std::string(1, '\0'));
  ByteSource file = made.Source();
  const AsfFacts asf = ReadAsfFacts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_FALSE(asf.complete);
  EXPECT_THAT(asf.problem, HasSubstr("Its audio data claims 1099511627776 bytes"));
  MadeUpFile again(bytes, std::string(1, '\0'));
  ByteSource tagged = again.Source();
  EXPECT_TRUE(ReadAsfTags(tagged).pictures.empty());
  EXPECT_LT(again.bytesRead(), kMostRead);
}

// ---- Monkey's Audio: a seek table of a billion frames, in a file of 4 GiB,
// of which no more than kMostApeFrames and the last are looked at.
TEST(MonkeysAudio, ASeekTableOfABillionFramesIsNotAllRead) {
  const std::uint32_t frames = 0x3FFFFF00u;
  testaudio::MonkeysAudio ape;
  std::string header = ape.Bytes().substr(0, 52 + 24); // its descriptor and header
  header.replace(16, 12,
                 testaudio::Le32(std::uint64_t{frames} * 4) + testaudio::Le32(0) +
                     testaudio::Le32(0)); // its seek table; no WAV header, no audio counted
  header.replace(52 + 12, 4, testaudio::Le32(frames));
  // Every frame at the same place, after the table and within the file.
  MadeUpFile made(header, testaudio::Le32(0xFFFFFFF0u));
  ByteSource file = made.Source();
  const ApeFacts facts = ReadApeFacts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_TRUE(facts.found);
  EXPECT_TRUE(facts.complete) << facts.problem;
}

// ---- WavPack: four gibibytes of the smallest blocks are walked only to
// kMostWavPackBlocks.
TEST(WavPack, GibibytesOfSmallBlocksAreNotAllWalked) {
  const std::string block = "wvpk" + testaudio::Le32(24) + std::string("\x10\x04\0\0", 4) +
                            testaudio::Le32(0xFFFFFFFFu) + testaudio::Le32(0) + testaudio::Le32(0) +
                            testaudio::Le32(0) + testaudio::Le32(0);
  MadeUpFile made(block, block);
  ByteSource file = made.Source();
  const WavPackFacts wv = ReadWavPackFacts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_TRUE(wv.found);
  EXPECT_FALSE(wv.complete);
  EXPECT_THAT(wv.problem, HasSubstr("more than 100000 blocks"));
}

} // namespace
