#pragma once

#include <string>

// The words of space on a disk: sizes as a box gives them, and the reason a
// file does not fit.

// "about 31 MB" (rounded up), and "12 MB" (rounded down).
std::string AboutBytes(unsigned long long bytes);
std::string BytesDown(unsigned long long bytes);

// "There is not enough free space on D:\ for the converted file: it needs
// about 31 MB, and 12 MB are free."
std::string NoRoomText(const std::string &volume, const std::string &forWhat,
                       unsigned long long needs, unsigned long long free);
inline constexpr char kForTheConvertedFile[] = "the converted file";
inline constexpr char kForTheWorkFile[] = "its work file";
