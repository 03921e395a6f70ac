#pragma once

#include <optional>
#include <string>

// The texts that tags hold, as UTF-8: what each format says its text is in.

// ISO-8859-1, one character a byte.
std::string Utf8FromLatin1(const std::string &bytes);
// The text in ISO-8859-1, where every character of it is one of its
// printable ones (not the controls 0x80 to 0x9F, which Windows reads as
// Windows-1252's letters); else none.
std::optional<std::string> Latin1FromUtf8(const std::string &utf8);
// Windows-1252, the ANSI code page of Western Windows: Latin-1 with
// letters and signs in 0x80 to 0x9F. Its five unused bytes are read as the
// controls of their number, as Windows reads them.
std::string Utf8FromCp1252(const std::string &bytes);
// The text in Windows-1252, where every character of it is one; else none.
std::optional<std::string> Cp1252FromUtf8(const std::string &utf8);
// UTF-16 with a byte-order mark, else in the order given; empty where the
// text is not valid UTF-16.
std::string Utf8FromUtf16Bytes(const std::string &bytes, bool bigEndianWithoutMark);
bool IsValidUtf8(const std::string &bytes);
// Text that should be UTF-8, as UTF-8: itself where it is valid UTF-8, else
// read as the Latin-1 of older writers.
std::string Utf8OrLatin1(const std::string &bytes);
// The same, else read as Windows-1252, as Windows writers of RIFF INFO do.
std::string Utf8OrCp1252(const std::string &bytes);
// Without what a fixed-size field pads its text with (NULs, blanks), or what
// follows the first NUL.
std::string TrimmedTagText(std::string text);
// Without the blanks and line ends around it.
std::string WithoutBlanksAround(const std::string &text);
// UTF-16LE with its byte-order mark, as ID3v2.3 writes text for Windows.
std::string Utf16LeWithMark(const std::string &utf8);
