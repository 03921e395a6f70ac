#pragma once

// The originals that the tests of whole drops put on the fake disk, and what
// the fake encoder makes of each.
#include "FakeSystem.h"
#include "TestAudio.h"
#include "conversion/Conversions.h"

#include <string>

namespace originals {

inline const std::string kWav = testaudio::Wav(1.0);
inline const std::string kMp3OfWav = testaudio::Mp3(30, 30);
inline const std::string kMp3 = testaudio::Mp3(28, 28);
inline const std::string kWavOfMp3 = testaudio::Wav(1.008);

// An original of its kind at `path`, and what the encoder makes of it.
inline void Put(const std::string &path) {
  const bool mp3 = KindByLastThreeCharacters(path) == "mp3";
  fake::PutFile(path, mp3 ? kMp3 : kWav);
  fake::Get().outputFor[path] = mp3 ? kWavOfMp3 : kMp3OfWav;
}

// The original is still there, as it was put.
inline bool Untouched(const std::string &path) {
  return fake::Exists(path) &&
         fake::Contents(path) == (KindByLastThreeCharacters(path) == "mp3" ? kMp3 : kWav);
}

// The original has gone, and its converted file is in its place, whole.
inline bool Converted(const std::string &path) {
  const bool mp3 = KindByLastThreeCharacters(path) == "mp3";
  const std::string result = path.substr(0, path.size() - 4) + (mp3 ? ".wav" : ".mp3");
  return !fake::Exists(path) && fake::Exists(result) &&
         fake::Contents(result) == (mp3 ? kWavOfMp3 : kMp3OfWav);
}

} // namespace originals
