// Tags and cover art carried over both ways by the real program and the real
// encoder, on files that other programs tagged (mutagen, ffmpeg, eyeD3), read
// back with readers this project did not write (ffprobe, mutagen).
#include "EndToEnd.h"

#include <sstream>

using testing::HasSubstr;

namespace {

class Tags : public EndToEnd {
protected:
  static void SetUpTestSuite() {
    EndToEnd::SetUpTestSuite();
    // A cover of 600 KB, as a large JPEG from a shop is.
    MakeCover("cover 600k.jpg", 600000);
  }
  static fs::path Picture() { return Fixtures() / "cover 600k.jpg"; }

  // What mutagen reads of the ID3v2 tag of an MP3, or of a WAV's id3 chunk.
  static std::string Mutagen(const fs::path &file) {
    return TagsPy("read " + ShellQuoted(file.string()));
  }
  // What ffprobe reads of the file's tags, as "TAG:title=..." lines.
  static std::string Ffprobe(const fs::path &file) {
    return Output("ffprobe -v error -show_entries format_tags -of default=noprint_wrappers=1 " +
                  ShellQuoted(file.string()));
  }
  static std::string PictureLine() {
    const std::string of = Output("sha256sum " + ShellQuoted(Picture().string()));
    return "APIC=600000:" + of.substr(0, 64);
  }

  // Drops one file of this test's folder and expects it converted.
  void Convert(const std::string &name) {
    const ProgramRun run = RunDropConvert(Quoted(InFolder(name)), OverwriteAnswer::No);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.dialogs.empty()) << run.output;
  }
};

const char kTitle[] = "Dawn \xe5\xa4\x9c\xe6\x98\x8e\xe3\x81\x91";

TEST_F(Tags, AnMp3WithACoverOf600KBDecodesToAWavThatHoldsThemAll) {
  const fs::path mp3 = PutTone(Folder() / "cover art 600k.mp3", "tone.mp3");
  ASSERT_EQ(TagsPy("tag-mp3 " + ShellQuoted(mp3.string()) + " " + ShellQuoted(Picture().string())),
            "");

  Convert("cover art 600k.mp3");

  const fs::path wav = Folder() / "cover art 600k.wav";
  ExpectWavOfTone(wav);
  const std::string probed = Ffprobe(wav);
  EXPECT_THAT(probed, HasSubstr(std::string("TAG:title=") + kTitle + "\n"));
  EXPECT_THAT(probed, HasSubstr("TAG:artist=The Band\n"));
  EXPECT_THAT(probed, HasSubstr("TAG:album=The Album\n"));
  const std::string chunk = Mutagen(wav);
  EXPECT_THAT(chunk, HasSubstr(std::string("TIT2=") + kTitle + "\n"));
  EXPECT_THAT(chunk, HasSubstr("TRCK=3/12\n"));
  EXPECT_THAT(chunk, HasSubstr(PictureLine() + "\n"));
}

TEST_F(Tags, AWavThatFfmpegTaggedEncodesToAnMp3WithAnId3v23Tag) {
  const fs::path source = Folder() / "ffmpeg list info.wav";
  ASSERT_EQ(
      Output("ffmpeg -v error -i " + ShellQuoted((Fixtures() / "tone.wav").string()) +
             " -metadata title=" + ShellQuoted(kTitle) +
             " -metadata artist='Info Artist' -metadata album='Info Album' -metadata track=5 " +
             ShellQuoted(source.string())),
      "");

  Convert("ffmpeg list info.wav");

  const fs::path mp3 = Folder() / "ffmpeg list info.mp3";
  ExpectMp3OfTone(mp3);
  const std::string probed = Ffprobe(mp3);
  EXPECT_THAT(probed, HasSubstr(std::string("TAG:title=") + kTitle + "\n"));
  EXPECT_THAT(probed, HasSubstr("TAG:artist=Info Artist\n"));
  const std::string frames = Mutagen(mp3);
  EXPECT_THAT(frames, HasSubstr("TALB=Info Album\n"));
  EXPECT_THAT(frames, HasSubstr("TRCK=5\n"));
  EXPECT_THAT(frames, HasSubstr("version=2.3\n"));
}

TEST_F(Tags, AWavsId3ChunkIsTheMp3sTagPictureAndAll) {
  const fs::path wav = PutTone(Folder() / "id3 chunk.wav", "tone.wav");
  ASSERT_EQ(TagsPy("tag-wav " + ShellQuoted(wav.string()) + " " + ShellQuoted(Picture().string())),
            "");

  Convert("id3 chunk.wav");

  const std::string frames = Mutagen(Folder() / "id3 chunk.mp3");
  EXPECT_THAT(frames, HasSubstr(std::string("TIT2=") + kTitle + "\n"));
  EXPECT_THAT(frames, HasSubstr(PictureLine() + "\n"));
  ExpectMp3OfTone(Folder() / "id3 chunk.mp3");
}

TEST_F(Tags, AFieldRecordersDescriptionIsTheMp3sComment) {
  const fs::path source = Folder() / "field recorder.wav";
  ASSERT_EQ(Output("ffmpeg -v error -i " + ShellQuoted((Fixtures() / "tone.wav").string()) +
                   " -write_bext 1 -metadata description='Scene 4 take 2' " +
                   ShellQuoted(source.string())),
            "");

  Convert("field recorder.wav");

  EXPECT_THAT(Mutagen(Folder() / "field recorder.mp3"), HasSubstr("COMM=Scene 4 take 2\n"));
}

TEST_F(Tags, ARoundTripKeepsTitleArtistAlbumTrackAndThePicturesBytes) {
  const fs::path mp3 = PutTone(Folder() / "round trip.mp3", "tone.mp3");
  ASSERT_EQ(TagsPy("tag-mp3 " + ShellQuoted(mp3.string()) + " " + ShellQuoted(Picture().string())),
            "");
  const std::string before = Mutagen(mp3);

  Convert("round trip.mp3");
  Convert("round trip.wav");

  const std::string after = Mutagen(Folder() / "round trip.mp3");
  for (const std::string &line :
       {std::string("TIT2=") + kTitle, std::string("TPE1=The Band"), std::string("TALB=The Album"),
        std::string("TRCK=3/12"), PictureLine()}) {
    EXPECT_THAT(before, HasSubstr(line + "\n"));
    EXPECT_THAT(after, HasSubstr(line + "\n"));
  }
}

TEST_F(Tags, AnMp3WithThreeTagsKeepsAllTheirFieldsThroughAWavAndBack) {
  // The title in its ID3v2 tag, the artist in its APEv2 tag, the album and
  // the track in its ID3v1 tag.
  const fs::path mp3 = PutTone(Folder() / "three tags.mp3", "tone.mp3");
  ASSERT_EQ(TagsPy("title-and-ape " + ShellQuoted(mp3.string())), "");
  ASSERT_EQ(Shell("eyeD3 --v1 --album 'V1 Album' --track 4 " + ShellQuoted(mp3.string()) +
                  " >/dev/null 2>&1"),
            0);

  Convert("three tags.mp3");

  const fs::path wav = Folder() / "three tags.wav";
  ExpectWavOfTone(wav);
  const std::string probed = Ffprobe(wav);
  for (const std::string &line :
       {std::string("TAG:title=") + kTitle, std::string("TAG:artist=Ape Artist"),
        std::string("TAG:album=V1 Album"), std::string("TAG:track=4")})
    EXPECT_THAT(probed, HasSubstr(line + "\n"));
  const std::string chunk = Mutagen(wav);
  EXPECT_THAT(chunk, HasSubstr("TPE1=Ape Artist\n"));
  EXPECT_THAT(chunk, HasSubstr("TALB=V1 Album\n"));

  Convert("three tags.wav");

  const std::string frames = Mutagen(Folder() / "three tags.mp3");
  for (const std::string &line :
       {std::string("TIT2=") + kTitle, std::string("TPE1=Ape Artist"), std::string("TALB=V1 Album"),
        std::string("TRCK=4"), std::string("version=2.3")})
    EXPECT_THAT(frames, HasSubstr(line + "\n"));
}

TEST_F(Tags, AWavsInfoAddsToItsTitleOnlyId3ChunkTheArtistTheCommentAndTheFullDate) {
  const fs::path source = Folder() / "info and chunk.wav";
  ASSERT_EQ(Output("ffmpeg -v error -i " + ShellQuoted((Fixtures() / "tone.wav").string()) +
                   " -metadata title='Info Title' -metadata artist='Info Artist'"
                   " -metadata comment='Info comment' -metadata date=2026-03-14 " +
                   ShellQuoted(source.string())),
            "");
  ASSERT_EQ(TagsPy("title-chunk " + ShellQuoted(source.string()) + " 'Chunk Title'"), "");

  Convert("info and chunk.wav");

  const fs::path mp3 = Folder() / "info and chunk.mp3";
  ExpectMp3OfTone(mp3);
  const std::string frames = Mutagen(mp3);
  for (const char *line : {"TIT2=Chunk Title", "TPE1=Info Artist", "COMM=Info comment",
                           "TDRC=2026-03-14", "version=2.3"})
    EXPECT_THAT(frames, HasSubstr(line + std::string("\n")));
  const std::string probed = Ffprobe(mp3);
  EXPECT_THAT(probed, HasSubstr("TAG:artist=Info Artist\n"));
  EXPECT_THAT(probed, HasSubstr("TAG:comment=Info comment\n"));
  EXPECT_THAT(probed, HasSubstr("TAG:date=2026-03-14\n"));
}

// INFO's numbered genre is its name, once; a bare number a name, which no
// reader takes for a number; its ISRC, RIFF's source, is no recording code.
// Read back by mutagen and ffprobe.
struct InfoGenreCase {
  const char *name;
  const char *genre;       // as ffmpeg writes it into INFO
  const char *mutagenLine; // tags.py's line of it
  const char *ffprobeLine;
};
void PrintTo(const InfoGenreCase &c, std::ostream *os) {
  *os << c.name;
}

class InfoGenre : public Tags, public testing::WithParamInterface<InfoGenreCase> {};

TEST_P(InfoGenre, ReachesTheMp3AsItsReadersReadIt) {
  const fs::path source = Folder() / "info genre.wav";
  ASSERT_EQ(Output("ffmpeg -v error -i " + ShellQuoted((Fixtures() / "tone.wav").string()) +
                   " -metadata genre=" + ShellQuoted(GetParam().genre) +
                   " -metadata ISRC='Studio B' " + ShellQuoted(source.string())),
            "");

  Convert("info genre.wav");

  const fs::path mp3 = Folder() / "info genre.mp3";
  const std::string frames = Mutagen(mp3);
  EXPECT_THAT(frames, HasSubstr(GetParam().mutagenLine + std::string("\n")));
  EXPECT_THAT(frames, HasSubstr("TXXX:Source=Studio B\n"));
  EXPECT_THAT(frames, testing::Not(HasSubstr("TSRC")));
  const std::string probed = Ffprobe(mp3);
  EXPECT_THAT(probed, HasSubstr(GetParam().ffprobeLine + std::string("\n")));
  EXPECT_THAT(probed, HasSubstr("TAG:Source=Studio B\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Genres, InfoGenre,
    testing::Values(InfoGenreCase{"Numbered", "(17)", "TCON=Rock", "TAG:genre=Rock"},
                    InfoGenreCase{"ABareNumber", "6", "TXXX:GENRE=6", "TAG:GENRE=6"},
                    InfoGenreCase{"AName", "(c) Studio", "TCON=(c) Studio",
                                  "TAG:genre=(c) Studio"}),
    [](const testing::TestParamInfo<InfoGenreCase> &info) { return info.param.name; });

TEST_F(Tags, AnId3v24ChunkIsAnId3v23TagWithBothArtistsAndThePictureByteForByte) {
  const fs::path wav = PutTone(Folder() / "two artists.wav", "tone.wav");
  ASSERT_EQ(
      TagsPy("tag-wav-24 " + ShellQuoted(wav.string()) + " " + ShellQuoted(Picture().string())),
      "");
  ASSERT_THAT(Mutagen(wav), HasSubstr("version=2.4\n"));

  Convert("two artists.wav");

  const fs::path mp3 = Folder() / "two artists.mp3";
  ExpectMp3OfTone(mp3);
  const std::string artists = "Artist One/\xce\x91\xcf\x81\xcf\x84\xce\xaf\xcf\x83\xcf\x84"
                              "\xce\xb1\xcf\x82 \xce\x94\xcf\x8d\xce\xbf"; // Αρτίστας Δύο
  const std::string frames = Mutagen(mp3);
  EXPECT_THAT(frames, HasSubstr("version=2.3\n"));
  EXPECT_THAT(frames, HasSubstr("TPE1=" + artists + "\n"));
  EXPECT_THAT(frames, HasSubstr("TCON=Rock/Jazz\n"));
  EXPECT_THAT(frames, HasSubstr(std::string("TIT2=") + kTitle + "\n"));
  EXPECT_THAT(frames, HasSubstr(PictureLine() + "\n"));
  EXPECT_THAT(Ffprobe(mp3), HasSubstr("TAG:artist=" + artists + "\n"));
}

TEST_F(Tags, AFieldRecordersOriginatorAndItsDateAndTimeReachTheMp3) {
  const fs::path source = Folder() / "originator.wav";
  ASSERT_EQ(Output("ffmpeg -v error -i " + ShellQuoted((Fixtures() / "tone.wav").string()) +
                   " -write_bext 1 -metadata originator='Field Recorder' -metadata"
                   " origination_date=2024-05-01 -metadata origination_time=10:20:30 " +
                   ShellQuoted(source.string())),
            "");

  Convert("originator.wav");

  const fs::path mp3 = Folder() / "originator.mp3";
  const std::string frames = Mutagen(mp3);
  EXPECT_THAT(frames, HasSubstr("TENC=Field Recorder\n"));
  // ID3v2.3 holds the time to the minute.
  EXPECT_THAT(frames, HasSubstr("TDRC=2024-05-01 10:20:00\n"));
  const std::string probed = Ffprobe(mp3);
  EXPECT_THAT(probed, HasSubstr("TAG:encoded_by=Field Recorder\n"));
  EXPECT_THAT(probed, HasSubstr("TAG:date=2024-05-01 10:20\n"));
}

} // namespace
