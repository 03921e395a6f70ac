// AAC originals of ADTS frames (.aac) made by Debian's ffmpeg and tagged by
// mutagen, dropped onto the real program, which decodes them with the real
// ffmpeg.exe and encodes with the real lame.exe under Wine; the results read
// back with ffprobe, mpg123 and mutagen, and held to what Debian's ffmpeg
// decodes of the original. What the program cannot take is kept before any
// program runs, and nothing of a run is left in C:\.
#include "Originals.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

using testing::HasSubstr;

namespace {

class Aac : public Originals {
protected:
  static void SetUpTestSuite() {
    Originals::SetUpTestSuite();
    const std::string ff = "ffmpeg -v error -y ";
    // Of the 3-second tone: stereo at 44.1 kHz; mono at 48 kHz.
    Make("aac.aac", [&](auto out) {
      return ff + "-i " + In("tone.wav") + " -c:a aac -b:a 128k -f adts " + out;
    });
    Make("aac-48k-mono.aac", [&](auto out) {
      return ff + "-i " + In("tone.wav") + " -ar 48000 -ac 1 -c:a aac -b:a 64k -f adts " + out;
    });
    // An ID3v2.3 tag of mutagen's in front, with a cover.
    const fs::path cover = MakeCover("aac cover.jpg", 20000);
    Make("tagged.aac", [&](auto out) {
      return "cp " + In("aac.aac") + " " + out + " && /usr/bin/python3 -c \"" +
             "import sys; from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, APIC\n" +
             "t = ID3()\n" + "t.add(TIT2(encoding=3, text='Morning Show'))\n" +
             "t.add(TPE1(encoding=3, text='The Station'))\n" +
             "t.add(TALB(encoding=3, text='Broadcasts'))\n" +
             "t.add(TRCK(encoding=3, text='5/7'))\n" +
             "t.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', "
             "data=open(sys.argv[2], 'rb').read()))\n" +
             "t.save(sys.argv[1], v2_version=3)\" " + out + " " + ShellQuoted(cover.string());
    });
    // What is kept: a cut one, six channels, text and an MP3 under an .aac name.
    Make("cut.aac", [&](auto out) { return "head -c 30000 " + In("aac.aac") + " >" + out; });
    Make("six.aac", [&](auto out) {
      return ff + "-f lavfi -i sine=d=1 -af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' " +
             "-c:a aac -f adts " + out;
    });
    Make("text.aac", [](auto out) { return "echo 'not an AAC file at all' >" + out; });
  }

  // How long Debian's ffmpeg decodes `original` to, by the WAV it writes:
  // every frame's samples, the encoder's priming and padding among them.
  static double DecodedSeconds(const fs::path &original) {
    const fs::path wav = Fixtures() / (original.filename().string() + ".decoded.wav");
    if (!fs::exists(wav)) {
      EXPECT_EQ(Shell("ffmpeg -v error -y -i " + ShellQuoted(original.string()) +
                      " -c:a pcm_s16le -f wav " + ShellQuoted(wav.string())),
                0);
    }
    const WavInfo decoded = ReadWav(wav.string());
    EXPECT_TRUE(decoded.valid) << wav;
    return decoded.seconds;
  }

  // An MP3 as long as what Debian's ffmpeg decodes of `original`: the
  // tone, with the AAC encoder's priming (a frame) and padding (less than
  // another), which ADTS has no place to note.
  static void ExpectAnMp3OfTheAac(const fs::path &mp3, const fs::path &original) {
    const double expected = DecodedSeconds(original);
    EXPECT_GT(expected, kToneSeconds) << original;
    EXPECT_LT(expected, kToneSeconds + 2 * 1024 / 44100.0) << original;
    ExpectAnMp3Lasting(mp3, expected);
  }
};

// ---- What converts -----------------------------------------------------

struct ConvertCase {
  const char *name;
  const char *fixture;
  int channels;
};
void PrintTo(const ConvertCase &c, std::ostream *os) {
  *os << c.name;
}

class AacConverts : public Aac, public testing::WithParamInterface<ConvertCase> {};

TEST_P(AacConverts, ToAnMp3OfItsLengthAndTheOriginalGoesToTheRecycleBin) {
  const ConvertCase &c = GetParam();
  const fs::path original = Put("show.aac", c.fixture);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder("show.aac")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path mp3 = Folder() / "show.mp3";
  ExpectAnMp3OfTheAac(mp3, Fixtures() / c.fixture);
  EXPECT_EQ(Probe(mp3, "stream=channels"), std::to_string(c.channels));
  ExpectInTheRecycleBin(original, Fixtures() / c.fixture);
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(Kinds, AacConverts,
                         testing::Values(ConvertCase{"StereoAt44kHz", "aac.aac", 2},
                                         ConvertCase{"MonoAt48kHz", "aac-48k-mono.aac", 1}),
                         [](const testing::TestParamInfo<ConvertCase> &info) {
                           return info.param.name;
                         });

TEST_F(Aac, ItsId3v2TagAndCoverAreTheMp3sId3v23Tag) {
  const fs::path original = Put("tagged.aac", "tagged.aac");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("tagged.aac")), OverwriteAnswer::No);

  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path mp3 = Folder() / "tagged.mp3";
  ExpectAnMp3OfTheAac(mp3, Fixtures() / "tagged.aac");
  const std::string tags = TagsPy("read " + ShellQuoted(mp3.string()));
  EXPECT_THAT(tags, HasSubstr("TIT2=Morning Show\n"));
  EXPECT_THAT(tags, HasSubstr("TPE1=The Station\n"));
  EXPECT_THAT(tags, HasSubstr("TALB=Broadcasts\n"));
  EXPECT_THAT(tags, HasSubstr("TRCK=5/7\n"));
  EXPECT_THAT(tags, HasSubstr("version=2.3\n"));
  const std::string cover = Output("sha256sum " + In("aac cover.jpg"));
  EXPECT_THAT(tags, HasSubstr("APIC=20000:" + cover.substr(0, 64) + "\n"));
  ExpectInTheRecycleBin(original, Fixtures() / "tagged.aac");
}

// A folder of AACs among other kinds, converted into a mirror of it with
// /to: each file once, and every original left as it was.
TEST_F(Aac, AFolderOfThemAmongOtherKindsIsMirroredWithToAndLeftAsItWas) {
  const std::vector<std::pair<std::string, const char *>> aacs = {
      {"a.aac", "aac.aac"}, {"Part 2/b.AAC", "aac-48k-mono.aac"}, {"Part 2/c.aac", "tagged.aac"}};
  std::vector<fs::path> originals;
  for (const auto &[name, fixture] : aacs)
    originals.push_back(Put("Shows/" + name, fixture));
  const fs::path wav = Put("Shows/d.wav", "tone.wav");
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(
      Quoted("/to:" + InFolder("Car")) + " " + Quoted(InFolder("Shows")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path car = Folder() / "Car" / "Shows";
  for (std::size_t i = 0; i < aacs.size(); ++i) {
    ExpectAnMp3OfTheAac(fs::path(car / aacs[i].first).replace_extension(".mp3"),
                        Fixtures() / aacs[i].second);
    EXPECT_TRUE(SameBytes(originals[i], Fixtures() / aacs[i].second)) << originals[i];
  }
  ExpectMp3OfTone(car / "d.mp3");
  EXPECT_TRUE(SameBytes(wav, Fixtures() / "tone.wav"));
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

// ---- What is kept --------------------------------------------------------

struct KeptCase {
  const char *name;
  const char *fixture;
  const char *reason;
};
void PrintTo(const KeptCase &c, std::ostream *os) {
  *os << c.name;
}

class AacKept : public Aac, public testing::WithParamInterface<KeptCase> {};

TEST_P(AacKept, BeforeAnyProgramRunsWithItsReason) {
  ExpectKeptAlone("show.aac", GetParam().fixture, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, AacKept,
    testing::Values(
        KeptCase{"Cut", "cut.aac", "It is damaged or incomplete. Its last ADTS frame is cut short"},
        KeptCase{"SixChannels", "six.aac", "It has 6 channels: the encoder takes only one or two."},
        KeptCase{"TextUnderAnAacName", "text.aac",
                 "It is not an AAC file. It holds no ADTS frames."},
        KeptCase{"AnMp3UnderAnAacName", "tone.mp3",
                 "It is not an AAC file. It holds no ADTS frames."}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

} // namespace
