#include "Win32Support.h"

#include <cstdio>

std::string SystemReason(DWORD code) {
  char *buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char *>(&buffer), 0, nullptr);
  std::string reason;
  if (length != 0 && buffer != nullptr)
    reason.assign(buffer, length);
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
