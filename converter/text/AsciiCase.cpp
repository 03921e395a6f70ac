#include "text/AsciiCase.h"

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string text) {
  for (char &c : text)
    c = AsciiLower(c);
  return text;
}
