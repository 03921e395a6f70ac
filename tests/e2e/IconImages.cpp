#include "IconImages.h"

namespace {

std::uint32_t Little(const std::string &bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// A bitmap image as an icon holds it: a BITMAPINFOHEADER whose height is
// twice the image's (its colours, then its AND mask), rows bottom-up, each
// padded to four bytes. Colours of 24 or 32 bits only, as DropConvert's are.
bool ReadBitmap(const std::string &image, IconImage &icon) {
  if (image.size() < 40 || Little(image, 0, 4) != 40)
    return false;
  const int width = static_cast<int>(Little(image, 4, 4));
  const int height = static_cast<int>(Little(image, 8, 4)) / 2;
  const int bits = static_cast<int>(Little(image, 14, 2));
  if (width != icon.width || height != icon.height || (bits != 24 && bits != 32))
    return false;
  icon.bitsPerPixel = bits;
  const std::size_t colourRow = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
  const std::size_t maskRow = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t colours = 40, mask = colours + colourRow * static_cast<std::size_t>(height);
  if (image.size() < mask + maskRow * static_cast<std::size_t>(height))
    return false;
  icon.pixels.resize(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(height - 1 - y); // bottom-up
    for (int x = 0; x < width; ++x) {
      const std::size_t at = colours + row * colourRow + static_cast<std::size_t>(x) * bits / 8;
      Pixel &pixel = icon.pixels[static_cast<std::size_t>(y * width + x)];
      pixel.blue = static_cast<std::uint8_t>(image[at]);
      pixel.green = static_cast<std::uint8_t>(image[at + 1]);
      pixel.red = static_cast<std::uint8_t>(image[at + 2]);
      if (bits == 32) {
        pixel.alpha = static_cast<std::uint8_t>(image[at + 3]);
      } else {
        const unsigned char maskByte = static_cast<unsigned char>(
            image[mask + row * maskRow + static_cast<std::size_t>(x) / 8]);
        pixel.alpha = (maskByte & (0x80 >> (x % 8))) ? 0 : 255;
      }
    }
  }
  return true;
}

} // namespace

std::vector<IconImage> ReadIconImages(const std::string &bytes) {
  // ICONDIR: reserved 0, type 1, the count; then an entry of 16 bytes each.
  if (bytes.size() < 6 || Little(bytes, 0, 2) != 0 || Little(bytes, 2, 2) != 1)
    return {};
  const std::size_t count = Little(bytes, 4, 2);
  if (bytes.size() < 6 + 16 * count)
    return {};
  std::vector<IconImage> images;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    IconImage icon;
    // A width or height of 0 stands for 256.
    icon.width = bytes[entry] == 0 ? 256 : static_cast<unsigned char>(bytes[entry]);
    icon.height = bytes[entry + 1] == 0 ? 256 : static_cast<unsigned char>(bytes[entry + 1]);
    const std::size_t size = Little(bytes, entry + 8, 4), offset = Little(bytes, entry + 12, 4);
    if (offset > bytes.size() || size > bytes.size() - offset)
      return {};
    const std::string image = bytes.substr(offset, size);
    if (image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
      icon.png = true;
      icon.bitsPerPixel = static_cast<int>(Little(bytes, entry + 6, 2));
    } else if (!ReadBitmap(image, icon)) {
      return {};
    }
    images.push_back(icon);
  }
  return images;
}
