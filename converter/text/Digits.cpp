#include "text/Digits.h"

std::optional<unsigned long long> DigitsValue(const std::string &text, std::size_t mostDigits) {
  constexpr std::size_t kNeverOverflow = 19;
  if (text.empty() || text.size() > mostDigits || text.size() > kNeverOverflow)
    return std::nullopt;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  return value;
}
