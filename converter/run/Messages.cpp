#include "run/Messages.h"

#include "text/Digits.h"
#include "text/Unicode.h"

#include <optional>
#include <utility>

namespace {
// Numbers in a message are counts and indexes of a drop: nine digits are more
// than any drop holds, and never overflow.
constexpr std::size_t kMostDigits = 9;
} // namespace

void MessageWriter::Put(const std::string &utf8) {
  const bool valid = Utf16FromUtf8(utf8).has_value();
  message_ += std::to_string(valid ? utf8.size() : 0);
  message_ += ':';
  if (valid)
    message_ += utf8;
}

void MessageWriter::Put(std::size_t number) {
  Put(std::to_string(number));
}

bool MessageReader::Next(std::string &utf8) {
  std::size_t at = at_, length = 0;
  for (; at < message_.size() && message_[at] >= '0' && message_[at] <= '9'; ++at) {
    if (at - at_ == kMostDigits)
      return false;
    length = length * 10 + static_cast<std::size_t>(message_[at] - '0');
  }
  if (at == at_ || at >= message_.size() || message_[at] != ':' ||
      message_.size() - at - 1 < length)
    return false;
  std::string text = message_.substr(at + 1, length);
  if (!Utf16FromUtf8(text)) // not valid UTF-8, or cut inside a character
    return false;
  utf8 = std::move(text);
  at_ = at + 1 + length;
  return true;
}

bool MessageReader::Number(std::size_t &number) {
  unsigned long long value = 0;
  if (!Number(value, kMostDigits))
    return false;
  number = static_cast<std::size_t>(value);
  return true;
}

bool MessageReader::Number(unsigned long long &number, std::size_t mostDigits) {
  const std::size_t before = at_;
  std::string text;
  std::optional<unsigned long long> value;
  if (!Next(text) || !(value = DigitsValue(text, mostDigits))) {
    at_ = before;
    return false;
  }
  number = *value;
  return true;
}
