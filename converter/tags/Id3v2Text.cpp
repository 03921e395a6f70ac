#include "tags/Id3v2Text.h"

#include "tags/TagText.h"

#include <algorithm>
#include <optional>

std::string DecodedId3Text(unsigned char encoding, const std::string &bytes) {
  switch (encoding) {
  case 0:
    return Utf8FromLatin1(bytes);
  case 1:
    return Utf8FromUtf16Bytes(bytes, false);
  case 2:
    return Utf8FromUtf16Bytes(bytes, true);
  case 3:
    return Utf8OrLatin1(bytes);
  default:
    return "";
  }
}

namespace {
// Where the end of the string that starts at `from` is; npos where it has none.
std::size_t EndOfId3String(unsigned char encoding, const std::string &bytes, std::size_t from) {
  if (encoding == 1 || encoding == 2) {
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
      if (bytes[i] == 0 && bytes[i + 1] == 0)
        return i;
    return std::string::npos;
  }
  return bytes.find('\0', from);
}

std::size_t EndBytes(unsigned char encoding) {
  return encoding == 1 || encoding == 2 ? 2 : 1;
}
} // namespace

std::string Id3StringAt(unsigned char encoding, const std::string &bytes, std::size_t from,
                        std::size_t &next) {
  const std::size_t end = std::min(EndOfId3String(encoding, bytes, from), bytes.size());
  next = end == bytes.size() ? end : end + EndBytes(encoding);
  return DecodedId3Text(encoding, bytes.substr(from, end - from));
}

std::vector<std::string> Id3TextValues(unsigned char encoding, const std::string &bytes) {
  std::vector<std::string> values;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::string value = WithoutBlanksAround(Id3StringAt(encoding, bytes, at, at));
    if (!value.empty())
      values.push_back(value);
  }
  return values;
}

unsigned char Id3v23EncodingOf(const std::vector<std::string> &texts) {
  for (const std::string &text : texts)
    if (!Latin1FromUtf8(text))
      return 1;
  return 0;
}

std::string Id3v23String(unsigned char encoding, const std::string &utf8) {
  if (encoding == 0)
    return Latin1FromUtf8(utf8).value_or("");
  return Utf16LeWithMark(utf8);
}

std::string Id3v23Ended(unsigned char encoding, const std::string &utf8) {
  return Id3v23String(encoding, utf8) + std::string(encoding == 0 ? 1 : 2, '\0');
}
