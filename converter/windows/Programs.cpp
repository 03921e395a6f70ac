// The encoder processes on Windows, and the clock.
#include "Beside.h"
#include "System.h"
#include "Waits.h"
#include "Win32Support.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// How long an ended encoder is given to be gone and let go of its files.
const DWORD kEndingMs = 10000;
// How much of what the encoder wrote is kept for the box: its last lines.
const LONGLONG kWordsBytes = 8192;

// Every encoder is in this job, which ends them all when its last handle
// closes: when the program ends, however it ends (Task Manager, a crash, a
// signal under Wine), no encoder goes on writing into the work folder.
HANDLE EncoderJob() {
  static const UniqueHandle job = [] {
    UniqueHandle made(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (made.valid() && !SetInformationJobObject(made.get(), JobObjectExtendedLimitInformation,
                                                 &limits, sizeof limits))
      made.reset();
    return made;
  }();
  return job.get();
}

// A file of the program's own in the temporary folder that takes what the
// encoder writes to its standard output and error. The system deletes it
// once its last handle is closed, the encoder's and this program's, so it
// outlives neither.
UniqueHandle OutputFile() {
  static LONG count = 0; // encoders start on several threads at once
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH)
    return UniqueHandle();
  wchar_t name[64];
  std::swprintf(name, 64, L"DropConvert-%lu-%ld.txt", GetCurrentProcessId(),
                InterlockedIncrement(&count));
  return UniqueHandle(
      CreateFileW((std::wstring(folder) + name).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

std::string FromAnsi(const std::string &ansi) {
  if (ansi.empty())
    return ansi;
  const int size = static_cast<int>(ansi.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  if (length <= 0)
    return ansi;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, &wide[0], length);
  return Utf8(wide);
}

class WindowsProgram : public RunningProgram {
public:
  explicit WindowsProgram(UniqueHandle output) : output_(std::move(output)) {}
  // Takes the process the moment it is created.
  void Own(const PROCESS_INFORMATION &started) {
    process_.reset(started.hProcess);
    thread_.reset(started.hThread);
  }
  ~WindowsProgram() override {
    // Ended already, this does nothing; else the work file it writes is
    // removed only once it is gone.
    if (!process_.valid())
      return;
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), kEndingMs);
  }
  void Terminate() override { TerminateProcess(process_.get(), 1); }
  HANDLE output() const { return output_.get(); }
  std::string Words() override {
    LARGE_INTEGER size{};
    if (!output_.valid() || !GetFileSizeEx(output_.get(), &size))
      return "";
    const LONGLONG from = std::max<LONGLONG>(0, size.QuadPart - kWordsBytes);
    std::string bytes(static_cast<std::size_t>(size.QuadPart - from), '\0');
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD got = 0;
    if (bytes.empty() ||
        !ReadFile(output_.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, &at))
      return "";
    bytes.resize(got);
    return FromAnsi(bytes);
  }
  HANDLE process() const { return process_.get(); }

private:
  UniqueHandle process_, thread_, output_;
};

// The one handle a process is to inherit, whatever else is inheritable at
// the moment it starts: encoders start on several threads at once, and each
// must hold its own output file only.
class InheritOnly {
public:
  explicit InheritOnly(HANDLE handle) : handle_(handle) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size))
      return;
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_,
                                   sizeof handle_, nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list);
      return;
    }
    list_ = list;
  }
  InheritOnly(const InheritOnly &) = delete;
  InheritOnly &operator=(const InheritOnly &) = delete;
  ~InheritOnly() {
    if (list_ != nullptr)
      DeleteProcThreadAttributeList(list_);
  }
  // Null where the list could not be made: the process then inherits every
  // inheritable handle, as before lists were known.
  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_; }

private:
  HANDLE handle_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Creates the encoder's process, suspended until it is owned and in the
// job: minimized, its words into `output` where there is one.
SystemResult CreateSuspended(const std::string &application, const std::string &ansiCommandLine,
                             ProgramWindow window, HANDLE output, PROCESS_INFORMATION &process) {
  const bool captured = output != nullptr && output != INVALID_HANDLE_VALUE;
  STARTUPINFOEXA startupEx{};
  STARTUPINFOA &startup = startupEx.StartupInfo;
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWMINIMIZED;
  const InheritOnly inherit(output);
  if (captured) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = output;
    // Inheritable only while this encoder starts, and listed as the only
    // handle it inherits, so that no other encoder holds this one's output.
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    if (inherit.list() != nullptr) {
      startup.cb = sizeof startupEx;
      startupEx.lpAttributeList = inherit.list();
    }
  }
  // The encoder takes an ANSI command line: every name on it has an exact
  // ANSI form (or is a short name that has).
  std::vector<char> mutableCommandLine(ansiCommandLine.begin(), ansiCommandLine.end());
  mutableCommandLine.push_back('\0');
  // An encoder without a window has no console at all: its words go to the
  // output file, and no console host is started beside each one (under Wine
  // a whole process of its own each time, which on many small files loaded
  // the wineserver as much as the encoders did).
  const DWORD flags = CREATE_SUSPENDED | (window == ProgramWindow::None ? DETACHED_PROCESS : 0) |
                      (startupEx.lpAttributeList != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0);
  const BOOL created =
      CreateProcessA(application.c_str(), mutableCommandLine.data(), nullptr, nullptr, captured,
                     flags, nullptr, nullptr, &startup, &process);
  const SystemResult result = created ? SystemResult{} : LastErrorResult();
  if (captured)
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
  return result;
}

// Puts the owned, suspended encoder in the program's job and lets it run.
SystemResult JoinTheJobAndResume(const PROCESS_INFORMATION &process) {
  // Without the job (one the program is itself in may forbid it) the
  // encoder still runs; only its end with the program is lost.
  if (EncoderJob() != nullptr)
    AssignProcessToJobObject(EncoderJob(), process.hProcess);
  if (ResumeThread(process.hThread) == static_cast<DWORD>(-1))
    return LastErrorResult();
  return {};
}

} // namespace

ProgramStart StartProgram(const std::string &application, const std::string &ansiCommandLine,
                          ProgramWindow window) {
  ProgramStart started;
  // The owner is made first, so that nothing stands between the process's
  // creation and its owner: a process that could not be owned is never left.
  auto encoder = std::make_unique<WindowsProgram>(OutputFile());
  PROCESS_INFORMATION process{};
  started.result =
      CreateSuspended(application, ansiCommandLine, window, encoder->output(), process);
  if (!started.result.ok)
    return started;
  encoder->Own(process);
  started.result = JoinTheJobAndResume(process);
  if (started.result.ok) // else its owner ends it
    started.program = std::move(encoder);
  return started;
}

RunEvent WaitForRunEvent(const std::vector<RunningProgram *> &running, unsigned timeoutMs) {
  RunEvent event;
  // The signal of work done beside first, where there is one, then the
  // encoders.
  std::vector<HANDLE> handles;
  if (BesideDoneSignal() != nullptr)
    handles.push_back(BesideDoneSignal());
  const std::size_t first = handles.size(); // the first encoder's
  for (RunningProgram *encoder : running)
    handles.push_back(static_cast<WindowsProgram *>(encoder)->process());
  const WaitEnd woke = WaitHandlingMessages(handles, Deadline(timeoutMs), CancelRequested);
  if (woke.kind == WaitEnd::Failed) {
    event.kind = RunEvent::WaitFailed;
    event.failure = woke.failure;
  } else if (woke.kind == WaitEnd::Signalled && woke.index < first) {
    event.kind = RunEvent::BesideDone;
  } else if (woke.kind == WaitEnd::Signalled) {
    event.kind = RunEvent::ProgramEnded;
    event.index = woke.index - first;
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(handles[woke.index], &exitCode))
      event.failure = LastErrorResult();
    event.exitCode = exitCode;
  }
  return event; // else LookAgain: the time is up, or the user asked to cancel
}

unsigned MostProgramsAtOnce() {
  // One wait takes at most 64 handles: the encoders, the signal of work done
  // beside them, and the message queue.
  const DWORD mostOneWaitWatches = MAXIMUM_WAIT_OBJECTS - 2;
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count == 0 ? 1 : std::min(count, mostOneWaitWatches);
}

unsigned long long MillisecondsNow() {
  return GetTickCount64();
}
