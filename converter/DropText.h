#pragma once

#include <string>
#include <vector>

// The dropped paths in the argument text, split as CommandLineToArgvW splits
// a command line: blanks (spaces and tabs) outside double quotes separate
// items; 2n backslashes before a double quote give n backslashes and open or
// close a quoted part; 2n+1 backslashes before one give n backslashes and a
// literal double quote; other backslashes stay as they are. Explorer quotes
// a dropped path only when it holds a blank.
std::vector<std::string> SplitArguments(const std::string &argumentText);
