// The run's system operations on Windows.
#include "../System.h"
#include "../RunPlan.h"
#include "../Unicode.h"
#include "ProgressWindow.h"
#include "Win32Support.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {
UniqueHandle OpenToCompare(const std::string &path) {
  return UniqueHandle(CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

unsigned long long Combined(DWORD high, DWORD low) {
  return (static_cast<unsigned long long>(high) << 32) | low;
}

class WindowsOpenFile : public OpenFile {
public:
  WindowsOpenFile(UniqueHandle handle, unsigned long long size)
      : handle_(std::move(handle)), size_(size) {}
  unsigned long long Size() const override { return size_; }
  bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
              std::string &failure) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!ReadFile(handle_.get(), out, asked, &read, &at) && GetLastError() != ERROR_HANDLE_EOF) {
      failure = LastErrorResult().reason;
      return false;
    }
    got = read;
    return true;
  }

private:
  UniqueHandle handle_;
  unsigned long long size_;
};

// Reads up to `size` bytes, looping over short reads; the count read, or -1.
long ReadFully(HANDLE file, char *buffer, DWORD size) {
  DWORD total = 0;
  while (total < size) {
    DWORD got = 0;
    if (!ReadFile(file, buffer + total, size - total, &got, nullptr))
      return -1;
    if (got == 0)
      break;
    total += got;
  }
  return static_cast<long>(total);
}
} // namespace

ArgumentText ReadArgumentText() {
  const wchar_t *commandLine = GetCommandLineW();
  const std::wstring_view wide = ArgumentsAfterProgramName(commandLine);
  ArgumentText argument;
  argument.commandLineLength = std::wcslen(commandLine);
  const std::optional<std::string> text = Utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
  argument.exact = text.has_value();
  argument.text = text.value_or(std::string(wide.begin(), wide.end()));
  return argument;
}

std::optional<std::string> ExactAnsi(const std::string &text) {
  const std::wstring wide = Wide(text);
  if (wide.empty())
    return std::string();
  // Best-fit mapping could turn a name into that of another, existing file,
  // so any character without an exact ANSI form makes the text inexact. A
  // UTF-8 code page holds every character but takes neither that flag nor
  // the used-default report.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL *usedDefaultReport = utf8 ? nullptr : &usedDefault;
  const int wideLength = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0,
                                         nullptr, usedDefaultReport);
  if (length <= 0)
    return std::nullopt;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, &ansi[0], length, nullptr,
                          usedDefaultReport) != length ||
      usedDefault)
    return std::nullopt;
  // The way back must give the same characters, or the ANSI text names some
  // other file.
  std::wstring back(wide.size(), L'\0');
  const int backLength =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, &back[0], wideLength);
  if (backLength != wideLength || back != wide)
    return std::nullopt;
  return ansi;
}

ShortPath ShortPathOf(const std::string &path) {
  ShortPath result;
  const std::wstring wide = Wide(path);
  const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
  std::wstring shortPath(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetShortPathNameW(wide.c_str(), &shortPath[0], size);
  if (length == 0 || length >= size) {
    result.result = LastErrorResult();
    return result;
  }
  shortPath.resize(length);
  result.path = Utf8(shortPath);
  return result;
}

void ShowMessage(const std::string &text, const std::string &title, unsigned flags) {
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), flags);
}

SystemResult ReserveNewFile(const std::string &path) {
  UniqueHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid())
    return LastErrorResult();
  return {};
}

namespace {
class WindowsEncoder : public Encoder {
public:
  explicit WindowsEncoder(const PROCESS_INFORMATION &started)
      : process_(started.hProcess), thread_(started.hThread) {}
  void Terminate() override { TerminateProcess(process_.get(), 1); }
  void WaitUntilEnded() override { WaitForSingleObject(process_.get(), 10000); }
  HANDLE process() const { return process_.get(); }

private:
  UniqueHandle process_, thread_;
};
} // namespace

EncoderStart StartEncoder(const std::string &application, const std::string &ansiCommandLine) {
  EncoderStart started;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWMINIMIZED;
  PROCESS_INFORMATION process{};
  // The encoder takes an ANSI command line: every name on it has an exact
  // ANSI form (or is a short name that has).
  std::vector<char> mutableCommandLine(ansiCommandLine.begin(), ansiCommandLine.end());
  mutableCommandLine.push_back('\0');
  if (!CreateProcessA(application.c_str(), mutableCommandLine.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    started.result = LastErrorResult();
    return started;
  }
  started.encoder = std::make_unique<WindowsEncoder>(process);
  return started;
}

WaitOutcome WaitForEncoders(const std::vector<Encoder *> &running, unsigned timeoutMs) {
  WaitOutcome outcome;
  std::vector<HANDLE> handles;
  for (Encoder *encoder : running)
    handles.push_back(static_cast<WindowsEncoder *>(encoder)->process());
  const DWORD count = static_cast<DWORD>(handles.size());
  const DWORD until = GetTickCount() + timeoutMs;
  for (;;) {
    if (CancelRequested()) {
      outcome.kind = WaitOutcome::Cancelled;
      return outcome;
    }
    const DWORD now = GetTickCount();
    const DWORD left = static_cast<LONG>(until - now) > 0 ? until - now : 0;
    const DWORD woke = MsgWaitForMultipleObjects(count, handles.data(), FALSE, left, QS_ALLINPUT);
    if (woke == WAIT_TIMEOUT) {
      outcome.kind = WaitOutcome::TimedOut;
      return outcome;
    }
    if (woke < WAIT_OBJECT_0 + count) {
      outcome.kind = WaitOutcome::Ended;
      outcome.index = woke - WAIT_OBJECT_0;
      DWORD exitCode = 0;
      if (!GetExitCodeProcess(handles[outcome.index], &exitCode))
        outcome.failure = LastErrorResult();
      outcome.exitCode = exitCode;
      return outcome;
    }
    if (woke != WAIT_OBJECT_0 + count) {
      outcome.kind = WaitOutcome::Failed;
      outcome.failure = LastErrorResult();
      return outcome;
    }
    HandleProgramMessages();
  }
}

unsigned ProcessorCount() {
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count == 0 ? 1 : count;
}

unsigned long long MillisecondsNow() {
  return GetTickCount64();
}

PathFacts LookAtPath(const std::string &path) {
  PathFacts facts;
  // Attributes only: this open takes no share of the file's data, so it
  // works on a file that another handle holds, and opens folders too.
  UniqueHandle handle(CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      facts.result = SystemResult{false, SystemReason(error)};
    return facts;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info)) {
    facts.result = LastErrorResult();
    return facts;
  }
  const DWORD notPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
  facts.exists = true;
  facts.plainFile = (info.dwFileAttributes & notPlain) == 0;
  facts.bytes = Combined(info.nFileSizeHigh, info.nFileSizeLow);
  facts.lastWrite =
      Combined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  facts.identity.volume = info.dwVolumeSerialNumber;
  facts.identity.index = Combined(info.nFileIndexHigh, info.nFileIndexLow);
  return facts;
}

Opened OpenForReading(const std::string &path, Sharing sharing) {
  Opened opened;
  const DWORD share = sharing == Sharing::ReadOnly
                          ? FILE_SHARE_READ
                          : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  UniqueHandle handle(CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!handle.valid() || !GetFileSizeEx(handle.get(), &size)) {
    opened.result = LastErrorResult();
    return opened;
  }
  opened.file = std::make_unique<WindowsOpenFile>(std::move(handle),
                                                  static_cast<unsigned long long>(size.QuadPart));
  return opened;
}

Comparison CompareFileBytes(const std::string &first, const std::string &second) {
  Comparison comparison;
  UniqueHandle a = OpenToCompare(first);
  if (!a.valid()) {
    comparison.result = LastErrorResult();
    return comparison;
  }
  UniqueHandle b = OpenToCompare(second);
  if (!b.valid()) {
    comparison.result = LastErrorResult();
    return comparison;
  }
  const DWORD chunk = 1 << 16;
  std::vector<char> bufferA(chunk), bufferB(chunk);
  for (;;) {
    const long gotA = ReadFully(a.get(), bufferA.data(), chunk);
    const long gotB = ReadFully(b.get(), bufferB.data(), chunk);
    if (gotA < 0 || gotB < 0) {
      comparison.result = LastErrorResult();
      return comparison;
    }
    if (gotA != gotB || !std::equal(bufferA.begin(), bufferA.begin() + gotA, bufferB.begin()))
      return comparison;
    if (gotA == 0) {
      comparison.same = true;
      return comparison;
    }
  }
}

SystemResult LinkOrCopyFile(const std::string &existing, const std::string &newPath) {
  const std::wstring from = Wide(existing), to = Wide(newPath);
  if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr))
    return {};
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
    return SystemResult{false, SystemReason(error)};
  // Another volume, or one without links: a copy, which never overwrites.
  if (!CopyFileW(from.c_str(), to.c_str(), TRUE))
    return LastErrorResult();
  return {};
}

SystemResult RemoveFile(const std::string &path) {
  if (!DeleteFileW(Wide(path).c_str()))
    return LastErrorResult();
  return {};
}
