#pragma once

#include "Module1System.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A stand-in for Windows: an in-memory disk, a log of every operation the run
// asks for, and switches that make any step fail.
namespace fake {

struct MessageBoxShown {
  std::string text, title;
  unsigned flags;
};

struct State {
  ArgumentText argument;
  std::string currentFolder = "C:\\Users\\me\\";

  // Path, as the fake resolves it, to contents.
  std::map<std::string, std::string> files;
  // Every operation in order, as "reserve C:\song.wav".
  std::vector<std::string> calls;
  std::vector<MessageBoxShown> boxes;

  // The encoder writes `encoderOutput` to the last quoted path it is given.
  bool encoderStarts = true;
  unsigned long encoderExitCode = 0;
  std::string encoderOutput = "encoded audio";

  // The shell's copy: declines to replace an existing file when told to, as
  // a user answering No does, or fails, or writes something else.
  bool declineOverwrite = false;
  int copyResult = 0;
  bool copyWritesWrongBytes = false;

  // Operations that fail, as "reserve", "wait", "size", "compare" or
  // "remove PATH".
  std::set<std::string> failing;
  // The shell's copy throws, as something unforeseen would.
  bool copyThrows = false;
};

State &Get();
void Reset();

// The key the fake's disk uses for a path: lower case, ".." resolved,
// relative paths taken from `currentFolder`.
std::string Resolve(const std::string &path);
void PutFile(const std::string &path, const std::string &contents);
bool Exists(const std::string &path);
std::string Contents(const std::string &path);

} // namespace fake
