#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
