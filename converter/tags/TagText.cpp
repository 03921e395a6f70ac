#include "tags/TagText.h"

#include "text/Unicode.h"

#include <optional>

std::string Utf8FromLatin1(const std::string &bytes) {
  std::string out;
  for (char byte : bytes)
    AppendUtf8(out, static_cast<unsigned char>(byte)); // Latin-1 is the first 256 code points
  return out;
}

std::string Utf8FromUtf16Bytes(const std::string &bytes, bool bigEndianWithoutMark) {
  std::size_t at = 0;
  bool bigEndian = bigEndianWithoutMark;
  if (bytes.size() >= 2) {
    const unsigned char a = static_cast<unsigned char>(bytes[0]),
                        b = static_cast<unsigned char>(bytes[1]);
    if (a == 0xFF && b == 0xFE) {
      bigEndian = false;
      at = 2;
    } else if (a == 0xFE && b == 0xFF) {
      bigEndian = true;
      at = 2;
    }
  }
  std::u16string units;
  for (; at + 1 < bytes.size(); at += 2) {
    const unsigned char a = static_cast<unsigned char>(bytes[at]),
                        b = static_cast<unsigned char>(bytes[at + 1]);
    units += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return Utf8FromUtf16(units).value_or("");
}

bool IsValidUtf8(const std::string &bytes) {
  return Utf16FromUtf8(bytes).has_value();
}

std::string Utf8OrLatin1(const std::string &bytes) {
  return IsValidUtf8(bytes) ? bytes : Utf8FromLatin1(bytes);
}

std::string TrimmedTagText(std::string text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos)
    text.resize(nul);
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  text.resize(last == std::string::npos ? 0 : last + 1);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first == std::string::npos ? "" : text.substr(first);
}

std::string Utf16LeWithMark(const std::string &utf8) {
  std::string out = "\xFF\xFE";
  for (char16_t unit : Utf16FromUtf8(utf8).value_or(u"")) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}
