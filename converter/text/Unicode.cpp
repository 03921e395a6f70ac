#include "text/Unicode.h"

void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {
bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

std::optional<std::string> Utf8FromUtf16(const std::u16string &utf16) {
  std::string out;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (IsHighSurrogate(c)) {
      if (i + 1 == utf16.size() || !IsLowSurrogate(utf16[i + 1]))
        return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else if (IsLowSurrogate(c)) {
      return std::nullopt;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::optional<char32_t> Utf8CharacterAt(const std::string &utf8, std::size_t at,
                                        std::size_t &length) {
  const unsigned char lead = static_cast<unsigned char>(utf8[at]);
  const std::size_t bytes = lead < 0x80         ? 1
                            : (lead >> 5) == 6  ? 2
                            : (lead >> 4) == 14 ? 3
                            : (lead >> 3) == 30 ? 4
                                                : 0;
  length = 1;
  if (bytes == 0 || at + bytes > utf8.size())
    return std::nullopt;
  char32_t c = bytes == 1 ? lead : lead & (0x7F >> bytes);
  for (std::size_t k = 1; k < bytes; ++k) {
    const unsigned char next = static_cast<unsigned char>(utf8[at + k]);
    if ((next & 0xC0) != 0x80)
      return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[bytes] || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c))
    return std::nullopt; // an overlong form, or no character at all
  length = bytes;
  return c;
}

std::optional<std::u16string> Utf16FromUtf8(const std::string &utf8) {
  std::u16string out;
  for (std::size_t i = 0, length = 0; i < utf8.size(); i += length) {
    const std::optional<char32_t> character = Utf8CharacterAt(utf8, i, length);
    if (!character)
      return std::nullopt;
    const char32_t c = *character;
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}
