#pragma once

#include <optional>
#include <string>
#include <vector>

// The quality of the MP3 files a drop makes of its WAV files: LAME's
// constant bit rates, or its variable bit rate from V0 (the highest) to V9.
struct Mp3Quality {
  std::string name;    // as the option names it: "96", "320", "V2"
  std::string options; // LAME's, between its name and the files: "-h -V 2 -S"
  bool variable = false;
  unsigned kbps = 0; // the constant rate; for a variable one, the most a frame takes
  bool operator==(const Mp3Quality &other) const { return name == other.name; }
};

// 96 kbit/s, the command line DropConvert has always run.
Mp3Quality DefaultMp3Quality();
// The quality of that name ("v2" is V2), or none.
std::optional<Mp3Quality> Mp3QualityNamed(const std::string &name);
// Every name, in the order the box lists them.
std::vector<std::string> Mp3QualityNames();
// "96 kbit/s", "variable bit rate V2": how the question names it.
std::string Mp3QualityText(const Mp3Quality &quality);

// The most kbit/s LAME 3.100 writes in a frame of an MP3 made of a WAV at
// `sampleRate` (measured): MPEG-2.5 at 11,025 Hz and below takes 64,
// MPEG-2 up to 24,000 Hz 160, MPEG-1 320.
unsigned MostKbpsAt(long sampleRate);
