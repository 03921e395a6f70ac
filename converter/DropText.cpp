/*
 * Splits the text in one pass: each outer round yields one item, each inner round takes a run of
 * backslashes and what follows it. A quote left open runs to the end of the text.
 */
#include "DropText.h"

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
} // namespace

std::vector<std::string> SplitArguments(const std::string &text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsBlank(text[i]))
      ++i;
    if (i == text.size())
      return items;
    std::string item;
    bool quoted = false;
    while (i < text.size() && (quoted || !IsBlank(text[i]))) {
      std::size_t backslashes = 0;
      while (i < text.size() && text[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < text.size() && text[i] == '"') {
        // Three backslashes and a quote give 3 / 2 = 1 backslash and, 3 being odd, a literal
        // quote.
        item.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1)
          item += '"';
        else
          quoted = !quoted;
        ++i;
      } else {
        item.append(backslashes, '\\');
        if (i < text.size() && (quoted || !IsBlank(text[i])))
          item += text[i++];
      }
    }
    items.push_back(item);
  }
}
