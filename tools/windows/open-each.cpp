// The benchmark's floor for a second drop whose results are all there: opens
// every file under each FOLDER (the originals' tree, the results' tree),
// reads its first 64 KiB and asks its last-write time, as the check of a
// result that is there does of the original and of the result, and
// nothing else. THREADS threads share the files, to show what running the
// opens side by side would save. A Windows program, started as DropConvert
// is; it exits with 0 when every file was opened and read.
//
//   open-each.exe THREADS FOLDER...
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {
void FilesUnder(const std::wstring &folder, std::vector<std::wstring> &files) {
  WIN32_FIND_DATAW found;
  const HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE)
    return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..")
      continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      FilesUnder(folder + L"\\" + name, files);
    else
      files.push_back(folder + L"\\" + name);
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
}

std::vector<std::wstring> files;
std::atomic<std::size_t> next{0};
std::atomic<std::size_t> failed{0};

DWORD WINAPI OpenTheNext(void *) {
  std::vector<char> block(65536);
  for (std::size_t i = next++; i < files.size(); i = next++) {
    const HANDLE file = CreateFileW(files[i].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD got = 0;
    FILETIME written{};
    if (file == INVALID_HANDLE_VALUE ||
        !ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) ||
        !GetFileTime(file, nullptr, nullptr, &written))
      ++failed;
    if (file != INVALID_HANDLE_VALUE)
      CloseHandle(file);
  }
  return 0;
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const int argc = __argc;
  wchar_t **const argv = __wargv;
  const int threads = argc >= 3 ? _wtoi(argv[1]) : 0;
  if (threads < 1 || threads > MAXIMUM_WAIT_OBJECTS)
    return 2;
  for (int i = 2; i < argc; ++i)
    FilesUnder(argv[i], files);
  std::vector<HANDLE> started;
  for (int i = 0; i < threads; ++i)
    if (const HANDLE thread = CreateThread(nullptr, 0, OpenTheNext, nullptr, 0, nullptr))
      started.push_back(thread);
  if (started.empty())
    return 1;
  WaitForMultipleObjects(static_cast<DWORD>(started.size()), started.data(), TRUE, INFINITE);
  for (HANDLE thread : started)
    CloseHandle(thread);
  return failed == 0 && !files.empty() ? 0 : 1;
}
