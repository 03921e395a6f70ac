#pragma once

#include <optional>
#include <string>

// The program keeps every name as UTF-8 text; Windows takes and gives UTF-16.

// Empty when `utf16` is not valid UTF-16 (a surrogate without its pair).
std::optional<std::string> Utf8FromUtf16(const std::u16string &utf16);
// Empty when `utf8` is not valid UTF-8.
std::optional<std::u16string> Utf16FromUtf8(const std::string &utf8);
