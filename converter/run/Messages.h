#pragma once

#include <cstddef>
#include <string>

// The messages between starts of the program (a drop handed over, and the
// replies to it) are fields one after the other: each its length in bytes of
// UTF-8, a colon, and its text. Any text of any length travels.

class MessageWriter {
public:
  // Text that is not valid UTF-8 goes as an empty field.
  void Put(const std::string &utf8);
  void Put(std::size_t number);
  const std::string &message() const { return message_; }

private:
  std::string message_;
};

// Reads the fields of a message in turn. Each read fails, and changes
// nothing it was given, where the message does not hold such a field: a
// length that is not a number or runs past the end, text that is not valid,
// a number too large.
class MessageReader {
public:
  explicit MessageReader(const std::string &message) : message_(message) {}
  bool Next(std::string &utf8);
  // A count or an index of a drop.
  bool Number(std::size_t &number);
  // Any number of at most `mostDigits` digits.
  bool Number(unsigned long long &number, std::size_t mostDigits);
  bool AtEnd() const { return at_ == message_.size(); }

private:
  const std::string &message_;
  std::size_t at_ = 0;
};
