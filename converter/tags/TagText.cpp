#include "tags/TagText.h"

#include "text/Unicode.h"

#include <optional>

namespace {
// Windows-1252's characters at 0x80 to 0x9F; 0 where the byte is unused.
const char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Each character of valid UTF-8 text as the byte `toByte` gives it, or none
// where one has no byte.
template <typename ToByte>
std::optional<std::string> SingleBytes(const std::string &utf8, ToByte toByte) {
  std::string out;
  for (std::size_t at = 0, length = 0; at < utf8.size(); at += length) {
    const std::optional<char32_t> c = Utf8CharacterAt(utf8, at, length);
    const std::optional<unsigned char> byte = c ? toByte(*c) : std::nullopt;
    if (!byte)
      return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}
} // namespace

std::string Utf8FromLatin1(const std::string &bytes) {
  std::string out;
  for (char byte : bytes)
    AppendUtf8(out, static_cast<unsigned char>(byte)); // Latin-1 is the first 256 code points
  return out;
}

std::optional<std::string> Latin1FromUtf8(const std::string &utf8) {
  return SingleBytes(utf8, [](char32_t c) -> std::optional<unsigned char> {
    if (c > 0xFF || (c >= 0x80 && c < 0xA0))
      return std::nullopt;
    return static_cast<unsigned char>(c);
  });
}

std::string Utf8FromCp1252(const std::string &bytes) {
  std::string out;
  for (char byte : bytes) {
    const unsigned char b = static_cast<unsigned char>(byte);
    const char16_t high = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : 0;
    AppendUtf8(out, high != 0 ? high : b);
  }
  return out;
}

std::optional<std::string> Cp1252FromUtf8(const std::string &utf8) {
  return SingleBytes(utf8, [](char32_t c) -> std::optional<unsigned char> {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
      return static_cast<unsigned char>(c);
    for (unsigned i = 0; i < 32; ++i)
      if (kCp1252High[i] != 0 && kCp1252High[i] == c)
        return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
  });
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

std::string Utf8OrCp1252(const std::string &bytes) {
  return IsValidUtf8(bytes) ? bytes : Utf8FromCp1252(bytes);
}

std::string TrimmedTagText(std::string text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos)
    text.resize(nul);
  return WithoutBlanksAround(text);
}

std::string WithoutBlanksAround(const std::string &text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Utf16LeWithMark(const std::string &utf8) {
  std::string out = "\xFF\xFE";
  for (char16_t unit : Utf16FromUtf8(utf8).value_or(u"")) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}
