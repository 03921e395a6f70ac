#pragma once

#include "System.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A stand-in for Windows: an in-memory disk that keeps each file's identity
// and last-write time and honours a hold on a file as Windows' sharing does,
// a log of every operation the run asks for, and switches that make any step
// fail.
namespace fake {

struct MessageBoxShown {
  std::string text, title;
  unsigned flags;
};

struct File {
  std::string contents;
  unsigned long long index = 0;     // its identity on the disk
  unsigned long long lastWrite = 0; // a tick of the disk's clock
};

struct State {
  ArgumentText argument;
  std::string currentFolder = "C:\\Users\\me\\";

  // Path, as the fake resolves it, to the file there.
  std::map<std::string, File> files;
  std::set<std::string> folders; // resolved paths of folders
  unsigned long long clock = 0;  // the disk's: each write moves it on
  unsigned long long nextIndex = 1;
  // Files open with read sharing only, and how many times.
  std::map<std::string, int> held;

  // Every operation in order, as "reserve C:\song.wav".
  std::vector<std::string> calls;
  std::vector<MessageBoxShown> boxes;

  // The encoder writes to the last quoted path it is given: half of its
  // output when it starts, all of it when it ends. Its output and exit code
  // are those given for its source (the first quoted path), else these.
  bool encoderStarts = true;
  unsigned long encoderExitCode = 0;
  std::string encoderOutput;
  std::map<std::string, std::string> outputFor;     // source path as given, to output
  std::map<std::string, unsigned long> exitCodeFor; // source path as given, to exit code
  // Runs while an encoder runs, as another program would.
  std::function<void()> whileEncoding;

  // Encoders end one at a time, the longest-running first, each after
  // `encoderMs` of the fake's clock; the wait first times out `ticksPerEncoder`
  // times, each after the time it was given.
  unsigned processors = 4;
  unsigned long long nowMs = 0;
  unsigned long long encoderMs = 400;
  int ticksPerEncoder = 0;
  std::vector<std::string> runningSources; // in the order they started
  std::size_t mostRunningAtOnce = 0;
  // The user presses Cancel once this many encoders have ended.
  int cancelAfterEnds = -1;
  bool cancelPressed = false;
  int ends = 0;
  // The progress window: each view it was given, and whether it is open.
  std::vector<ProgressView> progress;
  bool progressOpen = false;

  // The shell's copy: declines to replace an existing file when told to, as
  // a user answering No does, or fails, or writes something else, or stops
  // part way and says it was cancelled, as Wine's does on a full disk.
  bool declineOverwrite = false;
  int copyResult = 0;
  bool copyWritesWrongBytes = false;
  bool copyStopsPartWay = false;

  // The fake's ANSI code page: ASCII and these UTF-8 characters.
  std::set<std::string> ansiCharacters = {"\xc3\xa9"}; // é
  // Whether the disk gives files short (8.3) names, and those it gave, by
  // resolved long path.
  bool shortNames = true;
  std::map<std::string, std::string> shortNameOf;
  int shortNamesGiven = 0;

  // The Recycle Bin: what was moved there, by resolved path. Declining to
  // delete for good what cannot go there, as a user can.
  std::map<std::string, std::string> recycleBin;
  bool recycleDeclined = false;

  // Operations that fail, as "reserve", "wait", "look PATH", "open PATH",
  // "read PATH", "compare", "remove PATH" or "recycle".
  std::set<std::string> failing;
  // The shell's copy throws, as something unforeseen would.
  bool copyThrows = false;
};

State &Get();
void Reset();

// The key the fake's disk uses for a path: lower case, ".." resolved,
// relative paths taken from `currentFolder`.
std::string Resolve(const std::string &path);
// Writes a file as the disk's owner would: past any hold, as a program
// outside Windows' sharing rules (a Linux program under Wine) can.
void PutFile(const std::string &path, const std::string &contents);
void PutFolder(const std::string &path);
bool Exists(const std::string &path);
std::string Contents(const std::string &path);
// Writes a file as another Windows program would: refused while it is held.
bool SaveAsAnotherProgram(const std::string &path, const std::string &contents);

} // namespace fake
