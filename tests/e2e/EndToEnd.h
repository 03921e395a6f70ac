#pragma once

// The fixture the end-to-end tests share: a Wine prefix whose C:\ holds the
// real encoder, a folder of each test's own, and tones to convert.
#include "Audio.h"
#include "WineRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

inline const double kToneSeconds = 3.0;
// One MPEG-1 Layer III frame at the lowest rate LAME picks for 96 kbit/s.
inline const double kOneFrame = 1152.0 / 32000;

// Read to the end, not by the file's size: files under /proc have none.
inline std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether two files hold the same bytes, without printing them when not.
inline testing::AssertionResult SameBytes(const fs::path &a, const fs::path &b) {
  const std::string first = Bytes(a), second = Bytes(b);
  if (first == second)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << a << " (" << first.size() << " bytes) differs from " << b
                                     << " (" << second.size() << " bytes)";
}

inline void Write(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class EndToEnd : public testing::Test {
protected:
  static fs::path DriveC() { return fs::path(Required("WINEPREFIX")) / "drive_c"; }
  static fs::path Fixtures() { return fs::path(Required("DROPCONVERT_E2E_DIR")) / "fixtures"; }

  // STEM.wav, a tone of `seconds` made by sox, and STEM.mp3, made of it by
  // the encoder itself, among the fixtures; made once.
  static void MakeTone(const std::string &stem, double seconds) {
    fs::create_directories(Fixtures());
    const fs::path wav = Fixtures() / (stem + ".wav"), mp3 = Fixtures() / (stem + ".mp3");
    if (!fs::exists(wav)) {
      ASSERT_EQ(Shell("sox -q -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth " +
                      std::to_string(seconds) + " sine 440"),
                0);
    }
    if (!fs::exists(mp3)) {
      ASSERT_EQ(Shell("wine 'C:\\lame-3.93\\lame.exe' -h -b 96 -S '" + WindowsPath(wav.string()) +
                      "' '" + WindowsPath(mp3.string()) + "' >/dev/null 2>&1"),
                0);
    }
  }

  static void SetUpTestSuite() { MakeTone("tone", kToneSeconds); }

  // A cover picture of `size` bytes named `name` among the fixtures, made
  // once: a JPEG's first bytes, then bytes that do not repeat.
  static fs::path MakeCover(const std::string &name, std::size_t size) {
    const fs::path picture = Fixtures() / name;
    if (!fs::exists(picture)) {
      std::string bytes = "\xFF\xD8\xFF\xE0";
      for (std::size_t i = bytes.size(); i < size; ++i)
        bytes += static_cast<char>((i * 2654435761u) >> 24);
      Write(picture, bytes);
    }
    return picture;
  }

  // A fresh folder C:\e2e\<test name> of this test's own.
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    folderName_ = "e2e\\" + name;
    folder_ = DriveC() / "e2e" / name;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }

  fs::path Folder() const { return folder_; }
  // The Windows path of a file in this test's folder.
  std::string InFolder(const std::string &file) const { return "C:\\" + folderName_ + "\\" + file; }
  static std::string Quoted(const std::string &path) { return "\"" + path + "\""; }

  fs::path PutTone(const fs::path &path, const char *fixture) const {
    fs::create_directories(path.parent_path());
    fs::copy_file(Fixtures() / fixture, path, fs::copy_options::overwrite_existing);
    return path;
  }

  static void ExpectWavOfTone(const fs::path &path) {
    const WavInfo wav = ReadWav(path.string());
    ASSERT_TRUE(wav.valid) << path;
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_NEAR(wav.seconds, kToneSeconds, kOneFrame);
  }

  static void ExpectMp3OfTone(const fs::path &path) {
    const Mp3Info mp3 = ReadMp3(path.string());
    ASSERT_TRUE(mp3.valid) << path;
    EXPECT_EQ(mp3.minKbps, 96);
    EXPECT_EQ(mp3.maxKbps, 96);
    const fs::path decoded = path.string() + ".decoded.wav";
    ASSERT_EQ(Shell("mpg123 -q -w '" + decoded.string() + "' '" + path.string() + "'"), 0);
    const WavInfo wav = ReadWav(decoded.string());
    fs::remove(decoded);
    ASSERT_TRUE(wav.valid);
    EXPECT_NEAR(wav.seconds, kToneSeconds, kOneFrame);
  }

  // What `command` printed on its standard output; "failed: ..." when it failed.
  static std::string Output(const std::string &command) {
    return ShellOutput(command + " 2>/dev/null");
  }
  // tests/e2e/tags.py, which writes and reads tags with mutagen: the command,
  // and what it printed.
  static std::string TagsPyCommand(const std::string &arguments) {
    const fs::path script = fs::path(__FILE__).parent_path() / "tags.py";
    return "/usr/bin/python3 " + ShellQuoted(script.string()) + " " + arguments;
  }
  static std::string TagsPy(const std::string &arguments) {
    return Output(TagsPyCommand(arguments));
  }

  static void ExpectOneErrorBox(const ProgramRun &run, const std::string &expected) {
    ASSERT_EQ(run.dialogs.size(), 1u) << run.output;
    EXPECT_EQ(run.dialogs[0].title, "DropConvert");
    EXPECT_EQ(run.dialogs[0].icon, "error icon");
    EXPECT_THAT(run.dialogs[0].text, testing::HasSubstr(expected)) << run.output;
    EXPECT_EQ(run.exitCode, 1);
  }

private:
  std::string folderName_;
  fs::path folder_;
};
