// Tags and cover art carried over both ways by the real program and the real
// encoder, on files that other programs tagged (mutagen, ffmpeg), read back
// with readers this project did not write (ffprobe, mutagen).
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

} // namespace
