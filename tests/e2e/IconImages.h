#pragma once

// The images of an icon file (.ico), as Windows picks one for each size:
// each one's size and colour depth, and the pixels of those stored as a
// bitmap. A PNG image (256 pixels, as Windows Vista reads it) is named as
// such and not decoded.

#include <cstdint>
#include <string>
#include <vector>

// The icon's images as icoutils lists them (icotool -l): every size Windows
// asks for, the 32x32 one in 24-bit colour.
inline const char kIconSizes[] =
    "--icon --index=1 --width=16 --height=16 --bit-depth=32 --palette-size=0\n"
    "--icon --index=2 --width=24 --height=24 --bit-depth=32 --palette-size=0\n"
    "--icon --index=3 --width=32 --height=32 --bit-depth=24 --palette-size=0\n"
    "--icon --index=4 --width=48 --height=48 --bit-depth=32 --palette-size=0\n"
    "--icon --index=5 --width=256 --height=256 --bit-depth=32 --palette-size=0\n";

struct Pixel {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct IconImage {
  int width = 0, height = 0, bitsPerPixel = 0;
  bool png = false;
  std::vector<Pixel> pixels; // a bitmap's, top row first; its mask as alpha when it has no alpha
  const Pixel &At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Every image of the icon, in the file's order; none when the file is not
// an icon, or is cut.
std::vector<IconImage> ReadIconImages(const std::string &bytes);
