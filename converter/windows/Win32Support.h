#pragma once

#include "../System.h"

#include <windows.h>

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

// The program's UTF-8 text as Windows takes it, and back. Text that is not
// valid gives its characters one for one, rather than nothing.
std::wstring Wide(const std::string &utf8);
std::string Utf8(const std::wstring &wide);

// The system's own words for an error code, without the trailing line break.
std::string SystemReason(DWORD code);

// A failed SystemResult for the calling thread's last error.
SystemResult LastErrorResult();
