#pragma once

#include <string>

// Paths are backslash-separated UTF-8 text.

// The folder part of `path`, up to and including its last backslash; empty
// when it has none.
std::string GetFolder(const std::string &path);

// The name between the folder part and the last dot: "song" for
// C:\Music\song.mp3. Throws RunFailure when the last dot does not stand after
// the last backslash (no extension to replace), before anything is changed.
std::string GetBaseName(const std::string &path);

// What one of the shell's file operations reported.
struct ShellOutcome {
  int result = 0;       // SHFileOperation's return value: 0 when it was done
  bool aborted = false; // the user cancelled, or declined to replace or delete a file
  std::string reason;   // the result in words, when it is not 0
  bool succeeded() const { return result == 0 && !aborted; }
};

// Copies the one file `source` to the path `destination` through the shell,
// with its own progress, overwrite question and error displays.
ShellOutcome ShellCopy(const std::string &source, const std::string &destination);

// Moves the one file `path` to the Recycle Bin through the shell, silently.
// Where the drive has none or the file is too large for it, the shell asks
// before deleting it for good; declining aborts.
ShellOutcome MoveToRecycleBin(const std::string &path);

// A path as the shell's list of one path: the path and two NULs after it.
std::u16string ShellPathList(const std::u16string &path);
