// This run, and the record of runs, on Windows.
#include "../System.h"
#include "Win32Support.h"

#include <shlobj.h>

namespace {
unsigned long long StartOf(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
    return 0;
  return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

SystemResult MakeFolder(const std::wstring &path) {
  if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return {};
  return LastErrorResult();
}
} // namespace

RunId ThisRun() {
  static const RunId run{GetCurrentProcessId(), StartOf(GetCurrentProcess())};
  return run;
}

bool RunIsGoing(const RunId &run) {
  UniqueHandle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(run.process)));
  if (!process.valid())
    // No such process is the only sure sign of an end; anything else (one of
    // another user's, say) is taken as going, and its files left alone.
    return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD exitCode = 0;
  if (StartOf(process.get()) != run.started)
    return false; // the id now names another process
  return !GetExitCodeProcess(process.get(), &exitCode) || exitCode == STILL_ACTIVE;
}

FolderPath RunRecordFolder() {
  FolderPath folder;
  wchar_t base[MAX_PATH];
  const HRESULT found =
      SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base);
  if (FAILED(found)) {
    folder.result = SystemResult{false, SystemReason(static_cast<DWORD>(found))};
    return folder;
  }
  const std::wstring program = std::wstring(base) + L"\\DropConvert";
  const std::wstring runs = program + L"\\Runs";
  folder.result = MakeFolder(program);
  if (folder.result.ok)
    folder.result = MakeFolder(runs);
  folder.path = Utf8(runs) + "\\";
  return folder;
}
