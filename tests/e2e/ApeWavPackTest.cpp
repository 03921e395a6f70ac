// Monkey's Audio and WavPack originals dropped onto the real program, which
// decodes them with the real ffmpeg.exe and encodes with the real lame.exe
// under Wine. The WavPack files are made by Debian's wavpack; the Monkey's
// Audio files are the test data of Debian's mutagen and taglib sources
// (scripts/setup.sh takes them), and both are tagged by mutagen. Being
// lossless, each MP3 is the very MP3 that the encoder makes of the WAV of
// the original's samples; its tags and cover read back with mutagen and
// ffprobe. What the program cannot take is kept before any program runs,
// and nothing of a run is left in C:\.
#include "Originals.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

using testing::HasSubstr;

namespace {

// Of the Monkey's Audio files: 16-bit stereo at 44.1 kHz, of 3.99 (taglib's)
// and of 3.96, the older header (mutagen's).
const double kApe399Seconds = 156556.0 / 44100;
const double kApe396Seconds = 162496.0 / 44100;

class ApeWavPack : public Originals {
protected:
  static void SetUpTestSuite() {
    Originals::SetUpTestSuite();
    const std::string samples = Required("DROPCONVERT_APE_SAMPLES");
    const auto sample = [&](const std::string &name) { return ShellQuoted(samples + "/" + name); };
    const auto wavpack = [](const std::string &options, const std::string &wav) {
      return [=](auto out) { return "wavpack -q -y " + options + " " + In(wav) + " -o " + out; };
    };
    // The tone as WavPack: 16-bit stereo at 44.1 kHz, 24-bit mono at 48 kHz,
    // 16-bit mono at 48 kHz, 32-bit integers and floating point; each with the encoder's
    // own MP3 of its WAV.
    Make("tone-24-48k-mono.wav", [](auto out) {
      return "sox -q -n -r 48000 -c 1 -b 24 -t wav " + out + " synth 3 sine 440";
    });
    Make("tone-16-48k-mono.wav", [](auto out) {
      return "sox -q -n -r 48000 -c 1 -b 16 -t wav " + out + " synth 3 sine 440";
    });
    Make("tone-32.wav", [](auto out) {
      return "sox -q -n -r 44100 -c 2 -b 32 -e signed-integer -t wav " + out + " synth 3 sine 440";
    });
    Make("tone-float.wav", [](auto out) {
      return "sox -q -n -r 44100 -c 2 -e floating-point -b 32 -t wav " + out +
             " synth 3 sine 440 vol 0.5";
    });
    for (const char *wav : {"tone-24-48k-mono", "tone-16-48k-mono", "tone-32", "tone-float"})
      Make(std::string(wav) + ".mp3",
           [&](auto out) { return Lame("-h -b 96 -S", std::string(wav) + ".wav", out); });
    Make("tone.wv", wavpack("", "tone.wav"));
    Make("tone-24-48k-mono.wv", wavpack("", "tone-24-48k-mono.wav"));
    Make("tone-16-48k-mono.wv", wavpack("-h", "tone-16-48k-mono.wav"));
    Make("tone-32.wv", wavpack("", "tone-32.wav"));
    Make("tone-float.wv", wavpack("", "tone-float.wav"));
    // The Monkey's Audio files as they are, and the encoder's MP3 of the WAV
    // that Debian's ffmpeg decodes of each.
    Make("mac-399.ape", [&](auto out) { return "cp " + sample("taglib-mac-399.ape") + " " + out; });
    Make("mac-396.ape",
         [&](auto out) { return "cp " + sample("mutagen-mac-396.ape") + " " + out; });
    Make("mac-399-id3v2.ape",
         [&](auto out) { return "cp " + sample("taglib-mac-399-id3v2.ape") + " " + out; });
    for (const char *ape : {"mac-399", "mac-396"}) {
      Make(std::string(ape) + ".wav", [&](auto out) {
        return "ffmpeg -v error -y -i " + In(std::string(ape) + ".ape") +
               " -c:a pcm_s16le -f wav " + out;
      });
      Make(std::string(ape) + ".mp3",
           [&](auto out) { return Lame("-h -b 96 -S", std::string(ape) + ".wav", out); });
    }
    // Tagged by mutagen: APEv2 text items and a binary front cover.
    const fs::path cover = MakeCover("apev2 cover.jpg", 15000);
    const auto tagged = [&](const std::string &from) {
      return [=](auto out) {
        return "cp " + In(from) + " " + out + " && /usr/bin/python3 -c \"" +
               "import sys; from mutagen.apev2 import APEv2, APEValue, BINARY\n" + "t = APEv2()\n" +
               "t['Title'] = 'Lossless Song'\n" + "t['Artist'] = 'The Packers'\n" +
               "t['Album'] = 'Rips'\n" + "t['Track'] = '4/11'\n" + "t['Year'] = '2004'\n" +
               "t['Cover Art (Front)'] = APEValue(b'front.jpg\\\\x00' + "
               "open(sys.argv[2], 'rb').read(), BINARY)\n" +
               "t.save(sys.argv[1])\" " + out + " " + ShellQuoted(cover.string());
      };
    };
    Make("tagged.wv", tagged("tone.wv"));
    Make("tagged.ape", tagged("mac-399.ape"));
    // What is kept: a cut one of each kind, text under each name, a hybrid
    // WavPack (whose lossless part is in its .wvc), four channels, and one
    // that counts no samples.
    Make("cut.wv", [&](auto out) { return "head -c 30000 " + In("tone.wv") + " >" + out; });
    Make("cut.ape", [&](auto out) { return "head -c 40000 " + In("mac-399.ape") + " >" + out; });
    Make("mac-390-hdr.ape",
         [&](auto out) { return "cp " + sample("mutagen-mac-390-hdr.ape") + " " + out; });
    Make("text.wv", [](auto out) { return "echo 'not a WavPack file at all' >" + out; });
    Make("text.ape", [](auto out) { return "echo 'not a Monkey s Audio file' >" + out; });
    Make("hybrid.wv",
         [&](auto out) { return "wavpack -q -y -b256 -c " + In("tone.wav") + " -o " + out; });
    Make("four.wav", [](auto out) {
      return "sox -q -n -r 44100 -c 4 -b 16 -t wav " + out + " synth 1 sine 440";
    });
    Make("four.wv", wavpack("", "four.wav"));
    Make("tone.flac", [&](auto out) { return "flac -s -f -o " + out + " " + In("tone.wav"); });
    Make("piped.wv", [&](auto out) {
      return "sox -q " + In("tone.wav") +
             " -t raw - | wavpack -q -y --raw-pcm=44100,16,2 - -o - >" + out;
    });
  }
};

// ---- What converts -----------------------------------------------------

struct ConvertCase {
  const char *name;
  const char *fixture;
  const char *dropped;
  double seconds;
  const char *sameAudioAs; // the encoder's MP3 of the WAV of the original's samples
};
void PrintTo(const ConvertCase &c, std::ostream *os) {
  *os << c.name;
}

class ApeWavPackConverts : public ApeWavPack, public testing::WithParamInterface<ConvertCase> {};

TEST_P(ApeWavPackConverts, ToTheMp3OfItsVerySamplesAndTheOriginalGoesToTheRecycleBin) {
  const ConvertCase &c = GetParam();
  const fs::path original = Put(c.dropped, c.fixture);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder(c.dropped)), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path mp3 = fs::path(original).replace_extension(".mp3");
  ExpectAnMp3AsLongAs(mp3, Fixtures() / c.fixture, c.seconds);
  EXPECT_TRUE(SameAudio(mp3, Fixtures() / c.sameAudioAs)) << "not the lossless samples";
  ExpectInTheRecycleBin(original, Fixtures() / c.fixture);
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ApeWavPackConverts,
    testing::Values(
        ConvertCase{"WavPack16BitStereo", "tone.wv", "take.wv", kToneSeconds, "tone.mp3"},
        ConvertCase{"WavPack24BitMonoAt48kHz", "tone-24-48k-mono.wv", "take.wv", kToneSeconds,
                    "tone-24-48k-mono.mp3"},
        ConvertCase{"WavPack16BitMonoAt48kHzHigh", "tone-16-48k-mono.wv", "TAKE.WV", kToneSeconds,
                    "tone-16-48k-mono.mp3"},
        ConvertCase{"WavPack32BitIntegers", "tone-32.wv", "take.wv", kToneSeconds, "tone-32.mp3"},
        ConvertCase{"WavPackFloatingPoint", "tone-float.wv", "take.wv", kToneSeconds,
                    "tone-float.mp3"},
        ConvertCase{"MonkeysAudio399", "mac-399.ape", "rip.ape", kApe399Seconds, "mac-399.mp3"},
        ConvertCase{"MonkeysAudio396", "mac-396.ape", "rip.ape", kApe396Seconds, "mac-396.mp3"},
        ConvertCase{"MonkeysAudioBehindAnId3v2Tag", "mac-399-id3v2.ape", "rip.ape", kApe399Seconds,
                    "mac-399.mp3"}),
    [](const testing::TestParamInfo<ConvertCase> &info) { return info.param.name; });

class ApeWavPackTags : public ApeWavPack, public testing::WithParamInterface<const char *> {};

TEST_P(ApeWavPackTags, AndTheirCoverAreTheMp3sId3v23Tag) {
  const std::string dropped = std::string("tagged") + fs::path(GetParam()).extension().string();
  Put(dropped, GetParam());

  const ProgramRun run = RunDropConvert(Quoted(InFolder(dropped)), OverwriteAnswer::No);

  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string mp3 = (Folder() / "tagged.mp3").string();
  const std::string tags = TagsPy("read " + ShellQuoted(mp3));
  EXPECT_THAT(tags, HasSubstr("TIT2=Lossless Song\n"));
  EXPECT_THAT(tags, HasSubstr("TPE1=The Packers\n"));
  EXPECT_THAT(tags, HasSubstr("TALB=Rips\n"));
  EXPECT_THAT(tags, HasSubstr("TRCK=4/11\n"));
  EXPECT_THAT(tags, HasSubstr("version=2.3\n"));
  const std::string cover = Output("sha256sum " + In("apev2 cover.jpg"));
  EXPECT_THAT(tags, HasSubstr("APIC=15000:" + cover.substr(0, 64) + "\n"));
  EXPECT_THAT(
      Output("ffprobe -v error -show_entries format_tags -of default=nw=1 " + ShellQuoted(mp3)),
      HasSubstr("TAG:title=Lossless Song\n"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ApeWavPackTags, testing::Values("tagged.wv", "tagged.ape"),
                         [](const testing::TestParamInfo<const char *> &info) {
                           return std::string(info.param).find(".wv") != std::string::npos
                                      ? "WavPack"
                                      : "MonkeysAudio";
                         });

TEST_F(ApeWavPack, KeepPutsTheMp3BesideTheOriginalAndLeavesIt) {
  const fs::path original = Put("take.ape", "mac-399.ape");
  const std::set<std::string> before = InDriveC();

  const ProgramRun run =
      RunDropConvert("/keep " + Quoted(InFolder("take.ape")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  EXPECT_TRUE(SameAudio(Folder() / "take.mp3", Fixtures() / "mac-399.mp3"));
  ExpectKept(original, "mac-399.ape");
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

// A folder of every kind, Monkey's Audio and WavPack among them, converted
// into a mirror of it with /to: each file once, and every original left as
// it was.
TEST_F(ApeWavPack, AFolderOfEveryKindIsMirroredWithToAndLeftAsItWas) {
  const std::vector<std::pair<std::string, const char *>> lossless = {
      {"a.ape", "mac-399.ape"},
      {"b.wv", "tone.wv"},
      {"CD 2/c.APE", "mac-396.ape"},
      {"CD 2/d.wv", "tone-24-48k-mono.wv"}};
  const std::vector<std::pair<std::string, const char *>> others = {{"e.wav", "tone.wav"},
                                                                    {"f.flac", "tone.flac"}};
  std::vector<fs::path> originals;
  for (const auto &[name, fixture] : lossless)
    originals.push_back(Put("Album/" + name, fixture));
  for (const auto &[name, fixture] : others)
    Put("Album/" + name, fixture);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(
      Quoted("/to:" + InFolder("Car")) + " " + Quoted(InFolder("Album")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path car = Folder() / "Car" / "Album";
  const char *const sameAs[] = {"mac-399.mp3", "tone.mp3", "mac-396.mp3", "tone-24-48k-mono.mp3"};
  for (std::size_t i = 0; i < lossless.size(); ++i) {
    const fs::path result = fs::path(car / lossless[i].first).replace_extension(".mp3");
    EXPECT_TRUE(SameAudio(result, Fixtures() / sameAs[i])) << result;
    ExpectKept(originals[i], lossless[i].second);
  }
  for (const auto &[name, fixture] : others)
    EXPECT_TRUE(fs::exists(fs::path(car / name).replace_extension(".mp3"))) << name;
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

// One that counts no samples is converted, but kept beside its MP3, as a
// FLAC that counts neither its samples nor its signature is.
TEST_F(ApeWavPack, AWavPackThatCountsNoSamplesIsConvertedAndKeptBesideItsMp3) {
  const fs::path original = Put("take.wv", "piped.wv");
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder("take.wv")), OverwriteAnswer::No);

  ASSERT_NO_FATAL_FAILURE(
      ExpectOneErrorBox(run, "DropConvert could not check the converted file."));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("Reason: It does not count its samples"));
  EXPECT_TRUE(SameAudio(Folder() / "take.mp3", Fixtures() / "tone.mp3"));
  ExpectKept(original, "piped.wv");
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

// ---- What is kept --------------------------------------------------------

struct KeptCase {
  const char *name;
  const char *fixture;
  const char *dropped;
  const char *reason;
};
void PrintTo(const KeptCase &c, std::ostream *os) {
  *os << c.name;
}

class ApeWavPackKept : public ApeWavPack, public testing::WithParamInterface<KeptCase> {};

TEST_P(ApeWavPackKept, BeforeAnyProgramRunsWithItsReason) {
  const KeptCase &c = GetParam();
  if (std::string(c.fixture) == "hybrid.wv")
    Put("take.wvc", "tone.wav"); // a correction file beside it: it is not read either way
  ExpectKeptAlone(c.dropped, c.fixture, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, ApeWavPackKept,
    testing::Values(
        KeptCase{"CutWavPack", "cut.wv", "take.wv", "It is damaged or incomplete. It is cut short"},
        KeptCase{"CutMonkeysAudio", "cut.ape", "take.ape",
                 "It is damaged or incomplete. It is cut short"},
        KeptCase{"MonkeysAudioHeaderAlone", "mac-390-hdr.ape", "take.ape",
                 "It is damaged or incomplete. It is cut short"},
        KeptCase{"TextUnderAWvName", "text.wv", "take.wv", "It is not a WavPack file."},
        KeptCase{"TextUnderAnApeName", "text.ape", "take.ape", "It is not a Monkey's Audio file."},
        KeptCase{"HybridWavPack", "hybrid.wv", "take.wv",
                 "It is a hybrid WavPack: the part that makes it lossless is in a correction "
                 "file (.wvc) beside it, which its decoder does not read."},
        KeptCase{"FourChannels", "four.wv", "take.wv",
                 "It has 4 channels: the encoder takes only one or two."}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

} // namespace
