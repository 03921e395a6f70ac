#include "text/ArgumentText.h"

#include "text/Unicode.h"

namespace {
bool IsBlank(char32_t c) {
  return c == u' ' || c == u'\t';
}
} // namespace

std::u16string_view ArgumentsAfterProgramName(std::u16string_view commandLine) {
  std::size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == u'"') {
    // A quoted name ends at the next quote; no escapes apply inside it.
    const std::size_t close = commandLine.find(u'"', 1);
    i = close == std::u16string_view::npos ? commandLine.size() : close + 1;
  }
  while (i < commandLine.size() && !IsBlank(commandLine[i]))
    ++i;
  while (i < commandLine.size() && IsBlank(commandLine[i]))
    ++i;
  return commandLine.substr(i);
}

ArgumentText ArgumentTextOf(std::u16string_view commandLine) {
  const std::u16string_view arguments = ArgumentsAfterProgramName(commandLine);
  ArgumentText argument;
  argument.commandLineLength = commandLine.size();
  const std::optional<std::string> text = Utf8FromUtf16(std::u16string(arguments));
  argument.exact = text.has_value();
  if (text)
    argument.text = *text;
  else // for the error box: each unit as a character, which is all that can be said of it
    for (char16_t c : arguments)
      argument.text += c < 0x80 ? static_cast<char>(c) : '?';
  return argument;
}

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
