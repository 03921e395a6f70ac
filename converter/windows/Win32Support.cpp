#include "Win32Support.h"

#include "text/Unicode.h"

#include <commctrl.h>

#include <cstdio>
#include <optional>
#include <stdexcept>

std::wstring Wide(const std::string &utf8) {
  const std::optional<std::u16string> utf16 = Utf16FromUtf8(utf8);
  if (!utf16)
    return std::wstring(utf8.begin(), utf8.end());
  return std::wstring(utf16->begin(), utf16->end());
}

std::string Utf8(const std::wstring &wide) {
  const std::optional<std::string> utf8 = Utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
  return utf8 ? *utf8 : std::string(wide.begin(), wide.end());
}

std::string SystemReason(DWORD code) {
  wchar_t *buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
  std::string reason;
  if (length != 0 && buffer != nullptr)
    reason = Utf8(std::wstring(buffer, length));
  if (buffer != nullptr)
    LocalFree(buffer);
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  char number[32];
  std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
  return reason.empty() ? std::string("System ") + number : reason + " (" + number + ")";
}

SystemResult LastErrorResult() {
  const DWORD code = GetLastError();
  // A call that failed without saying why still failed.
  return SystemResult{false, SystemReason(code == ERROR_SUCCESS ? ERROR_GEN_FAILURE : code)};
}

void *LateProcAddress(const wchar_t *dll, const char *name) {
  // Loaded for good: its functions are the program's until it ends.
  const HMODULE module = LoadLibraryW(dll);
  FARPROC function = module != nullptr ? GetProcAddress(module, name) : nullptr;
  if (function == nullptr)
    throw std::runtime_error(std::string("The program could not load ") + name + ": " +
                             LastErrorResult().reason);
  return reinterpret_cast<void *>(function);
}

bool UseCommonControls(DWORD classes) {
  static const LateFunction<BOOL WINAPI(const INITCOMMONCONTROLSEX *)> initCommonControls(
      L"comctl32.dll", "InitCommonControlsEx");
  INITCOMMONCONTROLSEX controls{sizeof controls, classes};
  try {
    initCommonControls(&controls);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}
