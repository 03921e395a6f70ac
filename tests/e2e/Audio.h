#pragma once

#include <string>

// What the end-to-end tests read from audio files, parsed here so that a
// wrong header fails a test rather than passing through a lenient tool.

struct WavInfo {
  bool valid = false; // RIFF WAVE with a PCM format chunk and a data chunk
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  double seconds = 0;
};
WavInfo ReadWav(const std::string &path);

struct Mp3Info {
  bool valid = false;      // starts with MPEG audio frames, back to back
  bool mpeg1Layer3 = true; // every frame is MPEG-1 Layer III
  int frames = 0;
  int minKbps = 0, maxKbps = 0;
  // The first frame's LAME header: "Xing" for a variable bit rate, "Info"
  // for a constant one, "" for none.
  std::string lameTag;
};
Mp3Info ReadMp3(const std::string &path);
