// This run, and the record of runs, on Windows.
#include "System.h"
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

namespace {
const LateFunction<decltype(SHGetFolderPathW)> kShGetFolderPath(L"shell32.dll", "SHGetFolderPathW");

// The user's local application data, as the system set it in the
// environment (no shell needed, as the run starts), else as the shell has it.
std::wstring LocalAppData(HRESULT &found) {
  wchar_t base[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
  if (length > 2 && length < MAX_PATH && base[1] == L':' && base[2] == L'\\') {
    found = S_OK;
    return base;
  }
  found = kShGetFolderPath(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base);
  return SUCCEEDED(found) ? base : L"";
}
} // namespace

FolderPath RunRecordFolder() {
  FolderPath folder;
  HRESULT found = S_OK;
  const std::wstring base = LocalAppData(found);
  if (FAILED(found)) {
    folder.result = SystemResult{false, SystemReason(static_cast<DWORD>(found))};
    return folder;
  }
  const std::wstring program = base + L"\\DropConvert";
  const std::wstring runs = program + L"\\Runs";
  folder.result = MakeFolder(program);
  if (folder.result.ok)
    folder.result = MakeFolder(runs);
  folder.path = Utf8(runs) + "\\";
  return folder;
}
