#pragma once

#include "System.h"

#include <windows.h>

#include <atomic>
#include <string>

// Owns one kernel handle and closes it once.
class UniqueHandle {
public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle &) = delete;
  UniqueHandle &operator=(const UniqueHandle &) = delete;
  UniqueHandle(UniqueHandle &&other) noexcept : handle_(other.release()) {}
  UniqueHandle &operator=(UniqueHandle &&other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset(HANDLE handle = nullptr) {
    if (valid())
      CloseHandle(handle_);
    handle_ = handle;
  }

private:
  HANDLE handle_ = nullptr;
};

// Holds a critical section for as long as it lives.
class SectionLock {
public:
  explicit SectionLock(CRITICAL_SECTION &section) : section_(section) {
    EnterCriticalSection(&section_);
  }
  ~SectionLock() { LeaveCriticalSection(&section_); }
  SectionLock(const SectionLock &) = delete;
  SectionLock &operator=(const SectionLock &) = delete;

private:
  CRITICAL_SECTION &section_;
};

// Owns one window of this thread's and destroys it once.
class UniqueWindow {
public:
  explicit UniqueWindow(HWND window = nullptr) : window_(window) {}
  UniqueWindow(const UniqueWindow &) = delete;
  UniqueWindow &operator=(const UniqueWindow &) = delete;
  ~UniqueWindow() { reset(); }

  HWND get() const { return window_; }
  void reset(HWND window = nullptr) {
    if (window_ != nullptr)
      DestroyWindow(window_);
    window_ = window;
  }

private:
  HWND window_ = nullptr;
};

// A function of a DLL that the program loads the first time it is called,
// not as it starts: shell32, ole32 and comctl32 would otherwise cost every
// drop their loading before its first encoder could start. One per function,
// at namespace scope: `LateFunction<decltype(SHFileOperationW)>
// kShFileOperation(L"shell32.dll", "SHFileOperationW");`. Calling one that
// cannot be had throws, with the system's reason.
void *LateProcAddress(const wchar_t *dll, const char *name);
template <typename Function> class LateFunction {
public:
  LateFunction(const wchar_t *dll, const char *name) : dll_(dll), name_(name) {}
  template <typename... Arguments> auto operator()(Arguments... arguments) const {
    Function *function = function_.load(std::memory_order_acquire);
    if (function == nullptr) {
      // Two threads may both look it up: each finds the same function.
      function = reinterpret_cast<Function *>(LateProcAddress(dll_, name_));
      function_.store(function, std::memory_order_release);
    }
    return function(arguments...);
  }

private:
  const wchar_t *dll_;
  const char *name_;
  mutable std::atomic<Function *> function_{nullptr};
};
// The common controls of version 6, as the manifest asks, of `classes`
// (ICC_... flags), for a window about to be made; false when comctl32 could
// not be had, and a dialog then shows with the plain ones.
bool UseCommonControls(DWORD classes);

// The program's UTF-8 text as Windows takes it, and back. Text that is not
// valid gives its characters one for one, rather than nothing.
std::wstring Wide(const std::string &utf8);
std::string Utf8(const std::wstring &wide);

// The system's own words for an error code, without the trailing line break.
std::string SystemReason(DWORD code);

// A failed SystemResult for the calling thread's last error.
SystemResult LastErrorResult();
