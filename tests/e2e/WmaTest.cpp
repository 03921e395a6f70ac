// WMA originals made by Debian's ffmpeg (WMA v1 and v2) and tagged by
// mutagen, and WMA Pro and Lossless files of the test data of Debian's
// mutagen and taglib sources, dropped onto the real program, which decodes
// them with the real ffmpeg.exe and encodes with the real lame.exe under
// Wine; the results read back with ffprobe, mpg123 and mutagen. What the
// program cannot take is kept before any program runs, and nothing of a run
// is left in C:\.
#include "Originals.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

using testing::HasSubstr;

namespace {

// The test data that scripts/test takes from Debian's source packages.
fs::path Sample(const std::string &name) {
  return fs::path(Required("DROPCONVERT_WMA_SAMPLES")) / name;
}

// Python that writes `body` as an object of the GUID `guid` first in the
// header of the file argv[1] into argv[2], its sizes and count made to
// agree, as a licence's player leaves a protected file.
std::string WithObjectInHeader(const std::string &guid, const std::string &body) {
  return "/usr/bin/python3 -c \"import struct, sys, uuid\n"
         "m = bytearray(open(sys.argv[1], 'rb').read())\n"
         "body = " +
         body +
         "\n"
         "o = uuid.UUID('" +
         guid +
         "').bytes_le + struct.pack('<Q', 24 + len(body)) + body\n"
         "m[30:30] = o\n"
         "struct.pack_into('<Q', m, 16, struct.unpack_from('<Q', m, 16)[0] + len(o))\n"
         "struct.pack_into('<I', m, 24, struct.unpack_from('<I', m, 24)[0] + 1)\n"
         "p = m.index(uuid.UUID('8cabdca1-a947-11cf-8ee4-00c00c205365').bytes_le)\n"
         "struct.pack_into('<Q', m, p + 40, len(m))\n"
         "open(sys.argv[2], 'wb').write(m)\" ";
}

class Wma : public Originals {
protected:
  static void SetUpTestSuite() {
    Originals::SetUpTestSuite();
    const std::string ff = "ffmpeg -v error -y ";
    // Of the 3-second tone: WMA v1 and v2, stereo at 44.1 kHz and mono at 48.
    Make("wmav1.wma",
         [&](auto out) { return ff + "-i " + In("tone.wav") + " -c:a wmav1 -f asf " + out; });
    Make("wmav2.wma",
         [&](auto out) { return ff + "-i " + In("tone.wav") + " -c:a wmav2 -f asf " + out; });
    Make("wmav1-48k-mono.wma", [&](auto out) {
      return ff + "-i " + In("tone.wav") + " -ar 48000 -ac 1 -c:a wmav1 -b:a 64k -f asf " + out;
    });
    Make("wmav2-48k-mono.wma", [&](auto out) {
      return ff + "-i " + In("tone.wav") + " -ar 48000 -ac 1 -c:a wmav2 -b:a 64k -f asf " + out;
    });
    // Pro and Lossless, from Debian's sources; the encoder's own MP3 of the
    // WAV that Debian's ffmpeg decodes Lossless to, which is the samples.
    for (const char *name : {"silence-2.wma", "silence-3.wma", "lossless.wma", "issue_29.wma"})
      Make(name, [&](auto out) { return "cp " + ShellQuoted(Sample(name).string()) + " " + out; });
    for (const char *name : {"silence-3", "lossless"}) {
      Make(std::string(name) + ".wav", [&](auto out) {
        return ff + "-i " + In(std::string(name) + ".wma") + " -c:a pcm_s16le -f wav " + out;
      });
      Make(std::string(name) + ".mp3",
           [&](auto out) { return Lame("-h -b 96 -S", std::string(name) + ".wav", out); });
    }
    // Tagged by mutagen: text, a number, a name of no field, and a picture.
    const fs::path cover = MakeCover("wma cover.jpg", 20000);
    Make("tagged.wma", [&](auto out) {
      return "cp " + In("wmav2.wma") + " " + out + " && /usr/bin/python3 -c \"" +
             "import struct, sys\n"
             "from mutagen.asf import ASF, ASFByteArrayAttribute, ASFDWordAttribute\n" +
             "m = ASF(sys.argv[1])\n" + "m['Title'] = ['Dawn Song']\n" +
             "m['Author'] = ['The Band']\n" + "m['WM/AlbumTitle'] = ['The Album']\n" +
             "m['WM/TrackNumber'] = [ASFDWordAttribute(3)]\n" + "m['WM/Year'] = ['2021']\n" +
             "m['WM/Mood'] = ['Calm']\n" + "d = open(sys.argv[2], 'rb').read()\n" +
             "m['WM/Picture'] = [ASFByteArrayAttribute(struct.pack('<bI', 3, len(d)) + "
             "'image/jpeg\\0'.encode('utf-16-le') + 'Front\\0'.encode('utf-16-le') + d)]\n" +
             "m.save()\" " + out + " " + ShellQuoted(cover.string());
    });
    // What is kept: one cut short, protected ones, six channels (its
    // header's count: no encoder here writes one), text under a .wma name.
    Make("cut.wma", [&](auto out) { return "head -c 20000 " + In("wmav2.wma") + " >" + out; });
    Make("protected.wma", [&](auto out) {
      return WithObjectInHeader("2211b3fb-bd23-11d2-b4b7-00a0c955fc6e",
                                "struct.pack('<I', 8) + bytes(8) + struct.pack('<I', 4) + "
                                "b'DRM\\0' + struct.pack('<I', 4) + b'key\\0' + "
                                "struct.pack('<I', 1) + b'\\0'") +
             In("wmav2.wma") + " " + out;
    });
    Make("protected-extended.wma", [&](auto out) {
      return WithObjectInHeader("298ae614-2622-4c17-b935-dae07ee9289c",
                                "struct.pack('<I', 6) + b'<WRMH>'") +
             In("wmav1.wma") + " " + out;
    });
    Make("six.wma", [&](auto out) {
      return "/usr/bin/python3 -c \"import struct, sys, uuid\n"
             "m = bytearray(open(sys.argv[1], 'rb').read())\n"
             "at = m.index(uuid.UUID('f8699e40-5b4d-11cf-a8fd-00805f5c442b').bytes_le) + 54\n"
             "struct.pack_into('<H', m, at + 2, 6)\n"
             "open(sys.argv[2], 'wb').write(m)\" " +
             In("wmav2.wma") + " " + out;
    });
    Make("text.wma", [](auto out) { return "echo 'not a WMA file at all' >" + out; });
    // For a folder of every kind: a FLAC of the tone, as the FLAC tests make it.
    Make("tone.flac", [&](auto out) { return "flac -s -f -o " + out + " " + In("tone.wav"); });
  }

  // `original` is where it was, byte for byte, and not in the Recycle Bin.
  static void ExpectKept(const fs::path &original, const char *fixture) {
    EXPECT_TRUE(SameBytes(original, Fixtures() / fixture)) << original;
    EXPECT_EQ(TrashedFrom(AsWineNamesIt(original)), "") << original;
  }

  // How long what Debian's ffmpeg decodes `fixture` to lasts: what a lossy
  // one's MP3 is held to.
  static double DecodedSeconds(const char *fixture) {
    const double rate = Number(Probe(Fixtures() / fixture, "stream=sample_rate"));
    const double bytes = Number(
        Output("ffmpeg -v error -i " + In(fixture) + " -ac 1 -f s16le -c:a pcm_s16le - | wc -c"));
    return bytes / 2 / rate;
  }
};

// ---- What converts -----------------------------------------------------

struct ConvertCase {
  const char *name;
  const char *fixture;
  const char *sameAudioAs; // LAME's MP3 of the WAV it decodes to, for a lossless one
};
void PrintTo(const ConvertCase &c, std::ostream *os) {
  *os << c.name;
}

class WmaConverts : public Wma, public testing::WithParamInterface<ConvertCase> {};

TEST_P(WmaConverts, ToAnMp3OfItsLengthAndTheOriginalGoesToTheRecycleBin) {
  const ConvertCase &c = GetParam();
  const fs::path original = Put("take.wma", c.fixture);
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert(Quoted(InFolder("take.wma")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path mp3 = Folder() / "take.mp3";
  ExpectAnMp3Lasting(mp3, DecodedSeconds(c.fixture));
  if (*c.sameAudioAs != '\0') {
    EXPECT_TRUE(SameAudio(mp3, Fixtures() / c.sameAudioAs)) << "not the lossless samples";
  }
  ExpectInTheRecycleBin(original, Fixtures() / c.fixture);
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WmaConverts,
    testing::Values(ConvertCase{"WmaV1", "wmav1.wma", ""}, ConvertCase{"WmaV2", "wmav2.wma", ""},
                    ConvertCase{"WmaV1MonoAt48kHz", "wmav1-48k-mono.wma", ""},
                    ConvertCase{"WmaV2MonoAt48kHz", "wmav2-48k-mono.wma", ""},
                    ConvertCase{"WmaPro", "silence-2.wma", ""},
                    ConvertCase{"WmaLossless", "silence-3.wma", "silence-3.mp3"},
                    ConvertCase{"WmaLosslessOfTaglib", "lossless.wma", "lossless.mp3"}),
    [](const testing::TestParamInfo<ConvertCase> &info) { return info.param.name; });

TEST_F(Wma, ItsTagsAndPictureAreTheMp3sId3v23Tag) {
  Put("tagged.wma", "tagged.wma");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("tagged.wma")), OverwriteAnswer::No);

  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string tags = TagsPy("read " + ShellQuoted(Folder().string() + "/tagged.mp3"));
  EXPECT_THAT(tags, HasSubstr("TIT2=Dawn Song\n"));
  EXPECT_THAT(tags, HasSubstr("TPE1=The Band\n"));
  EXPECT_THAT(tags, HasSubstr("TALB=The Album\n"));
  EXPECT_THAT(tags, HasSubstr("TRCK=3\n"));
  EXPECT_THAT(tags, HasSubstr("TDRC=2021\n"));
  EXPECT_THAT(tags, HasSubstr("version=2.3\n"));
  const std::string cover = Output("sha256sum " + In("wma cover.jpg"));
  EXPECT_THAT(tags, HasSubstr("APIC=20000:" + cover.substr(0, 64) + "\n"));
  EXPECT_THAT(TagsPy("pictures " + ShellQuoted(Folder().string() + "/tagged.mp3")),
              HasSubstr("PICTURE=3|image/jpeg|Front|20000|" + cover.substr(0, 64) + "\n"));
  const std::string probed = Output("ffprobe -v error -show_entries format_tags -of "
                                    "default=nw=1 " +
                                    ShellQuoted((Folder() / "tagged.mp3").string()));
  EXPECT_THAT(probed, HasSubstr("TAG:WM/Mood=Calm\n"));
}

// ---- With the originals kept, and in folders ----------------------------

TEST_F(Wma, KeepPutsTheMp3BesideTheWmaAndLeavesIt) {
  const fs::path original = Put("take.wma", "wmav2.wma");
  const std::set<std::string> before = InDriveC();

  const ProgramRun run =
      RunDropConvert("/keep " + Quoted(InFolder("take.wma")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  ExpectAnMp3Lasting(Folder() / "take.mp3", DecodedSeconds("wmav2.wma"));
  ExpectKept(original, "wmav2.wma");
  EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
}

// A folder of every kind, WMAs of each codec among them, converted into a
// mirror of it with /to at V2: each file once, the MP3 decoded, and every
// original left as it was.
TEST_F(Wma, AFolderOfEveryKindIsMirroredWithToAndLeftAsItWas) {
  const std::vector<std::pair<std::string, const char *>> encoded = {
      {"a.wma", "wmav1.wma"}, {"b.WMA", "wmav2-48k-mono.wma"}, {"c.flac", "tone.flac"},
      {"d.wav", "tone.wav"},  {"CD 2/e.wma", "silence-2.wma"}, {"CD 2/f.wma", "silence-3.wma"}};
  std::vector<fs::path> originals;
  for (const auto &[name, fixture] : encoded)
    originals.push_back(Put("Album/" + name, fixture));
  const fs::path mp3 = Put("Album/h.mp3", "tone.mp3");
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert("/mp3:V2 " + Quoted("/to:" + InFolder("Car")) + " " +
                                            Quoted(InFolder("Album")),
                                        OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  const fs::path car = Folder() / "Car" / "Album";
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const std::string fixture = encoded[i].second;
    const bool wma = fixture.size() > 4 && fixture.compare(fixture.size() - 4, 4, ".wma") == 0;
    const fs::path result = fs::path(car / encoded[i].first).replace_extension(".mp3");
    ExpectAnMp3Lasting(result, wma ? DecodedSeconds(encoded[i].second) : kToneSeconds);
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

class WmaKept : public Wma, public testing::WithParamInterface<KeptCase> {};

TEST_P(WmaKept, BeforeAnyProgramRunsWithItsReason) {
  ExpectKeptAlone("take.wma", GetParam().fixture, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, WmaKept,
    testing::Values(
        KeptCase{"Cut", "cut.wma", "It is damaged or incomplete. Its audio data claims"},
        KeptCase{"CutOfMutagensData", "issue_29.wma",
                 "It is damaged or incomplete. Its audio data claims 675338 bytes"},
        KeptCase{"Protected", "protected.wma",
                 "It is protected (DRM): no decoder may read its audio."},
        KeptCase{"ProtectedByTheExtendedObject", "protected-extended.wma",
                 "It is protected (DRM): no decoder may read its audio."},
        KeptCase{"SixChannels", "six.wma", "It has 6 channels: the encoder takes only one or two."},
        KeptCase{"TextUnderAWmaName", "text.wma", "It is not a WMA file."}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

} // namespace
