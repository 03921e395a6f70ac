#pragma once

// The FLACs that the tests of whole runs and drops put on the fake disk, what
// the fake decoder and encoder make of them; how those tests run the
// program, and what a run leaves in C:\.
#include "FakeSystem.h"
#include "TestAudio.h"
#include "run/Program.h"
#include "text/Unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flacs {

// 2205 samples of 16-bit stereo at 44.1 kHz, from flac; the WAV flac -d
// makes of it; an MP3 of two frames, as long as LAME's allow.
inline const std::string kFlac = testaudio::Fixture("plain.flac");
inline const std::string kDecodedFlac = testaudio::Wav(0.05, 44100, 2);
inline const std::string kMp3OfFlac = testaudio::Mp3(2, 2);

// An original of a kind that a decoder decodes first at `path`, what the
// decoder writes of it, and what the encoder makes of that.
inline void PutDecodedFirst(const std::string &path, const std::string &original,
                            const std::string &decoded, const std::string &mp3) {
  fake::PutFile(path, original);
  fake::Get().decodedFor[path] = decoded;
  fake::Get().encoderOutput = mp3;
}
// A FLAC, so.
inline void PutFlac(const std::string &path, const std::string &flac = kFlac,
                    const std::string &decoded = kDecodedFlac,
                    const std::string &mp3 = kMp3OfFlac) {
  PutDecodedFirst(path, flac, decoded, mp3);
}

// The text of the one box the run showed.
inline std::string OnlyBoxText() {
  EXPECT_EQ(fake::Get().boxes.size(), 1u);
  return fake::Get().boxes.empty() ? "" : fake::Get().boxes[0].text;
}

// Runs the program with `text` after its name.
inline int Drop(const std::string &text) {
  fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(text);
  return RunProgram();
}

// The files directly in C:\, where the work files are made.
inline std::vector<std::string> FilesInTheWorkFolder() {
  std::vector<std::string> files;
  for (const auto &[key, file] : fake::Get().files)
    if (key.rfind("c:\\", 0) == 0 && key.find('\\', 3) == std::string::npos)
      files.push_back(key);
  return files;
}

// The original at `source` is as it was dropped, nothing took its converted
// file's place at `target`, and nothing of the run is left in C:\ or in the
// record of runs.
inline void ExpectKeptAndNothingLeft(const std::string &source, const std::string &target,
                                     const std::string &original) {
  ASSERT_TRUE(fake::Exists(source));
  EXPECT_TRUE(fake::Contents(source) == original) << "the original was changed";
  EXPECT_FALSE(fake::Exists(target));
  EXPECT_TRUE(fake::Get().recycleBin.empty());
  EXPECT_TRUE(FilesInTheWorkFolder().empty());
  EXPECT_TRUE(fake::RecordNames().empty());
}

} // namespace flacs
