// The shell's copy and Recycle Bin on Windows.
#include "System.h"
#include "Win32Support.h"

#include <shellapi.h>

#include <cstdio>

namespace {
const LateFunction<decltype(SHFileOperationW)> kShFileOperation(L"shell32.dll", "SHFileOperationW");

struct ShellCode {
  int code;
  const char *meaning;
};

// SHFileOperation returns either a system error code or one of the shell's
// older codes, which overlap system codes and which FormatMessage would
// misread, so those are named here.
const ShellCode kShellCodes[] = {
    {0x71, "The source and the destination are the same file."},
    {0x72, "Several source files were given for one destination file."},
    {0x73, "The source and destination are in different folders."},
    {0x74, "The source is a root folder."},
    {0x75, "The copy was cancelled."},
    {0x76, "The destination is a subfolder of the source."},
    {0x78, "The source could not be read: access was denied."},
    {0x79, "The source or destination path is too deep."},
    {0x7A, "Several destinations were given."},
    {0x7C, "The source or destination path is not valid."},
    {0x7D, "The source and destination are the same folder."},
    {0x7E, "The destination is a file where a folder was expected."},
    {0x80, "The destination is a folder where a file was expected."},
    {0x81, "The file name is too long."},
    {0x82, "The destination is a CD-ROM."},
    {0x83, "The destination is a DVD."},
    {0x84, "The destination is a writable CD."},
    {0x85, "The file is too large for the destination."},
    {0x86, "The source is a CD-ROM."},
    {0x87, "The source is a DVD."},
    {0x88, "The source is a writable CD."},
    {0xB7, "A path is longer than the system allows."},
    {0x402, "An unknown error occurred at the destination."},
    {0x10000, "An unknown error occurred at the destination."},
    {0x10074, "The destination is a root folder."},
};

std::string ShellReason(int result) {
  for (const ShellCode &known : kShellCodes)
    if (known.code == result) {
      char code[32];
      std::snprintf(code, sizeof code, " (shell code 0x%X)", result);
      return known.meaning + std::string(code);
    }
  return SystemReason(static_cast<DWORD>(result));
}
} // namespace

namespace {
// A path as the shell's list of one path: the path and two NULs after it.
std::wstring ShellPathList(const std::wstring &path) {
  std::wstring list = path;
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

ShellOutcome RunShellOperation(UINT function, const std::string &from, const std::string *to,
                               FILEOP_FLAGS flags) {
  const std::wstring fromList = ShellPathList(Wide(from));
  const std::wstring toList = ShellPathList(to != nullptr ? Wide(*to) : std::wstring());
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = nullptr;
  operation.wFunc = function;
  operation.pFrom = fromList.c_str();
  operation.pTo = to != nullptr ? toList.c_str() : nullptr;
  operation.fFlags = flags;
  operation.fAnyOperationsAborted = FALSE;
  operation.hNameMappings = nullptr;
  operation.lpszProgressTitle = nullptr;

  ShellOutcome outcome;
  const int result = kShFileOperation(&operation);
  // Aborted whether or not the shell says it failed as well.
  if (operation.fAnyOperationsAborted != FALSE)
    outcome.kind = ShellOutcome::Aborted;
  else if (result != 0)
    outcome.kind = ShellOutcome::Failed;
  if (result != 0)
    outcome.reason = ShellReason(result);
  return outcome;
}
} // namespace

ShellOutcome ShellCopy(const std::string &source, const std::string &destination) {
  // No flags: the shell's own progress, question and error displays.
  return RunShellOperation(FO_COPY, source, &destination, 0);
}

ShellOutcome MoveToRecycleBin(const std::string &path) {
  // Silent where there is a Recycle Bin; where there is none, or the file is
  // too large for it, the shell asks before deleting it for good.
  return RunShellOperation(FO_DELETE, path, nullptr,
                           FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_SILENT |
                               FOF_NOERRORUI);
}
