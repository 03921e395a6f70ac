#pragma once

#include <string>

// Paths are backslash-separated text in the system's ANSI code page.

// The folder part of `path`, up to and including its last backslash; empty
// when it has none.
std::string GetFolder(const std::string &path);

// The name between the folder part and the last dot: "song" for
// C:\Music\song.mp3. Throws RunFailure when the last dot does not stand after
// the last backslash (no extension to replace), before anything is changed.
std::string GetBaseName(const std::string &path);

// What the shell's copy reported.
struct CopyOutcome {
  int result = 0;       // SHFileOperation's return value: 0 when it copied
  bool aborted = false; // the user cancelled, or declined to replace a file
  std::string reason;   // the result in words, when it is not 0
  bool succeeded() const { return result == 0 && !aborted; }
};

// Copies the one file `source` to the path `destination` through the shell,
// with its own progress, overwrite question and error displays.
CopyOutcome ShellCopy(const std::string &source, const std::string &destination);

// A path as the shell's list of one path: the path and two NULs after it.
std::string ShellPathList(const std::string &path);
