#pragma once

#include "System.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The argument text (System.h's ReadArgumentText) of the process's whole
// command line as Windows gives it, in UTF-16: for the system's side.
ArgumentText ArgumentTextOf(std::u16string_view commandLine);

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
