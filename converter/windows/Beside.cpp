// Work beside the encoders on Windows: a few threads of the program's own
// take the jobs in the order they were given, as many at once as there are
// jobs, up to a limit. Each is a thread that can show the shell's displays
// (an apartment of its own, whose modal loops handle its windows' messages),
// so that what the shell's copy asks stays askable while the run's own
// thread goes on starting encoders and drawing the progress window.
#include "Beside.h"
#include "Waits.h"
#include "Win32Support.h"

#include <objbase.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <utility>

namespace {

// Starting processes side by side pays off under Wine (48 starts: 2.4 s on
// one thread, 1.1 s on two, 0.66 s on four, 0.56 s on eight), but each
// thread adds about 1 MiB to the program's peak memory there: four take
// most of the gain. (Eight, tried on 10,000 files of 0.2 s: 236 s against
// 243 s with four, within this machine's noise, and 63 MiB at the peak
// against 39 MiB.)
constexpr std::size_t kMostThreads = 4;

const LateFunction<decltype(CoInitializeEx)> kCoInitializeEx(L"ole32.dll", "CoInitializeEx");

struct Job {
  std::function<void()> run;
  bool usesTheShell = false; // a placing, which the shell's copy and Recycle Bin serve
};

struct Beside {
  CRITICAL_SECTION lock;
  std::deque<Job> jobs;        // given and not yet begun
  std::size_t unfinished = 0;  // given and not yet done
  std::size_t threads = 0;     // started
  std::size_t idleThreads = 0; // waiting for a job
  HANDLE given = nullptr;      // counts the jobs given
  HANDLE done = nullptr;       // counts the jobs done
  HANDLE idle = nullptr;       // set while none is unfinished
  std::string unusable;        // why there can be no jobs at all, if there cannot

  Beside() {
    InitializeCriticalSection(&lock);
    given = CreateSemaphoreW(nullptr, 0, MAXLONG, nullptr);
    done = CreateSemaphoreW(nullptr, 0, MAXLONG, nullptr);
    idle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (given == nullptr || done == nullptr || idle == nullptr)
      unusable = LastErrorResult().reason;
  }
};

// Made on first use and never destroyed: the threads may still be waiting
// for work as the program ends, which ends them.
Beside &State() {
  static Beside *const state = new Beside;
  return *state;
}

// Does the first job given, and counts it done. A thread of the program's
// own becomes an apartment of its own before its first job that uses the
// shell (`apartment`), and not before: starting an encoder needs no COM, and
// loading it would hold the first start up.
void DoFirstJob(Beside &state, bool *apartment) {
  Job job;
  {
    // An encoder's start goes before a placing: a slot waits on it.
    const SectionLock locked(state.lock);
    auto next = std::find_if(state.jobs.begin(), state.jobs.end(),
                             [](const Job &given) { return !given.usesTheShell; });
    if (next == state.jobs.end())
      next = state.jobs.begin();
    job = std::move(*next);
    state.jobs.erase(next);
  }
  try {
    if (job.usesTheShell && apartment != nullptr && !*apartment)
      *apartment =
          SUCCEEDED(kCoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    job.run();
  } catch (...) {
    // A job says its own failures; nothing may end this thread.
  }
  {
    const SectionLock locked(state.lock);
    if (--state.unfinished == 0)
      SetEvent(state.idle);
  }
  ReleaseSemaphore(state.done, 1, nullptr);
}

DWORD WINAPI DoJobs(void *) {
  bool apartment = false;
  Beside &state = State();
  for (;;) {
    {
      const SectionLock locked(state.lock);
      ++state.idleThreads;
    }
    const DWORD woke = WaitForSingleObject(state.given, INFINITE);
    {
      const SectionLock locked(state.lock);
      --state.idleThreads;
    }
    if (woke != WAIT_OBJECT_0)
      break;
    DoFirstJob(state, &apartment);
  }
  // The apartment ends with the thread, which ends with the program.
  return 0;
}

} // namespace

HANDLE BesideDoneSignal() {
  return State().done;
}

void DoBeside(std::function<void()> job, BesideWork work) {
  Beside &state = State();
  if (!state.unusable.empty())
    throw std::runtime_error("The program could not hand work to a thread of its own: " +
                             state.unusable);
  bool another = false;
  {
    const SectionLock locked(state.lock);
    state.jobs.push_back({std::move(job), work == BesideWork::Placing});
    ++state.unfinished;
    ResetEvent(state.idle);
    // Another thread where every one is busy with a job or about to take one.
    another = state.jobs.size() > state.idleThreads && state.threads < kMostThreads;
  }
  if (another) {
    const HANDLE thread = CreateThread(nullptr, 0, DoJobs, nullptr, 0, nullptr);
    if (thread != nullptr) {
      CloseHandle(thread); // it ends with the program
      const SectionLock locked(state.lock);
      ++state.threads;
    }
  }
  // Without a thread of its own the job is still done, only not beside.
  if (state.threads == 0)
    DoFirstJob(state, nullptr);
  else
    ReleaseSemaphore(state.given, 1, nullptr);
}

bool WaitForBeside(unsigned timeoutMs) {
  const HANDLE done = BesideDoneSignal();
  if (done == nullptr) { // no job can have been given
    Sleep(timeoutMs);
    return false;
  }
  const Deadline deadline(timeoutMs);
  const WaitEnd woke = WaitHandlingMessages({done}, deadline);
  if (woke.kind == WaitEnd::Failed) // wait without the messages
    return WaitForSingleObject(done, deadline.Left()) == WAIT_OBJECT_0;
  return woke.kind == WaitEnd::Signalled;
}

void WaitUntilBesideIsDone() {
  if (State().idle != nullptr)
    WaitForSingleObject(State().idle, INFINITE);
}
