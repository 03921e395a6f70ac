// The benchmark's plain launcher: runs the command lines in the environment
// variable DROPCONVERT_COMMAND_LINES (one a line), at most AT_ONCE of them at
// a time, each minimized as DropConvert starts the encoder, and waits for
// them all. Exits with 0 when every one exited with 0.
//
//   side-by-side.exe AT_ONCE
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

int wmain(int argc, wchar_t **argv) {
  const DWORD atOnce = argc == 2 ? static_cast<DWORD>(_wtoi(argv[1])) : 0;
  const DWORD size = GetEnvironmentVariableW(L"DROPCONVERT_COMMAND_LINES", nullptr, 0);
  if (atOnce == 0 || atOnce > MAXIMUM_WAIT_OBJECTS || size == 0) {
    std::fputs("usage: DROPCONVERT_COMMAND_LINES=... side-by-side.exe AT_ONCE\n", stderr);
    return 125;
  }
  std::wstring all(size, L'\0');
  GetEnvironmentVariableW(L"DROPCONVERT_COMMAND_LINES", &all[0], size);
  all.resize(size - 1);
  std::vector<std::wstring> lines;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find(L'\n', at), all.size());
    if (end > at)
      lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }

  int status = 0;
  std::vector<HANDLE> running;
  std::size_t next = 0;
  while (next < lines.size() || !running.empty()) {
    while (next < lines.size() && running.size() < atOnce) {
      STARTUPINFOW startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = SW_SHOWMINIMIZED;
      PROCESS_INFORMATION started{};
      std::wstring commandLine = lines[next++];
      if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &started)) {
        status = 1;
        continue;
      }
      CloseHandle(started.hThread);
      running.push_back(started.hProcess);
    }
    if (running.empty())
      break;
    const DWORD woke =
        WaitForMultipleObjects(static_cast<DWORD>(running.size()), running.data(), FALSE, INFINITE);
    if (woke >= WAIT_OBJECT_0 + running.size())
      return 1;
    DWORD code = 1;
    GetExitCodeProcess(running[woke - WAIT_OBJECT_0], &code);
    if (code != 0)
      status = 1;
    CloseHandle(running[woke - WAIT_OBJECT_0]);
    running.erase(running.begin() + (woke - WAIT_OBJECT_0));
  }
  return status;
}
