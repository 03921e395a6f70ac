#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the run needs of the system, in the program's own terms. The Windows
// build links converter/windows/; the unit tests link a fake. Names
// and texts are UTF-8; only the encoder's command line is in the system's
// ANSI code page, which the encoder takes.

// The outcome of one system call: `ok`, or the system's reason for failing.
struct SystemResult {
  bool ok = true;
  std::string reason; // the system's own words, with its error number
};

struct ArgumentText {
  std::string text;                  // in the ANSI code page
  bool exact = true;                 // false when some character has no exact ANSI form
  std::size_t commandLineLength = 0; // of the whole command line, in UTF-16 units
};
// The process's argument text: the command line after the program's name.
ArgumentText ReadArgumentText();

// A message box with an OK button; returns when the user has closed it.
void ShowMessage(const std::string &text, const std::string &title, unsigned flags);

// Creates an empty file at `path`, failing when any file is there already.
SystemResult ReserveNewFile(const std::string &path);

// An encoder process that has been started and not yet waited for.
class Encoder {
public:
  virtual ~Encoder() = default;
  // Ends the process at once, without waiting for it to be gone.
  virtual void Terminate() = 0;
  // Returns once the process has ended (and let go of its files).
  virtual void WaitUntilEnded() = 0;
};
struct EncoderStart {
  SystemResult result;              // whether the process could be started
  std::unique_ptr<Encoder> encoder; // set when it was
};
// Starts `application` with `ansiCommandLine`, its window minimized.
EncoderStart StartEncoder(const std::string &application, const std::string &ansiCommandLine);

// `text` in the system's ANSI code page, when each of its characters has an
// exact form there, the way back gives the same text, and no best fit (as
// a for U+FF41) was used: a best-fit name could name another file.
std::optional<std::string> ExactAnsi(const std::string &text);

struct ShortPath {
  SystemResult result; // fails when the file has no short name
  std::string path;
};
// The short (8.3) form of an existing file's path, as its volume keeps it.
ShortPath ShortPathOf(const std::string &path);

struct WaitOutcome {
  enum Kind {
    Ended,     // the encoder at `index` has ended
    TimedOut,  // none ended within the time given
    Cancelled, // the user asked to cancel
    Failed,    // the wait itself failed: `failure` says why
  } kind = TimedOut;
  std::size_t index = 0;
  unsigned long exitCode = 0;
  SystemResult failure; // for Ended: whether the exit code could be learnt
};
// Waits, without polling, until one of `running` ends, `timeoutMs` pass or
// the user cancels, handling the program's own messages meanwhile.
WaitOutcome WaitForEncoders(const std::vector<Encoder *> &running, unsigned timeoutMs);

// Whether the user has asked to cancel the drop (from the progress window).
bool CancelRequested();

// How many encoders may run side by side: the machine's logical processors.
unsigned ProcessorCount();

// A clock for the progress window: milliseconds since some fixed moment.
unsigned long long MillisecondsNow();

// What the progress window shows.
struct ProgressView {
  int percent = 0;                     // over the whole drop
  std::string counts;                  // "2 of 5 files done"
  std::vector<std::string> converting; // the names of the files being converted now
};
// Shows the progress window, or brings it up to date.
void ShowProgress(const ProgressView &view);
// Closes it, if it was shown.
void CloseProgress();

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

// Makes `newPath` a hard link to the file `existing`, or where the volume
// cannot (another volume, no links there) a copy of it; fails when anything
// is at `newPath` already.
SystemResult LinkOrCopyFile(const std::string &existing, const std::string &newPath);

// Deletes the one file at `path` (not a pattern).
SystemResult RemoveFile(const std::string &path);
