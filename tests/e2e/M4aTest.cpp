// M4A originals (AAC and ALAC in MP4) made by Debian's ffmpeg and tagged by
// mutagen, dropped onto the real program, which decodes them with the real
// ffmpeg.exe and encodes with the real lame.exe under Wine; the results read
// back with ffprobe, mpg123 and mutagen. What the program cannot take is
// kept before any program runs, and nothing of a run is left in C:\.
#include "Originals.h"

#include <set>
#include <string>

using testing::HasSubstr;

namespace {

class M4a : public Originals {
protected:
  static void SetUpTestSuite() {
    Originals::SetUpTestSuite();
    const std::string ff = "ffmpeg -v error -y ";
    // Of the 3-second tone: AAC at 44.1 kHz, moov last as ffmpeg writes it;
    // at 48 kHz mono, moov first; ALAC of 16 and of 24 bits; an .mp4 whose
    // video track comes first.
    Make("aac.m4a", [&](auto out) {
      return ff + "-i " + In("tone.wav") + " -c:a aac -b:a 128k -f ipod " + out;
    });
    Make("aac-48k-mono.m4a", [&](auto out) {
      return ff + "-i " + In("tone.wav") + " -ar 48000 -ac 1 -c:a aac -b:a 64k " +
             "-movflags +faststart -f ipod " + out;
    });
    Make("alac.m4a",
         [&](auto out) { return ff + "-i " + In("tone.wav") + " -c:a alac -f ipod " + out; });
    Make("tone24.wav", [](auto out) {
      return "sox -q -n -r 48000 -c 2 -b 24 -t wav " + out + " synth 3 sine 440";
    });
    Make("alac24.m4a", [&](auto out) {
      return ff + "-i " + In("tone24.wav") + " -c:a alac -sample_fmt s32p -f ipod " + out;
    });
    Make("tone24.mp3", [](auto out) {
      return "wine 'C:\\lame-3.93\\lame.exe' -h -b 96 -S " +
             ShellQuoted(WindowsPath((Fixtures() / "tone24.wav").string())) + " \"$(winepath -w " +
             out + ")\"";
    });
    Make("video.mp4", [&](auto out) {
      return ff + "-f lavfi -i testsrc=d=3:s=32x32:r=10 -i " + In("tone.wav") +
             " -c:v mpeg4 -c:a aac -b:a 96k -shortest -f mp4 " + out;
    });
    // Tagged by mutagen: text, numbers, a cover, and a freeform item.
    const fs::path cover = MakeCover("m4a cover.jpg", 20000);
    Make("tagged.m4a", [&](auto out) {
      return "cp " + In("aac.m4a") + " " + out + " && /usr/bin/python3 -c \"" +
             "import sys; from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm\n" +
             "m = MP4(sys.argv[1])\n" + "m['\\xa9nam'] = ['Dawn Song']\n" +
             "m['\\xa9ART'] = ['The Band']\n" + "m['\\xa9alb'] = ['The Album']\n" +
             "m['trkn'] = [(3, 12)]\n" +
             "m['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), "
             "MP4Cover.FORMAT_JPEG)]\n" +
             "m['----:com.apple.iTunes:MusicBrainz Album Id'] = [MP4FreeForm(b'abc-123')]\n" +
             "m.save()\" " + out + " " + ShellQuoted(cover.string());
    });
    // What is kept: six channels, a cut one (its samples past its end), a
    // protected one, text under an .m4a name.
    Make("six.m4a", [&](auto out) {
      return ff + "-f lavfi -i sine=d=1 -af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' " +
             "-c:a aac -f ipod " + out;
    });
    Make("cut.m4a", [&](auto out) {
      return ff + "-i " + In("tone.wav") + " -c:a aac -movflags +faststart -f ipod " +
             In("faststart.m4a") + " && head -c 20000 " + In("faststart.m4a") + " >" + out;
    });
    Make("protected.m4a", [&](auto out) {
      return "/usr/bin/python3 -c \"import sys; d = open(sys.argv[1], 'rb').read(); "
             "open(sys.argv[2], 'wb').write(d.replace(b'mp4a', b'drms', 1))\" " +
             In("aac.m4a") + " " + out;
    });
    Make("text.m4a", [](auto out) { return "echo 'not an MP4 file at all' >" + out; });
    // For a folder of every kind: a FLAC of the tone, as the FLAC tests make it.
    Make("tone.flac", [&](auto out) { return "flac -s -f -o " + out + " " + In("tone.wav"); });
  }
};

// ---- What converts -----------------------------------------------------

struct ConvertCase {
  const char *name;
  const char *fixture;
  const char *dropped;
  const char *sameAudioAs; // LAME's MP3 of the WAV it was made of, for a lossless one
};
void PrintTo(const ConvertCase &c, std::ostream *os) {
  *os << c.name;
}

class M4aConverts : public M4a, public testing::WithParamInterface<ConvertCase> {};

TEST_P(M4aConverts, ToAnMp3OfItsLengthAndTheOriginalGoesToTheRecycleBin) {
  const ConvertCase &c = GetParam();
  ExpectConvertedAlone(c.dropped, c.fixture, c.fixture, c.sameAudioAs);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, M4aConverts,
    testing::Values(ConvertCase{"Aac", "aac.m4a", "take.m4a", ""},
                    ConvertCase{"AacMonoAt48kHzMoovFirst", "aac-48k-mono.m4a", "take.m4a", ""},
                    ConvertCase{"AnAudiobook", "aac.m4a", "chapter.m4b", ""},
                    ConvertCase{"TheAudioOfAVideo", "video.mp4", "clip.mp4", ""},
                    ConvertCase{"Alac", "alac.m4a", "take.m4a", "tone.mp3"},
                    ConvertCase{"Alac24Bit", "alac24.m4a", "take.m4a", "tone24.mp3"}),
    [](const testing::TestParamInfo<ConvertCase> &info) { return info.param.name; });

TEST_F(M4a, ItsTagsAndCoverAreTheMp3sId3v23Tag) {
  const fs::path original = Put("tagged.m4a", "tagged.m4a");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("tagged.m4a")), OverwriteAnswer::No);

  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string tags = TagsPy("read " + ShellQuoted(Folder().string() + "/tagged.mp3"));
  EXPECT_THAT(tags, HasSubstr("TIT2=Dawn Song\n"));
  EXPECT_THAT(tags, HasSubstr("TPE1=The Band\n"));
  EXPECT_THAT(tags, HasSubstr("TALB=The Album\n"));
  EXPECT_THAT(tags, HasSubstr("TRCK=3/12\n"));
  EXPECT_THAT(tags, HasSubstr("version=2.3\n"));
  const std::string cover = Output("sha256sum " + In("m4a cover.jpg"));
  EXPECT_THAT(tags, HasSubstr("APIC=20000:" + cover.substr(0, 64) + "\n"));
  EXPECT_THAT(Output("ffprobe -v error -show_entries format_tags -of default=nw=1 " +
                     ShellQuoted((Folder() / "tagged.mp3").string())),
              HasSubstr("TAG:MusicBrainz Album Id=abc-123\n"));
}

// ---- With the originals kept, and in folders ----------------------------

TEST_F(M4a, KeepPutsTheMp3BesideTheM4aAndLeavesIt) {
  const fs::path original = Put("take.m4a", "aac.m4a");
  const std::set<std::string> before = InDriveC();

  const ProgramRun run =
      RunDropConvert("/keep " + Quoted(InFolder("take.m4a")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  ExpectAnMp3AsLongAs(Folder() / "take.mp3", Fixtures() / "aac.m4a", kToneSeconds);
  ExpectKept(original, "aac.m4a");
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

// A folder of every kind, M4As of each sort among them, converted into a
// mirror of it with /to: each file once, the MP3 decoded, and every original
// left as it was.
TEST_F(M4a, AFolderOfEveryKindIsMirroredWithToAndLeftAsItWas) {
  const std::vector<std::pair<std::string, const char *>> encoded = {
      {"a.m4a", "aac.m4a"},        {"b.m4b", "aac.m4a"},       {"c.flac", "tone.flac"},
      {"d.wav", "tone.wav"},       {"CD 2/e.m4a", "alac.m4a"}, {"CD 2/f.mp4", "video.mp4"},
      {"CD 2/g.m4a", "alac24.m4a"}};
  std::vector<fs::path> originals;
  for (const auto &[name, fixture] : encoded)
    originals.push_back(Put("Album/" + name, fixture));
  const fs::path mp3 = Put("Album/h.mp3", "tone.mp3");
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(
      Quoted("/to:" + InFolder("Car")) + " " + Quoted(InFolder("Album")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path car = Folder() / "Car" / "Album";
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const fs::path result = fs::path(car / encoded[i].first).replace_extension(".mp3");
    ExpectAnMp3AsLongAs(result, Fixtures() / encoded[i].second, kToneSeconds);
    ExpectKept(originals[i], encoded[i].second);
    EXPECT_FALSE(fs::exists(fs::path(originals[i]).replace_extension(".mp3"))) << originals[i];
  }
  ExpectWavOfTone(car / "h.wav");
  ExpectKept(mp3, "tone.mp3");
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

class M4aKept : public M4a, public testing::WithParamInterface<KeptCase> {};

TEST_P(M4aKept, BeforeAnyProgramRunsWithItsReason) {
  ExpectKeptAlone("take.m4a", GetParam().fixture, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, M4aKept,
    testing::Values(
        KeptCase{"SixChannels", "six.m4a", "It has 6 channels: the encoder takes only one or two."},
        KeptCase{"Cut", "cut.m4a", "It is damaged or incomplete. Its audio data is cut short"},
        KeptCase{"Protected", "protected.m4a", "It is protected (DRM)"},
        KeptCase{"TextUnderAnM4aName", "text.m4a", "It is not an MP4 file."}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

} // namespace
