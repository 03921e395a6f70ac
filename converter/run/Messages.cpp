#include "run/Messages.h"

#include "text/Unicode.h"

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
  const std::size_t before = at_;
  std::string text;
  if (!Next(text) || text.empty() || text.size() > kMostDigits ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    at_ = before;
    return false;
  }
  number = std::stoul(text);
  return true;
}
