#pragma once

#include <string>

// Lower case for the letters A to Z only: what the program compares without
// regard to case (extensions, work file names, volumes) it compares the way
// the file system folds ASCII, never by the user's locale.
char AsciiLower(char c);
std::string AsciiLower(std::string text);
