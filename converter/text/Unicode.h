#pragma once

#include <optional>
#include <string>

// The program keeps every name as UTF-8 text; Windows takes and gives UTF-16.

// The character of UTF-8 text at `at`, and in `length` how many bytes it
// takes; empty where no valid character starts there (then `length` is 1,
// to step over that byte).
std::optional<char32_t> Utf8CharacterAt(const std::string &utf8, std::size_t at,
                                        std::size_t &length);
// Appends the character's UTF-8 form.
void AppendUtf8(std::string &out, char32_t c);

// Empty when `utf16` is not valid UTF-16 (a surrogate without its pair).
std::optional<std::string> Utf8FromUtf16(const std::u16string &utf16);
// Empty when `utf8` is not valid UTF-8.
std::optional<std::u16string> Utf16FromUtf8(const std::string &utf8);
