// Ogg originals (Vorbis, Opus and FLAC in Ogg) made by Debian's oggenc,
// opusenc, flac --ogg and ffmpeg and tagged by mutagen, dropped onto the
// real program, which decodes them with the real ffmpeg.exe and encodes
// with the real lame.exe under Wine; the results read back with ffprobe,
// mpg123 and mutagen. What the program cannot take is kept before any
// program runs, and nothing of a run is left in C:\.
#include "Originals.h"

#include <set>
#include <string>

using testing::HasSubstr;

namespace {

class Ogg : public Originals {
protected:
  static void SetUpTestSuite() {
    Originals::SetUpTestSuite();
    const std::string ff = "ffmpeg -v error -y ";
    // Of the 3-second tone (44.1 kHz, stereo), and of it at 48 kHz in mono.
    Make("tone-48k-mono.wav",
         [&](auto out) { return "sox -q " + In("tone.wav") + " -r 48000 -c 1 " + out; });
    Make("vorbis.ogg", [&](auto out) { return "oggenc -Q -q 3 -o " + out + " " + In("tone.wav"); });
    Make("vorbis-48k-mono.ogg",
         [&](auto out) { return "oggenc -Q -q 1 -o " + out + " " + In("tone-48k-mono.wav"); });
    Make("ffmpeg-vorbis.ogg",
         [&](auto out) { return ff + "-i " + In("tone.wav") + " -c:a libvorbis -f ogg " + out; });
    Make("opus.opus", [&](auto out) { return "opusenc --quiet " + In("tone.wav") + " " + out; });
    Make("opus-48k-mono.opus", [&](auto out) {
      return "opusenc --quiet --bitrate 32 " + In("tone-48k-mono.wav") + " " + out;
    });
    Make("flac.oga", [&](auto out) { return "flac -s --ogg -f -o " + out + " " + In("tone.wav"); });
    Make("flac-48k-mono.oga",
         [&](auto out) { return "flac -s --ogg -f -o " + out + " " + In("tone-48k-mono.wav"); });
    Make("tone-48k-mono.mp3",
         [&](auto out) { return Lame("-h -b 96 -S", "tone-48k-mono.wav", out); });
    // Tagged by mutagen: text, a track of a total, and a cover as a FLAC
    // PICTURE block in base64; an Opus with the older COVERART.
    const fs::path cover = MakeCover("ogg cover.jpg", 20000);
    const std::string python = "/usr/bin/python3 -c \"import base64, sys\n"
                               "from mutagen.flac import Picture\n"
                               "from mutagen.oggvorbis import OggVorbis\n"
                               "from mutagen.oggopus import OggOpus\n"
                               "data = open(sys.argv[2], 'rb').read()\n";
    Make("tagged.ogg", [&](auto out) {
      return "cp " + In("vorbis.ogg") + " " + out + " && " + python +
             "p = Picture()\np.type, p.mime, p.desc, p.data = 3, 'image/jpeg', 'Front', data\n"
             "v = OggVorbis(sys.argv[1])\nv['TITLE'] = 'Dawn Song'\nv['ARTIST'] = 'The Band'\n"
             "v['ALBUM'] = 'The Album'\nv['TRACKNUMBER'] = '3'\nv['TRACKTOTAL'] = '12'\n"
             "v['MUSICBRAINZ_ALBUMID'] = 'abc-123'\n"
             "v['METADATA_BLOCK_PICTURE'] = base64.b64encode(p.write()).decode()\n"
             "v.save()\" " +
             out + " " + ShellQuoted(cover.string());
    });
    Make("tagged.opus", [&](auto out) {
      return "cp " + In("opus.opus") + " " + out + " && " + python +
             "o = OggOpus(sys.argv[1])\no['TITLE'] = 'Voice Note'\no['ARTIST'] = 'Me'\n"
             "o['COVERART'] = base64.b64encode(data).decode()\no['COVERARTMIME'] = 'image/jpeg'\n"
             "o.save()\" " +
             out + " " + ShellQuoted(cover.string());
    });
    // What is kept: six channels, a cut one, a chained one, text.
    Make("six.ogg", [&](auto out) {
      return "sox -q -n -r 48000 -c 6 -b 16 " + In("six-channels.wav") + " synth 1 sine 440 && " +
             "oggenc -Q -o " + out + " " + In("six-channels.wav");
    });
    Make("cut.ogg", [&](auto out) { return "head -c -2000 " + In("vorbis.ogg") + " >" + out; });
    Make("chained.ogg", [&](auto out) {
      return "cat " + In("vorbis.ogg") + " " + In("vorbis-48k-mono.ogg") + " >" + out;
    });
    Make("text.ogg", [](auto out) { return "echo 'not an Ogg file at all' >" + out; });
    Make("tone.flac", [&](auto out) { return "flac -s -f -o " + out + " " + In("tone.wav"); });
  }
};

// ---- What converts -----------------------------------------------------

struct ConvertCase {
  const char *name;
  const char *fixture;
  const char *dropped;
  const char *madeOf;      // the WAV it was made of, whose length the MP3 has
  const char *sameAudioAs; // LAME's MP3 of that WAV, for a lossless one
};
void PrintTo(const ConvertCase &c, std::ostream *os) {
  *os << c.name;
}

class OggConverts : public Ogg, public testing::WithParamInterface<ConvertCase> {};

TEST_P(OggConverts, ToAnMp3OfItsLengthAndTheOriginalGoesToTheRecycleBin) {
  const ConvertCase &c = GetParam();
  // Against the WAV: ffprobe counts an Opus's pre-skip in its length.
  ExpectConvertedAlone(c.dropped, c.fixture, c.madeOf, c.sameAudioAs);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OggConverts,
    testing::Values(ConvertCase{"Vorbis", "vorbis.ogg", "take.ogg", "tone.wav", ""},
                    ConvertCase{"VorbisMonoAt48kHz", "vorbis-48k-mono.ogg", "take.ogg",
                                "tone-48k-mono.wav", ""},
                    ConvertCase{"VorbisOfFfmpeg", "ffmpeg-vorbis.ogg", "take.oga", "tone.wav", ""},
                    ConvertCase{"Opus", "opus.opus", "note.opus", "tone.wav", ""},
                    ConvertCase{"OpusMonoAt48kHzNamedOgg", "opus-48k-mono.opus", "note.ogg",
                                "tone-48k-mono.wav", ""},
                    ConvertCase{"FlacInOgg", "flac.oga", "take.oga", "tone.wav", "tone.mp3"},
                    ConvertCase{"FlacInOggMonoAt48kHz", "flac-48k-mono.oga", "take.ogg",
                                "tone-48k-mono.wav", "tone-48k-mono.mp3"}),
    [](const testing::TestParamInfo<ConvertCase> &info) { return info.param.name; });

TEST_F(Ogg, ItsCommentsAndCoverAreTheMp3sId3v23Tag) {
  Put("tagged.ogg", "tagged.ogg");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("tagged.ogg")), OverwriteAnswer::No);

  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string mp3 = ShellQuoted(Folder().string() + "/tagged.mp3");
  const std::string tags = TagsPy("read " + mp3);
  EXPECT_THAT(tags, HasSubstr("TIT2=Dawn Song\n"));
  EXPECT_THAT(tags, HasSubstr("TPE1=The Band\n"));
  EXPECT_THAT(tags, HasSubstr("TALB=The Album\n"));
  EXPECT_THAT(tags, HasSubstr("TRCK=3/12\n"));
  EXPECT_THAT(tags, HasSubstr("version=2.3\n"));
  const std::string cover = Output("sha256sum " + In("ogg cover.jpg")).substr(0, 64);
  EXPECT_THAT(TagsPy("pictures " + mp3), HasSubstr("PICTURE=3|image/jpeg|Front|20000|" + cover));
  EXPECT_THAT(Output("ffprobe -v error -show_entries format_tags -of default=nw=1 " + mp3),
              HasSubstr("TAG:MUSICBRAINZ_ALBUMID=abc-123\n"));
}

TEST_F(Ogg, AnOpusCoverArtIsTheMp3sFrontCover) {
  Put("tagged.opus", "tagged.opus");

  const ProgramRun run = RunDropConvert(Quoted(InFolder("tagged.opus")), OverwriteAnswer::No);

  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string mp3 = ShellQuoted(Folder().string() + "/tagged.mp3");
  EXPECT_THAT(TagsPy("read " + mp3), HasSubstr("TIT2=Voice Note\n"));
  const std::string cover = Output("sha256sum " + In("ogg cover.jpg")).substr(0, 64);
  EXPECT_THAT(TagsPy("pictures " + mp3), HasSubstr("PICTURE=3|image/jpeg||20000|" + cover));
}

// A folder of Oggs beside other kinds, with /keep: each converted, each
// original left as it was.
TEST_F(Ogg, AFolderOfOggsAndOthersIsConvertedWithKeep) {
  const std::vector<std::pair<std::string, const char *>> encoded = {{"a.ogg", "vorbis.ogg"},
                                                                     {"b.opus", "opus.opus"},
                                                                     {"c.oga", "flac.oga"},
                                                                     {"d.flac", "tone.flac"},
                                                                     {"e.wav", "tone.wav"}};
  std::vector<fs::path> originals;
  for (const auto &[name, fixture] : encoded)
    originals.push_back(Put("Album/" + name, fixture));
  const std::set<std::string> before = InDriveC();

  const ProgramRun run = RunDropConvert("/keep " + Quoted(InFolder("Album")), OverwriteAnswer::No);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.dialogs.empty()) << run.output;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const fs::path result = fs::path(originals[i]).replace_extension(".mp3");
    // Against the WAV each was made of (ffprobe counts an Opus's pre-skip).
    ExpectAnMp3AsLongAs(result, Fixtures() / "tone.wav", kToneSeconds);
    EXPECT_TRUE(SameBytes(originals[i], Fixtures() / encoded[i].second)) << originals[i];
  }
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

class OggKept : public Ogg, public testing::WithParamInterface<KeptCase> {};

TEST_P(OggKept, BeforeAnyProgramRunsWithItsReason) {
  ExpectKeptAlone(GetParam().dropped, GetParam().fixture, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Originals, OggKept,
    testing::Values(
        KeptCase{"SixChannels", "six.ogg", "take.ogg",
                 "It has 6 channels: the encoder takes only one or two."},
        KeptCase{"Cut", "cut.ogg", "take.ogg",
                 "It is damaged or incomplete. Its last page does not end its stream: the file "
                 "is cut short."},
        KeptCase{"Chained", "chained.ogg", "take.ogg",
                 "It is a chained Ogg: several streams one after another, which are not "
                 "converted as one."},
        KeptCase{"TextUnderAnOggName", "text.ogg", "take.ogg", "It is not an Ogg file."},
        KeptCase{"TextUnderAnOpusName", "text.ogg", "take.opus", "It is not an Ogg file."}),
    [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

} // namespace
