#pragma once

#include <cstddef>
#include <memory>
#include <string>

// What the run needs of the system, in the program's own terms. The Windows
// build links windows/Module1System.cpp; the unit tests link a fake.

// The outcome of one system call: `ok`, or the system's reason for failing.
struct SystemResult {
  bool ok = true;
  std::string reason; // the system's own words, with its error number
};

struct ArgumentText {
  std::string text;  // in the ANSI code page
  bool exact = true; // false when some character has no exact ANSI form
};
// The process's argument text: the command line after the program's name.
ArgumentText ReadArgumentText();

// A message box with an OK button; returns when the user has closed it.
void ShowMessage(const std::string &text, const std::string &title, unsigned flags);

// Creates an empty file at `path`, failing when any file is there already.
SystemResult ReserveNewFile(const std::string &path);

struct EncoderRun {
  SystemResult start;         // whether the process could be started
  SystemResult wait;          // whether its end and exit code could be learnt
  unsigned long exitCode = 0; // its exit code, once it has ended
};
// Starts `application` with `commandLine`, its window minimized, and waits
// until the process has ended, letting the program's own messages be handled.
EncoderRun RunEncoder(const std::string &application, const std::string &commandLine);

// Which file a path leads to: the same on one volume for as long as the file
// exists, whatever it is called.
struct FileIdentity {
  unsigned long volume = 0;
  unsigned long long index = 0;
  bool operator==(const FileIdentity &other) const {
    return volume == other.volume && index == other.index;
  }
};

// What is at a path now.
struct PathFacts {
  SystemResult result; // fails only when the path could not be looked at
  bool exists = false;
  bool plainFile = false; // a file, not a folder, a device or a link
  unsigned long long bytes = 0;
  unsigned long long lastWrite = 0; // in the system's own units
  FileIdentity identity;
};
PathFacts LookAtPath(const std::string &path);

// A file open for reading.
class OpenFile {
public:
  virtual ~OpenFile() = default;
  virtual unsigned long long Size() const = 0;
  // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
  virtual bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
                      std::string &failure) = 0;
};

enum class Sharing {
  ReadOnly, // while it is open, other programs may read the file but not write,
            // rename or delete it
  Any,
};
struct Opened {
  SystemResult result;
  std::unique_ptr<OpenFile> file; // set when `result` is ok; closes the file when reset
};
Opened OpenForReading(const std::string &path, Sharing sharing);

struct Comparison {
  SystemResult result;
  bool same = false; // both files hold exactly the same bytes
};
Comparison CompareFileBytes(const std::string &first, const std::string &second);

// Deletes the one file at `path` (not a pattern).
SystemResult RemoveFile(const std::string &path);
