// Later starts of the program, which hand their drops to the run that is
// going, on Windows: the running one holds a named mutex in the user's
// session, which says that it is going, and has a message-only window that
// later starts find; each message is a WM_COPYDATA, which carries the
// program's UTF-8 message as UTF-16, of any length, and is handled on the
// thread that runs the drop. The window is made once the first encoders are
// on their way (a first window loads the display driver, which would hold
// them up); a later start that comes before it waits for it. Another named
// mutex keeps two starts from both becoming the running one.
#include "ProgressWindow.h"
#include "System.h"
#include "Win32Support.h"
#include "text/Unicode.h"

#include <map>
#include <utility>

namespace {

const wchar_t kStartsMutex[] = L"Local\\DropConvert-Starts";
const wchar_t kRunningMutex[] = L"Local\\DropConvert-Running";
const wchar_t kRunClass[] = L"DropConvertRun";
const wchar_t kStartClass[] = L"DropConvertStart";
// What a WM_COPYDATA carries.
const ULONG_PTR kDrop = 0x44430001, kReply = 0x44430002, kLastReply = 0x44430003;
// How long a start waits for its turn to find or become the running one.
const DWORD kLockMs = 10000;
// How often a later start looks again for the window of a run that is going.
const DWORD kWindowLookMs = 10;

struct Running {
  UniqueHandle going; // the named mutex, while this run takes drops
  HWND window = nullptr;
  bool taking = false;
  std::vector<HandedOver> handed;
  // The window of each start that handed a drop over, by the number the run
  // knows it by: no handle leaves this file.
  std::map<unsigned, HWND> senders;
} running;

struct Handing {
  std::vector<std::string> replies;
  bool finished = false;
} handing;

// A message as a WM_COPYDATA carries it, and back. One that is not valid
// text is empty: it holds no field.
std::u16string Wire(const std::string &message) {
  return Utf16FromUtf8(message).value_or(u"");
}
std::string TextOf(const COPYDATASTRUCT &data) {
  const char16_t *text = static_cast<const char16_t *>(data.lpData);
  if (text == nullptr)
    return "";
  return Utf8FromUtf16(std::u16string(text, data.cbData / sizeof(char16_t))).value_or("");
}

LRESULT CALLBACK RunProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto &data = *reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    // Taken only while the run is taking: once it has stopped, a start that
    // hands its drop over converts it itself.
    if (data.dwData != kDrop || !running.taking)
      return FALSE;
    const unsigned sender = static_cast<unsigned>(running.senders.size() + 1);
    running.senders[sender] = reinterpret_cast<HWND>(wParam);
    running.handed.push_back({sender, TextOf(data)});
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK StartProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto &data = *reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    if (data.dwData != kReply && data.dwData != kLastReply)
      return FALSE;
    handing.replies.push_back(TextOf(data));
    handing.finished = handing.finished || data.dwData == kLastReply;
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MessageWindow(const wchar_t *name, WNDPROC procedure) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = procedure;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = name;
  RegisterClassExW(&cls); // fails harmlessly when it is registered already
  return CreateWindowExW(0, name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Holds the starts' mutex for as long as it lives, when it could be had.
class StartsLock {
public:
  StartsLock() : mutex_(CreateMutexW(nullptr, FALSE, kStartsMutex)) {
    const DWORD got = mutex_.valid() ? WaitForSingleObject(mutex_.get(), kLockMs) : WAIT_FAILED;
    held_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
  }
  StartsLock(const StartsLock &) = delete;
  StartsLock &operator=(const StartsLock &) = delete;
  ~StartsLock() {
    if (held_)
      ReleaseMutex(mutex_.get());
  }

private:
  UniqueHandle mutex_;
  bool held_ = false;
};

// Whether a run is going: a process holds the named mutex open (the system
// closes it when the process ends, however it ends).
bool ARunIsGoing() {
  const UniqueHandle going(OpenMutexW(SYNCHRONIZE, FALSE, kRunningMutex));
  return going.valid();
}

HWND TheRunningOne() {
  return FindWindowExW(HWND_MESSAGE, nullptr, kRunClass, nullptr);
}

void HandleMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

} // namespace

bool BecomeTheRunningOne() {
  const StartsLock lock;
  if (ARunIsGoing())
    return false;
  UniqueHandle going(CreateMutexW(nullptr, FALSE, kRunningMutex));
  // Under the starts' lock no other start can have made it meanwhile; one
  // that did not take the lock in time may have.
  if (going.valid() && GetLastError() != ERROR_ALREADY_EXISTS)
    running.going = std::move(going);
  running.taking = running.going.valid();
  return running.taking;
}

void OpenToLaterStarts() {
  if (!running.taking || running.window != nullptr)
    return;
  running.window = MessageWindow(kRunClass, RunProcedure);
  if (running.window == nullptr) {
    // It cannot be reached: no later start waits for it.
    running.taking = false;
    running.going.reset();
  }
}

std::vector<HandedOver> TakeHandedOver() {
  return std::exchange(running.handed, {});
}

void TellSender(unsigned sender, const std::string &message, bool last) {
  const auto window = running.senders.find(sender);
  if (window == running.senders.end())
    return;
  const std::u16string wire = Wire(message);
  COPYDATASTRUCT data{last ? kLastReply : kReply,
                      static_cast<DWORD>(wire.size() * sizeof(char16_t)),
                      const_cast<char16_t *>(wire.data())};
  DWORD_PTR result = 0;
  // A start that no longer answers (it was ended) does not hold the run up.
  SendMessageTimeoutW(window->second, WM_COPYDATA, reinterpret_cast<WPARAM>(running.window),
                      reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &result);
}

void StopTakingHandOvers() {
  RefuseDrops();
  running.taking = false;
  if (running.window != nullptr)
    DestroyWindow(running.window);
  running.window = nullptr;
  running.going.reset();
}

HandOverOutcome HandOverToTheRunningOne(const std::string &message) {
  HandOverOutcome outcome;
  HWND target = nullptr;
  UniqueWindow own;
  UniqueHandle process;
  for (;; Sleep(kWindowLookMs)) {
    const StartsLock lock;
    if (!ARunIsGoing())
      return outcome;
    target = TheRunningOne();
    if (target == nullptr)
      continue; // it has not opened to later starts yet
    DWORD id = 0;
    GetWindowThreadProcessId(target, &id);
    process.reset(OpenProcess(SYNCHRONIZE, FALSE, id));
    own.reset(MessageWindow(kStartClass, StartProcedure));
    break;
  }
  if (own.get() == nullptr || !process.valid())
    return outcome;
  handing = Handing();
  const std::u16string wire = Wire(message);
  COPYDATASTRUCT data{kDrop, static_cast<DWORD>(wire.size() * sizeof(char16_t)),
                      const_cast<char16_t *>(wire.data())};
  // The running one answers when it next handles its messages; should it
  // end first, the call returns without its answer.
  outcome.taken = SendMessageW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(own.get()),
                               reinterpret_cast<LPARAM>(&data)) == TRUE;
  HANDLE ended = process.get();
  while (outcome.taken && !handing.finished) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &ended, FALSE, INFINITE, QS_ALLINPUT);
    HandleMessages();
    if (woke != WAIT_OBJECT_0 + 1)
      break; // it ended, or the wait failed: what came is all there is
  }
  outcome.replies = std::move(handing.replies);
  outcome.finished = handing.finished;
  return outcome;
}
