#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The value of `text` when it is a number written in the digits 0 to 9 alone,
// one to `mostDigits` of them (at most 19, which never overflow); else empty.
// No sign, blank or other character is taken.
std::optional<unsigned long long> DigitsValue(const std::string &text, std::size_t mostDigits);
