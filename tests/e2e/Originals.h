#pragma once

// The fixture of the end-to-end tests of originals that other programs made
// (sox, flac, ffmpeg, mutagen): each made once among the fixtures, dropped
// from a folder of the test's own, and the converted file read back with
// ffprobe and mpg123; the original in the Recycle Bin, and nothing of the
// run left in C:\.
#include "EndToEnd.h"
#include "Trash.h"

#include <functional>
#include <set>
#include <string>

class Originals : public EndToEnd {
protected:
  // Each fixture is made once, under a name of its own until it is whole.
  // `command` is given the fixture's file to write, quoted for the shell.
  static void Make(const std::string &name,
                   const std::function<std::string(const std::string &out)> &command) {
    const fs::path made = Fixtures() / name;
    if (fs::exists(made))
      return;
    const fs::path making = Fixtures() / ("making-" + name);
    ASSERT_EQ(Shell("(" + command(ShellQuoted(making.string())) + ") >/dev/null 2>&1"), 0) << name;
    ASSERT_GT(fs::file_size(making), 0u) << name;
    fs::rename(making, made);
  }
  // A fixture as a word of a shell command.
  static std::string In(const std::string &fixture) {
    return ShellQuoted((Fixtures() / fixture).string());
  }
  // The encoder's own MP3 of a fixture WAV, with `options`.
  static std::string Lame(const std::string &options, const std::string &wav,
                          const std::string &out) {
    return "wine 'C:\\lame-3.93\\lame.exe' " + options + " " +
           ShellQuoted(WindowsPath((Fixtures() / wav).string())) + " \"$(winepath -w " + out +
           ")\"";
  }

  // `original` is in the Recycle Bin, as it was.
  static void ExpectInTheRecycleBin(const fs::path &original, const fs::path &asItWas) {
    EXPECT_FALSE(fs::exists(original)) << original;
    const std::string trashed = TrashedFrom(AsWineNamesIt(original));
    ASSERT_FALSE(trashed.empty()) << "no trash record for " << original;
    EXPECT_TRUE(SameBytes(Trash() / "files" / trashed, asItWas));
  }
  // `original` is where it was, byte for byte, and not in the Recycle Bin.
  static void ExpectKept(const fs::path &original, const char *fixture) {
    EXPECT_TRUE(SameBytes(original, Fixtures() / fixture)) << original;
    EXPECT_EQ(TrashedFrom(AsWineNamesIt(original)), "") << original;
  }
  // Puts `fixture` at `name` in this test's folder, with nothing of an
  // earlier run of the test in the trash.
  fs::path Put(const std::string &name, const char *fixture) const {
    const fs::path put = PutTone(Folder() / name, fixture);
    ForgetTrashed(AsWineNamesIt(put));
    return put;
  }

  // Drops `dropped`, a copy of `fixture`, alone: it converts with no box
  // into an MP3 as long as the fixture `lengthOf` (ffprobe's length of it;
  // else the tone's) and, where `sameAudioAs` names one, of the very audio
  // of that MP3; the original goes to the Recycle Bin, and nothing is left
  // in C:\.
  void ExpectConvertedAlone(const std::string &dropped, const char *fixture, const char *lengthOf,
                            const char *sameAudioAs) const {
    const fs::path original = Put(dropped, fixture);
    const std::set<std::string> before = InDriveC();

    const ProgramRun run = RunDropConvert(Quoted(InFolder(dropped)), OverwriteAnswer::No);

    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.dialogs.empty()) << run.output;
    const fs::path mp3 = fs::path(original).replace_extension(".mp3");
    ExpectAnMp3AsLongAs(mp3, Fixtures() / lengthOf, kToneSeconds);
    if (*sameAudioAs != '\0') {
      EXPECT_TRUE(SameAudio(mp3, Fixtures() / sameAudioAs)) << "not the lossless samples";
    }
    ExpectInTheRecycleBin(original, Fixtures() / fixture);
    EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
  }

  // Drops `dropped`, a copy of `fixture`, alone: it is kept before any
  // program runs, with one box that gives `reason` and exit code 1, the
  // original as it was and not in the Recycle Bin, and nothing is left.
  void ExpectKeptAlone(const std::string &dropped, const char *fixture,
                       const std::string &reason) const {
    const fs::path original = Put(dropped, fixture);
    const std::set<std::string> before = InDriveC();

    const ProgramRun run = RunDropConvert(Quoted(InFolder(dropped)), OverwriteAnswer::No);

    ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox(run, "DropConvert could not convert the file."));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_THAT(run.dialogs[0].text, testing::HasSubstr("\nReason: " + reason));
    EXPECT_THAT(run.dialogs[0].text, testing::HasSubstr("Nothing was changed."));
    EXPECT_TRUE(SameBytes(original, Fixtures() / fixture)) << "the original was changed";
    EXPECT_EQ(TrashedFrom(AsWineNamesIt(original)), "") << original;
    EXPECT_FALSE(fs::exists(fs::path(original).replace_extension(".mp3")));
    EXPECT_EQ(InDriveC(), before) << "a work file is left in C:\\";
  }

  // What is in C:\ itself, and the records of runs: a run that is over
  // leaves none of its work files there, nor its record.
  static std::set<std::string> InDriveC() {
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(DriveC()))
      names.insert(entry.path().filename().string());
    for (const fs::directory_entry &user : fs::directory_iterator(DriveC() / "users")) {
      const fs::path runs = user.path() / "AppData" / "Local" / "DropConvert" / "Runs";
      if (fs::is_directory(runs))
        for (const fs::directory_entry &record : fs::directory_iterator(runs))
          names.insert("record of a run: " + record.path().filename().string());
    }
    return names;
  }

  static double Number(const std::string &text) {
    try {
      return std::stod(text);
    } catch (const std::exception &) {
      return -1;
    }
  }
  // What ffprobe says of a file: "format_name=mp3", "codec_name=mp3",
  // "sample_rate=32000", "duration=3.06".
  static std::string Probe(const fs::path &file, const std::string &entry) {
    const std::string said =
        Output("ffprobe -v error -select_streams a:0 -show_entries " + entry +
               " -of default=noprint_wrappers=1:nokey=1 " + ShellQuoted(file.string()));
    return said.substr(0, said.find('\n'));
  }

  // An MP3 that ffprobe reads as one, as long as `original` (by ffprobe,
  // where the original's header says; else `seconds`) within the four frames
  // the program allows, and decoded by mpg123 to within one frame of it.
  static void ExpectAnMp3AsLongAs(const fs::path &mp3, const fs::path &original, double seconds) {
    const double probed = Number(Probe(original, "format=duration"));
    const double expected = probed > 0 ? probed : seconds;
    EXPECT_NEAR(expected, seconds, 0.001) << original;
    ExpectAnMp3Lasting(mp3, expected);
  }
  // An MP3 that ffprobe reads as one, `expected` seconds long within the
  // four frames the program allows, and decoded by mpg123 to within one
  // frame of it.
  static void ExpectAnMp3Lasting(const fs::path &mp3, double expected) {
    ASSERT_TRUE(fs::exists(mp3)) << mp3;
    EXPECT_EQ(Probe(mp3, "format=format_name"), "mp3");
    EXPECT_EQ(Probe(mp3, "stream=codec_name"), "mp3");
    const double rate = Number(Probe(mp3, "stream=sample_rate"));
    ASSERT_GT(rate, 0) << mp3;
    const double frame = 1152 / rate;
    EXPECT_NEAR(Number(Probe(mp3, "format=duration")), expected, 4 * frame) << mp3;
    const fs::path decoded = mp3.string() + ".decoded.wav";
    ASSERT_EQ(
        Shell("mpg123 -q -w " + ShellQuoted(decoded.string()) + " " + ShellQuoted(mp3.string())),
        0);
    const WavInfo wav = ReadWav(decoded.string());
    fs::remove(decoded);
    ASSERT_TRUE(wav.valid) << mp3;
    EXPECT_NEAR(wav.seconds, expected, frame) << mp3;
  }

  // The MP3's audio, after its ID3v2 tag, is byte for byte `reference`: what
  // the encoder made of the WAV that the original was made of.
  static testing::AssertionResult SameAudio(const fs::path &mp3, const fs::path &reference) {
    const std::string bytes = Bytes(mp3);
    std::size_t audio = 0;
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0) {
      const auto syncsafe = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) & 0x7F);
      };
      audio = 10 + (syncsafe(6) << 21 | syncsafe(7) << 14 | syncsafe(8) << 7 | syncsafe(9));
    }
    const std::string expected = Bytes(reference);
    if (audio <= bytes.size() && bytes.compare(audio, std::string::npos, expected) == 0)
      return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << mp3 << " holds " << bytes.size() - std::min(audio, bytes.size())
           << " bytes of audio after its tag, not the " << expected.size() << " of " << reference;
  }
};
