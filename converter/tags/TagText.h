#pragma once

#include <string>

// The texts that tags hold, as UTF-8: what each format says its text is in.

// ISO-8859-1, one character a byte.
std::string Utf8FromLatin1(const std::string &bytes);
// UTF-16 with a byte-order mark, else in the order given; empty where the
// text is not valid UTF-16.
std::string Utf8FromUtf16Bytes(const std::string &bytes, bool bigEndianWithoutMark);
bool IsValidUtf8(const std::string &bytes);
// Text that should be UTF-8, as UTF-8: itself where it is valid UTF-8, else
// read as the Latin-1 of older writers.
std::string Utf8OrLatin1(const std::string &bytes);
// Without what a fixed-size field pads its text with (NULs, blanks), or what
// follows the first NUL.
std::string TrimmedTagText(std::string text);
// UTF-16LE with its byte-order mark, as ID3v2.3 writes text for Windows.
std::string Utf16LeWithMark(const std::string &utf8);
