#pragma once

#include "System.h"

#include <windows.h>

#include <cstddef>
#include <vector>

// Waits on the program's own thread, which keep its windows answering: each
// message that comes meanwhile is handled, and the wait goes on.

// A moment some milliseconds from now, by the tick count (which wraps round
// every 49.7 days): how long is left until it.
class Deadline {
public:
  explicit Deadline(DWORD ms) : until_(GetTickCount() + ms) {}
  DWORD Left() const {
    const DWORD now = GetTickCount();
    return static_cast<LONG>(until_ - now) > 0 ? until_ - now : 0;
  }

private:
  DWORD until_;
};

struct WaitEnd {
  enum Kind {
    Signalled, // the handle at `index` is signalled
    TimedOut,  // the deadline came first
    Stopped,   // `stop` said so
    Failed,    // the wait itself failed: `failure` says why
  } kind = TimedOut;
  std::size_t index = 0;
  SystemResult failure;
};
// Waits until one of `handles` (at most MAXIMUM_WAIT_OBJECTS - 1: the
// message queue takes a place too) is signalled or the deadline comes,
// handling the program's messages as they come. `stop`, where given, is
// asked before each wait, and ends the wait once it says so.
WaitEnd WaitHandlingMessages(const std::vector<HANDLE> &handles, const Deadline &deadline,
                             bool (*stop)() = nullptr);
