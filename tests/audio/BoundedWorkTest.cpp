// The readers of bytes from outside do bounded work whatever a file holds: a
// file of 4 GiB is made up here as it is read, and each reader is held to how
// much of it it reads, which is what its walk costs.
#include "TestAudio.h"
#include "audio/ApeHeader.h"
#include "audio/AudioHeaders.h"
#include "audio/ByteOrder.h"
#include "audio/FlacHeader.h"
#include "audio/Id3Places.h"
#include "audio/Mp4Header.h"
#include "audio/WavPackHeader.h"
#include "kinds/SourceKinds.h"
#include "tags/CarriedTags.h"
#include "tags/Mp3Tags.h"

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

TEST_P(AfterAFrame, GibibytesThatAreNotAudioAreNotWalkedToTheEnd) {
  MadeUpFile made(testaudio::Mp3(2), GetParam().repeated);
  ByteSource file = made.Source();
  const Mp3Facts mp3 = ReadMp3Facts(file);
  EXPECT_LT(made.bytesRead(), kMostRead);
  EXPECT_TRUE(mp3.found);
  EXPECT_FALSE(mp3.complete);
  EXPECT_EQ(mp3.frames, 2u);
  // Two frames are not the stream's length: the walk did not see its end.
  EXPECT_FALSE(mp3.seconds);
  EXPECT_THAT(mp3.problem, HasSubstr("are not MPEG frames"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, AfterAFrame,
    testing::Values(NotAudioCase{"Zeros", std::string(1, '\0')}, NotAudioCase{"Text", "not audio "},
                    // A header of the stream's own kind every four bytes, of a
                    // frame one byte longer than that: nothing resumes.
                    NotAudioCase{"HeadersThatNeverResume", "\x44\xFF\xFB\x7A"}),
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
      {"TagsToCarry flac", [](ByteSource &file) { TagsToCarry("flac", file); }}};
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
