#pragma once

#include "System.h"

#include <windows.h>

#include <atomic>
#include <string>

// Owns one of the system's resources and lets go of it once, as `Traits`
// says: which values hold none, and how it is let go of.
template <typename Traits> class UniqueResource {
public:
  using Type = typename Traits::Type;
  UniqueResource() = default;
  explicit UniqueResource(Type value) : value_(value) {}
  UniqueResource(const UniqueResource &) = delete;
  UniqueResource &operator=(const UniqueResource &) = delete;
  UniqueResource(UniqueResource &&other) noexcept : value_(other.release()) {}
  UniqueResource &operator=(UniqueResource &&other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueResource() { reset(); }

  Type get() const { return value_; }
  bool valid() const { return Traits::Valid(value_); }
  Type release() {
    Type value = value_;
    value_ = nullptr;
    return value;
  }
  void reset(Type value = nullptr) {
    if (valid())
      Traits::LetGo(value_);
    value_ = value;
  }

private:
  Type value_ = nullptr;
};

// A kernel handle, closed.
struct KernelHandleTraits {
  using Type = HANDLE;
  static bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void LetGo(HANDLE handle) { CloseHandle(handle); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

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

// A window of this thread's, destroyed.
struct WindowTraits {
  using Type = HWND;
  static bool Valid(HWND window) { return window != nullptr; }
  static void LetGo(HWND window) { DestroyWindow(window); }
};
using UniqueWindow = UniqueResource<WindowTraits>;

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
