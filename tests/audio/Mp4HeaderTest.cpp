// The boxes of M4A and MP4 originals: what their first audio track's sample
// entry and media header say of its audio, the length an edit list or an
// iTunes gapless note gives, whether every sample the tables place is in
// the file, and files that are no MP4.
#include "audio/Mp4Header.h"
#include "TestAudio.h"
#include "audio/ByteOrder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testaudio::Fixture;
using testing::HasSubstr;

// ---- Real files from ffmpeg's AAC and ALAC encoders, and mutagen.

struct Mp4Case {
  const char *file;
  const char *codec;
  bool aac, alac, video;
  long rate;
  int channels, bits;
  std::uint64_t samples, priming;
  Mp4LengthFrom from;
  bool complete;
  const char *problem;
};
void PrintTo(const Mp4Case &c, std::ostream *os) {
  *os << c.file;
}

class Mp4Headers : public testing::TestWithParam<Mp4Case> {};

TEST_P(Mp4Headers, SayWhatTheFileHolds) {
  const Mp4Case &c = GetParam();
  ByteSource file = ByteSource::OfText(Fixture(c.file));
  const Mp4Facts mp4 = ReadMp4Facts(file);
  EXPECT_TRUE(mp4.found) << mp4.problem;
  EXPECT_TRUE(mp4.audioTrack) << mp4.problem;
  EXPECT_EQ(mp4.codec, c.codec);
  EXPECT_EQ(mp4.aac, c.aac);
  EXPECT_EQ(mp4.alac, c.alac);
  EXPECT_FALSE(mp4.encrypted);
  EXPECT_EQ(mp4.video, c.video);
  EXPECT_EQ(mp4.sampleRate, c.rate);
  EXPECT_EQ(mp4.channels, c.channels);
  EXPECT_EQ(mp4.bitsPerSample, c.bits);
  ASSERT_TRUE(mp4.samples) << mp4.problem;
  EXPECT_EQ(*mp4.samples, c.samples);
  EXPECT_EQ(mp4.priming, c.priming);
  EXPECT_EQ(mp4.lengthFrom, c.from);
  ASSERT_TRUE(mp4.seconds);
  EXPECT_DOUBLE_EQ(*mp4.seconds, static_cast<double>(c.samples) / c.rate);
  EXPECT_EQ(mp4.complete, c.complete);
  EXPECT_THAT(mp4.problem, HasSubstr(c.problem));
  if (c.complete) {
    EXPECT_EQ(mp4.problem, "");
  }
}

// What ffprobe -show_streams says of each file's audio stream is the length
// here: for AAC its duration_ts, the edit list's, of 6 frames (nb_frames) of
// 1024 samples with ffmpeg's 1024 of priming skipped; for ALAC one frame of
// duration_ts samples.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Mp4Headers,
    testing::Values(
        // ffprobe: aac, 44100 Hz, 2 channels, duration_ts 4410, nb_frames 6.
        Mp4Case{"aac-44k-stereo.m4a", "mp4a", true, false, false, 44100, 2, 16, 4410, 1024,
                Mp4LengthFrom::EditList, true, ""},
        // ffprobe: aac, 48000 Hz, 1 channel, duration_ts 4800, nb_frames 6 (moov first).
        Mp4Case{"aac-48k-mono.m4a", "mp4a", true, false, false, 48000, 1, 16, 4800, 1024,
                Mp4LengthFrom::EditList, true, ""},
        // ffprobe: alac, 44100 Hz, 2 channels, 16 bits, duration_ts 2205, nb_frames 1.
        Mp4Case{"alac-16-44k-stereo.m4a", "alac", false, true, false, 44100, 2, 16, 2205, 0,
                Mp4LengthFrom::Media, true, ""},
        // ffprobe: alac, 48000 Hz, 1 channel, 24 bits, duration_ts 2400, nb_frames 1.
        Mp4Case{"alac-24-48k-mono.m4a", "alac", false, true, false, 48000, 1, 24, 2400, 0,
                Mp4LengthFrom::Media, true, ""},
        // ffprobe: mpeg4 video, then aac, 44100 Hz, 1 channel, duration_ts 4410.
        Mp4Case{"video.mp4", "mp4a", true, false, true, 44100, 1, 16, 4410, 1024,
                Mp4LengthFrom::EditList, true, ""},
        // ffprobe: aac, start_pts 1024, duration_ts 5434 (all of the media,
        // priming and all: it reads no count from the note); the note says
        // 4410, as the edit list of the same audio does.
        Mp4Case{"gapless-note.m4a", "mp4a", true, false, false, 44100, 2, 16, 4410, 1024,
                Mp4LengthFrom::GaplessNote, true, ""},
        // ffprobe: alac, duration_ts 2400, as the header says; 300 bytes of
        // its one frame are gone.
        Mp4Case{"cut-mdat.m4a", "alac", false, true, false, 48000, 1, 24, 2400, 0,
                Mp4LengthFrom::Media, false, "Its audio data is cut short: chunk 1"},
        // ffprobe: alac, duration_ts 2205; the frame it points to is not there.
        Mp4Case{"stco-past-end.m4a", "alac", false, true, false, 44100, 2, 16, 2205, 0,
                Mp4LengthFrom::Media, false, "Its audio data is cut short: chunk 1"}));

TEST(Mp4Headers, TextIsNoMp4) {
  ByteSource file = ByteSource::OfText(Fixture("text.m4a"));
  const Mp4Facts mp4 = ReadMp4Facts(file);
  EXPECT_FALSE(mp4.found);
  EXPECT_FALSE(mp4.complete);
  EXPECT_FALSE(mp4.samples);
  EXPECT_EQ(mp4.problem, "It is not an MP4 file.");
}

// ---- Boxes made by hand, for what no encoder here writes.

// `n` in `bytes` bytes, most significant first; bytes past its 64 bits are 0.
std::string Be(std::uint64_t n, int bytes) {
  std::string out;
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out += shift >= 64 ? '\0' : static_cast<char>((n >> shift) & 0xFF);
  return out;
}
std::string MakeBox(const std::string &type, const std::string &body) {
  return Be(8 + body.size(), 4) + type + body;
}
std::string FullBox(const std::string &type, const std::string &body, int version = 0) {
  return MakeBox(type, Be(static_cast<std::uint64_t>(version) << 24, 4) + body);
}

// An MPEG-4 audio config of the object type, rate index and channels, as
// esds holds it; for HE-AAC (5, 29) the extension's rate index after them.
std::string Esds(int audioObjectType, int rateIndex, int channels, int extensionRateIndex = -1) {
  std::uint32_t bits = 0;
  int count = 0;
  auto put = [&](std::uint32_t value, int n) { bits = bits << n | value, count += n; };
  put(static_cast<std::uint32_t>(audioObjectType), 5);
  put(static_cast<std::uint32_t>(rateIndex), 4);
  put(static_cast<std::uint32_t>(channels), 4);
  if (extensionRateIndex >= 0)
    put(static_cast<std::uint32_t>(extensionRateIndex), 4), put(2, 5);
  while (count % 8 != 0)
    put(0, 1);
  const std::string config = Be(bits, count / 8);
  const std::string decoderConfig =
      "\x04" + std::string(1, static_cast<char>(13 + 2 + config.size())) + "\x40\x15" +
      std::string(11, '\0') + "\x05" + std::string(1, static_cast<char>(config.size())) + config;
  const std::string es = std::string("\x03", 1) + static_cast<char>(3 + decoderConfig.size()) +
                         std::string("\x00\x01\x00", 3) + decoderConfig;
  return FullBox("esds", es);
}

struct Made {
  long entryRate = 44100;
  int channels = 2;
  std::string esds = Esds(2, 4, 2);
  std::uint32_t timescale = 44100;
  std::uint64_t duration = 4 * 1024;
  int mdhdVersion = 0;
  std::string edts;       // an edts box, or none
  std::string udta;       // a udta box, or none
  std::string stsz;       // the sample sizes, or four of 100 bytes
  std::string mdatHeader; // or a plain one
  std::uint64_t offsetShift = 0;
};

std::string AudioEntry(const Made &m) {
  const std::string fields = std::string(6, '\0') + Be(1, 2) + std::string(8, '\0') +
                             Be(static_cast<std::uint64_t>(m.channels), 2) + Be(16, 2) +
                             std::string(4, '\0') +
                             Be(static_cast<std::uint64_t>(m.entryRate) << 16, 4);
  return MakeBox("mp4a", fields + m.esds);
}

// ftyp, mdat (400 bytes: four samples of 100), then moov.
std::string M4a(const Made &m) {
  const std::string ftyp = MakeBox("ftyp", "M4A " + Be(0, 4) + "M4A isom");
  const std::string mdatBody(400, 'a');
  const std::string mdat =
      (m.mdatHeader.empty() ? Be(8 + mdatBody.size(), 4) + "mdat" : m.mdatHeader) + mdatBody;
  const std::uint64_t samplesAt = ftyp.size() + mdat.size() - mdatBody.size() + m.offsetShift;
  const std::string mdhd =
      m.mdhdVersion == 1
          ? FullBox("mdhd", Be(0, 16) + Be(m.timescale, 4) + Be(m.duration, 8) + Be(0, 4), 1)
          : FullBox("mdhd", Be(0, 8) + Be(m.timescale, 4) + Be(m.duration, 4) + Be(0, 4));
  const std::string stbl =
      MakeBox("stbl", FullBox("stsd", Be(1, 4) + AudioEntry(m)) +
                          (m.stsz.empty() ? FullBox("stsz", Be(100, 4) + Be(4, 4)) : m.stsz) +
                          FullBox("stsc", Be(1, 4) + Be(1, 4) + Be(4, 4) + Be(1, 4)) +
                          FullBox("stco", Be(1, 4) + Be(samplesAt, 4)));
  const std::string mdia = MakeBox(
      "mdia", mdhd + FullBox("hdlr", Be(0, 4) + "soun" + Be(0, 12) + '\0') + MakeBox("minf", stbl));
  const std::string moov =
      MakeBox("moov", FullBox("mvhd", Be(0, 8) + Be(1000, 4) + Be(0, 4) + std::string(80, '\0')) +
                          MakeBox("trak", m.edts + mdia) + m.udta);
  return ftyp + mdat + moov;
}

Mp4Facts Read(const std::string &bytes) {
  ByteSource file = ByteSource::OfText(bytes);
  return ReadMp4Facts(file);
}

TEST(MadeMp4, AllOfItsMediaWithoutAnEditList) {
  const Mp4Facts mp4 = Read(M4a({}));
  EXPECT_TRUE(mp4.complete) << mp4.problem;
  EXPECT_TRUE(mp4.aac);
  EXPECT_EQ(mp4.audioObjectType, 2);
  ASSERT_TRUE(mp4.samples);
  EXPECT_EQ(*mp4.samples, 4096u);
  EXPECT_EQ(mp4.lengthFrom, Mp4LengthFrom::Media);
  EXPECT_EQ(mp4.sampleCount, 4u);
  EXPECT_EQ(mp4.problem, "");
}

TEST(MadeMp4, AnEditListSkipsItsStartAndEndsWhereItsDurationDoes) {
  Made m;
  m.duration = 8192;
  // 0.05 s of the movie (timescale 1000) from 2112 samples into the media.
  m.edts = MakeBox("edts", FullBox("elst", Be(1, 4) + Be(50, 4) + Be(2112, 4) + Be(0x10000, 4)));
  const Mp4Facts mp4 = Read(M4a(m));
  ASSERT_TRUE(mp4.samples);
  EXPECT_EQ(*mp4.samples, 2205u);
  EXPECT_EQ(mp4.priming, 2112u);
  EXPECT_EQ(mp4.padding, 8192u - 2112 - 2205);
  EXPECT_EQ(mp4.lengthFrom, Mp4LengthFrom::EditList);
}

TEST(MadeMp4, AnEmptyEditAndA64BitEditListAndMediaHeader) {
  Made m;
  m.mdhdVersion = 1;
  m.duration = 4000;
  // A pause of 10 ms, then 20 ms from 1000 samples on; 64-bit numbers.
  m.edts = MakeBox("edts", FullBox("elst",
                                   Be(2, 4) + Be(10, 8) + Be(~std::uint64_t{0}, 8) +
                                       Be(0x10000, 4) + Be(20, 8) + Be(1000, 8) + Be(0x10000, 4),
                                   1));
  const Mp4Facts mp4 = Read(M4a(m));
  ASSERT_TRUE(mp4.samples);
  EXPECT_EQ(*mp4.samples, 882u);
  EXPECT_EQ(mp4.priming, 1000u);
  EXPECT_EQ(mp4.mediaDuration, 4000u);
}

std::string GaplessNote(const std::string &text, const std::string &name = "iTunSMPB") {
  const std::string item =
      MakeBox("----", FullBox("mean", "com.apple.iTunes") + FullBox("name", name) +
                          MakeBox("data", Be(1, 4) + Be(0, 4) + text));
  return MakeBox("udta", FullBox("meta", FullBox("hdlr", Be(0, 4) + "mdirappl" + Be(0, 9)) +
                                             MakeBox("ilst", item)));
}

TEST(MadeMp4, TheGaplessNoteGivesTheLengthWhereNoEditListCuts) {
  Made m;
  m.udta = GaplessNote(" 00000000 00000840 00000234 0000000000000A8A 00000000 00000000");
  const Mp4Facts mp4 = Read(M4a(m));
  ASSERT_TRUE(mp4.samples);
  EXPECT_EQ(*mp4.samples, 0xA8Au);
  EXPECT_EQ(mp4.priming, 0x840u);
  EXPECT_EQ(mp4.padding, 0x234u);
  EXPECT_EQ(mp4.lengthFrom, Mp4LengthFrom::GaplessNote);

  // An edit list that cuts is what plays, and wins.
  m.edts = MakeBox("edts", FullBox("elst", Be(1, 4) + Be(50, 4) + Be(1024, 4) + Be(0x10000, 4)));
  const Mp4Facts edited = Read(M4a(m));
  EXPECT_EQ(edited.lengthFrom, Mp4LengthFrom::EditList);
  EXPECT_EQ(*edited.samples, 2205u);

  // A note of another name is not the gapless one.
  Made other;
  other.udta = GaplessNote(" 00000000 00000840 00000234 0000000000000A8A", "iTunNORM");
  EXPECT_EQ(Read(M4a(other)).lengthFrom, Mp4LengthFrom::Media);
}

TEST(MadeMp4, HeAacDecodesAtItsExtensionsRateAndV2InStereo) {
  Made m;
  m.entryRate = 22050;
  m.channels = 1;
  m.timescale = 22050;
  m.duration = 2048;
  m.esds = Esds(5, 7, 1, 4); // 22050 Hz core, 44100 Hz out
  const Mp4Facts he = Read(M4a(m));
  EXPECT_TRUE(he.aac);
  EXPECT_EQ(he.audioObjectType, 5);
  EXPECT_EQ(he.sampleRate, 44100);
  EXPECT_EQ(he.channels, 1);
  EXPECT_EQ(he.frameLength, 2048u);
  ASSERT_TRUE(he.samples);
  EXPECT_EQ(*he.samples, 4096u); // the media's 2048 at 22050 Hz, at 44100

  m.esds = Esds(29, 7, 1, 4);
  const Mp4Facts v2 = Read(M4a(m));
  EXPECT_EQ(v2.audioObjectType, 29);
  EXPECT_EQ(v2.sampleRate, 44100);
  EXPECT_EQ(v2.channels, 2);
}

// The same file with its moov before its mdat, the mdat's header as given.
std::string MoovFirst(const std::string &mdatHeader) {
  const std::string file = M4a({});
  const std::size_t mdatAt = file.find("mdat") - 4;
  std::string moov = file.substr(mdatAt + 408);
  // Its samples move on by the moov's size, and by the header's own.
  const std::size_t stco = moov.find("stco") + 12;
  const std::uint32_t offset = Be32(reinterpret_cast<const unsigned char *>(&moov[stco]));
  moov.replace(stco, 4, Be(offset + moov.size() + mdatHeader.size() - 8, 4));
  return file.substr(0, mdatAt) + moov + mdatHeader + file.substr(mdatAt + 8, 400);
}

TEST(MadeMp4, ALargeSizedMdatAndOneToTheEndOfTheFile) {
  Made large;
  large.mdatHeader = Be(1, 4) + "mdat" + Be(16 + 400, 8);
  const Mp4Facts wide = Read(M4a(large));
  EXPECT_TRUE(wide.complete) << wide.problem;
  ASSERT_TRUE(wide.samples);

  EXPECT_TRUE(Read(MoovFirst(Be(8 + 400, 4) + "mdat")).complete);
  // Size 0: the mdat runs to the end of the file.
  const Mp4Facts toTheEnd = Read(MoovFirst(Be(0, 4) + "mdat"));
  EXPECT_TRUE(toTheEnd.complete) << toTheEnd.problem;
  const Mp4Facts wideToTheEnd = Read(MoovFirst(Be(1, 4) + "mdat" + Be(16 + 400, 8)));
  EXPECT_TRUE(wideToTheEnd.complete) << wideToTheEnd.problem;
}

TEST(MadeMp4, AnMdatThatClaimsMoreThanTheFileIsCut) {
  const Mp4Facts cut = Read(MoovFirst(Be(8 + 500, 4) + "mdat"));
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.problem, "Its audio data is cut short: its mdat box claims 500 bytes, and the "
                         "file holds 400 bytes of them.");
  ASSERT_TRUE(cut.samples); // the header's length all the same
  EXPECT_EQ(*cut.samples, 4096u);
  const Mp4Facts wideCut = Read(MoovFirst(Be(1, 4) + "mdat" + Be(16 + 401, 8)));
  EXPECT_THAT(wideCut.problem, HasSubstr("Its audio data is cut short"));
}

TEST(MadeMp4, NoSamplesIsNotComplete) {
  Made m;
  m.stsz = FullBox("stsz", Be(0, 4) + Be(0, 4));
  const Mp4Facts none = Read(M4a(m));
  EXPECT_FALSE(none.complete);
  EXPECT_EQ(none.problem, "Its audio track holds no samples.");
  // As ffmpeg's fragmented MP4 leaves it: the samples are in moof boxes.
  const Mp4Facts fragmented = Read(M4a(m) + MakeBox("moof", ""));
  EXPECT_FALSE(fragmented.complete);
  EXPECT_THAT(fragmented.problem, HasSubstr("movie fragments"));
}

TEST(MadeMp4, SamplesOutsideTheMdatAreNotComplete) {
  Made m;
  m.offsetShift = 40; // the last 40 bytes of the chunk are the moov's
  const Mp4Facts mp4 = Read(M4a(m));
  EXPECT_FALSE(mp4.complete);
  EXPECT_THAT(mp4.problem, HasSubstr("Its audio data lies outside its mdat box: chunk 1"));
}

TEST(MadeMp4, AHugeClaimedTableIsRefusedUnread) {
  Made m;
  m.stsz = FullBox("stsz", Be(0, 4) + Be(0x40000000, 4) + Be(100, 4) + Be(100, 4));
  const Mp4Facts mp4 = Read(M4a(m));
  EXPECT_TRUE(mp4.found);
  EXPECT_FALSE(mp4.complete);
  EXPECT_THAT(mp4.problem, HasSubstr("stsz box claims 1073741824 entries, more than its 20 bytes"));
}

TEST(MadeMp4, BoxesNestedTooDeepAreNotWalked) {
  std::string nested = MakeBox("free", "");
  for (int i = 0; i < kMostMp4Depth + 2; ++i)
    nested = MakeBox("moov", nested);
  const Mp4Facts mp4 = Read(MakeBox("ftyp", "M4A ") + nested);
  EXPECT_TRUE(mp4.found);
  EXPECT_FALSE(mp4.audioTrack);
  EXPECT_THAT(mp4.problem, HasSubstr("nested more than 12 deep"));

  std::string shallow = MakeBox("free", "");
  for (int i = 0; i < kMostMp4Depth; ++i)
    shallow = MakeBox("moov", shallow);
  EXPECT_EQ(Read(MakeBox("ftyp", "M4A ") + shallow).problem, "It has no audio track.");
}

struct BadCase {
  const char *name;
  std::string bytes;
  bool found;
  const char *problem;
};
void PrintTo(const BadCase &c, std::ostream *os) {
  *os << c.name;
}

class NotMp4 : public testing::TestWithParam<BadCase> {};

TEST_P(NotMp4, SaysWhy) {
  const Mp4Facts mp4 = Read(GetParam().bytes);
  EXPECT_EQ(mp4.found, GetParam().found);
  EXPECT_FALSE(mp4.complete);
  EXPECT_FALSE(mp4.seconds);
  EXPECT_THAT(mp4.problem, HasSubstr(GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, NotMp4,
    testing::Values(
        BadCase{"Empty", "", false, "It is not an MP4 file."},
        BadCase{"FtypAlone", MakeBox("ftyp", "M4A "), false, "no moov box"},
        BadCase{"SmallerThanItsHeader", MakeBox("ftyp", "M4A ") + Be(4, 4) + "moov", false,
                "\"moov\" at byte 12 is smaller than its own header"},
        BadCase{"LargeSizeSmallerThanItsHeader",
                MakeBox("ftyp", "M4A ") + Be(1, 4) + "moov" + Be(15, 8), false,
                "smaller than its own header"},
        BadCase{
            "VideoAlone",
            MakeBox("moov", MakeBox("trak", MakeBox("mdia", FullBox("hdlr", Be(0, 4) + "vide")))),
            true, "It has a video track and no audio track."},
        // A trak that claims more than its moov: what is in the moov is read.
        BadCase{"TrackPastItsParent",
                MakeBox("moov",
                        Be(1000, 4) + "trak" + MakeBox("mdia", FullBox("hdlr", Be(0, 4) + "soun"))),
                true, "no table of where its samples are"}),
    [](const testing::TestParamInfo<BadCase> &info) { return info.param.name; });

} // namespace
