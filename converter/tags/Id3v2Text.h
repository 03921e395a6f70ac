#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Text in ID3v2 frames: each frame's strings in one encoding its first byte
// names (0 Latin-1, 1 UTF-16 with a byte-order mark, 2 UTF-16BE, 3 UTF-8;
// the last two ID3v2.4's only), ended by one NUL, or two in UTF-16.

// A string in that encoding, as UTF-8.
std::string DecodedId3Text(unsigned char encoding, const std::string &bytes);
// The string that starts at `from`, without its end, as UTF-8; `next` is
// where what follows it starts.
std::string Id3StringAt(unsigned char encoding, const std::string &bytes, std::size_t from,
                        std::size_t &next);
// A text frame's strings: ID3v2.4 (and some writers of ID3v2.3) put several
// values one after another, each ended; without blanks around them, empty
// ones left out.
std::vector<std::string> Id3TextValues(unsigned char encoding, const std::string &bytes);

// The encoding an ID3v2.3 frame of these strings is written in: Latin-1
// where every one of them is Latin-1 text, else UTF-16 with a byte-order
// mark.
unsigned char Id3v23EncodingOf(const std::vector<std::string> &texts);
// A string in that encoding (0 or 1), without and with its end.
std::string Id3v23String(unsigned char encoding, const std::string &utf8);
std::string Id3v23Ended(unsigned char encoding, const std::string &utf8);
