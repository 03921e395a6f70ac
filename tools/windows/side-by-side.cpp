// The benchmark's plain launcher: runs the command lines in the environment
// variable DROPCONVERT_COMMAND_LINES, or in the UTF-8 file LINES (one a
// line: more than an environment variable can hold), at most AT_ONCE of them
// at a time, each minimized as DropConvert starts the encoder, and waits for
// them all. Exits with 0 when every one exited with 0. A line may hold
// several command lines separated by tabs (which no Windows file name holds):
// they run one after the other, as a FLAC's decoder and then the encoder do,
// each the moment the one before it ended with exit code 0.
//
//   side-by-side.exe AT_ONCE [LINES]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

// The whole of a UTF-8 file, as UTF-16; empty where it cannot be read.
std::wstring TextOfFile(const wchar_t *path) {
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return L"";
  std::string bytes;
  char block[65536];
  DWORD got = 0;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0)
    bytes.append(block, got);
  CloseHandle(file);
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
  return text;
}

int wmain(int argc, wchar_t **argv) {
  const DWORD atOnce = argc == 2 || argc == 3 ? static_cast<DWORD>(_wtoi(argv[1])) : 0;
  std::wstring all;
  if (argc == 3) {
    all = TextOfFile(argv[2]);
  } else {
    const DWORD size = GetEnvironmentVariableW(L"DROPCONVERT_COMMAND_LINES", nullptr, 0);
    all.resize(size);
    if (size > 0) {
      GetEnvironmentVariableW(L"DROPCONVERT_COMMAND_LINES", &all[0], size);
      all.resize(size - 1);
    }
  }
  if (atOnce == 0 || atOnce > MAXIMUM_WAIT_OBJECTS || all.empty()) {
    std::fputs("usage: [DROPCONVERT_COMMAND_LINES=...] side-by-side.exe AT_ONCE [LINES]\n", stderr);
    return 125;
  }
  // Each line's command lines, in their order.
  std::vector<std::vector<std::wstring>> lines;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find(L'\n', at), all.size());
    if (end > at) {
      std::vector<std::wstring> &steps = lines.emplace_back();
      for (std::size_t step = at; step < end;) {
        const std::size_t tab = std::min(all.find(L'\t', step), end);
        if (tab > step)
          steps.push_back(all.substr(step, tab - step));
        step = tab + 1;
      }
    }
    at = end + 1;
  }

  int status = 0;
  // The processes running, and for each its line and which of its steps it is.
  std::vector<HANDLE> running;
  std::vector<std::pair<std::size_t, std::size_t>> stepOf;
  const auto start = [&](std::size_t line, std::size_t step) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION started{};
    std::wstring commandLine = lines[line][step];
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
      status = 1;
      return;
    }
    CloseHandle(started.hThread);
    running.push_back(started.hProcess);
    stepOf.emplace_back(line, step);
  };
  std::size_t next = 0;
  while (next < lines.size() || !running.empty()) {
    while (next < lines.size() && running.size() < atOnce)
      if (!lines[next].empty())
        start(next++, 0);
      else
        ++next;
    if (running.empty())
      break;
    const DWORD woke =
        WaitForMultipleObjects(static_cast<DWORD>(running.size()), running.data(), FALSE, INFINITE);
    if (woke >= WAIT_OBJECT_0 + running.size())
      return 1;
    const std::size_t ended = woke - WAIT_OBJECT_0;
    DWORD code = 1;
    GetExitCodeProcess(running[ended], &code);
    if (code != 0)
      status = 1;
    CloseHandle(running[ended]);
    const auto [line, step] = stepOf[ended];
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(ended));
    stepOf.erase(stepOf.begin() + static_cast<std::ptrdiff_t>(ended));
    if (code == 0 && step + 1 < lines[line].size())
      start(line, step + 1);
  }
  return status;
}
