#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the program was given to convert: the process's command line after
// the program's own name.
struct ArgumentText {
  std::string text;                  // in UTF-8
  bool exact = true;                 // false when the command line is not valid UTF-16
  std::size_t commandLineLength = 0; // of the whole command line, in UTF-16 units
};
ArgumentText ReadArgumentText();

// What the command line says after the program's own name and the blanks that
// follow it, by the rules Windows uses to find the end of that name.
std::u16string_view ArgumentsAfterProgramName(std::u16string_view commandLine);

// The dropped paths in the argument text, split as CommandLineToArgvW splits
// a command line: blanks (spaces and tabs) outside double quotes separate
// items; 2n backslashes before a double quote give n backslashes and open or
// close a quoted part; 2n+1 backslashes before one give n backslashes and a
// literal double quote; other backslashes stay as they are. Explorer quotes
// a dropped path only when it holds a blank.
std::vector<std::string> SplitArguments(const std::string &argumentText);
