#pragma once

#include "conversion/Mp3Quality.h"

#include <optional>
#include <string>
#include <vector>

// The options a drop may begin with, as a shortcut's own arguments come
// before the files dropped onto it: `/mp3:QUALITY`, the quality of the MP3
// files made of the WAV files dropped. From the first item that is not an
// option on, every item is a dropped file.
struct DropOptions {
  Mp3Quality quality = DefaultMp3Quality();
  std::vector<std::string> files;
  std::optional<std::string> wrong; // the box's text when an option is not known
};
DropOptions ReadDropOptions(const std::vector<std::string> &items);
