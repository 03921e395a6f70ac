#pragma once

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

struct FileSize {
  SystemResult result;
  unsigned long long bytes = 0;
};
FileSize SizeOfFile(const std::string &path);

struct Comparison {
  SystemResult result;
  bool same = false; // both files hold exactly the same bytes
};
Comparison CompareFileBytes(const std::string &first, const std::string &second);

// Whether two paths, as spelled, lead to one and the same existing file.
bool NameSameFile(const std::string &first, const std::string &second);

// Deletes the one file at `path` (not a pattern).
SystemResult RemoveFile(const std::string &path);
