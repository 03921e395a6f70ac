// A command line of any UTF-16 units, as Windows gives it: its argument text
// is what follows the program's name, in valid UTF-8 where it is exact (else
// ASCII alone), and the items split from it, quoted again as a command line
// quotes them, split back to the same items.
#include "FuzzChecks.h"
#include "text/ArgumentText.h"
#include "text/Unicode.h"

namespace {
// The item as CommandLineToArgvW reads it back: in quotes where it is empty or
// holds a blank or a quote, with the backslashes before a quote doubled.
std::string Quoted(const std::string &item) {
  if (!item.empty() && item.find_first_of(" \t\"") == std::string::npos)
    return item;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : item) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  return quoted.append(2 * backslashes, '\\') + "\"";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::u16string commandLine;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    commandLine += static_cast<char16_t>(data[i] | data[i + 1] << 8);

  const std::u16string_view after = ArgumentsAfterProgramName(commandLine);
  FUZZ_CHECK(after.size() <= commandLine.size() &&
                 commandLine.compare(commandLine.size() - after.size(), after.size(), after) == 0,
             "not the command line's end");
  const ArgumentText argument = ArgumentTextOf(commandLine);
  FUZZ_CHECK(argument.commandLineLength == commandLine.size(),
             std::to_string(argument.commandLineLength));
  const std::optional<std::string> exact = Utf8FromUtf16(std::u16string(after));
  FUZZ_CHECK(argument.exact == exact.has_value(), fuzz::Shown(argument.text));
  if (argument.exact) {
    FUZZ_CHECK(argument.text == *exact, fuzz::Shown(argument.text));
  } else {
    for (char c : argument.text)
      FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80, fuzz::Shown(argument.text));
  }

  const std::vector<std::string> items = SplitArguments(argument.text);
  std::string again;
  for (const std::string &item : items) {
    fuzz::CheckText(item, "an item");
    again += (again.empty() ? "" : " ") + Quoted(item);
  }
  const std::vector<std::string> split = SplitArguments(again);
  FUZZ_CHECK(split == items, "quoted again, the items split otherwise: " + fuzz::Shown(again));
  return 0;
}
