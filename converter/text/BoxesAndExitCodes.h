#pragma once

#include <string>

// What the program says to its user in its fixed boxes, and to whoever
// started it in its exit code.

inline constexpr char kBeginText[] = "Drag Mp3 or Wav Onto Me";
inline constexpr char kBeginTitle[] = "To Begin";
inline constexpr char kSorryText[] = "Non Supported FileType\r\nCheck ReadMe For Supported Files";
inline constexpr char kSorryTitle[] = "Sorry,";
// The title of every other box: an error, the summary, the question before a
// large drop.
inline constexpr char kProgramTitle[] = "DropConvert";

// The process's exit codes.
inline constexpr int ExitConverted = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitNotStarted = 2; // after the "To Begin" or "Sorry," box
