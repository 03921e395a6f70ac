#include "Waits.h"

#include "ProgressWindow.h"
#include "Win32Support.h"

WaitEnd WaitHandlingMessages(const std::vector<HANDLE> &handles, const Deadline &deadline,
                             bool (*stop)()) {
  WaitEnd end;
  const DWORD count = static_cast<DWORD>(handles.size());
  for (;;) {
    if (stop != nullptr && stop()) {
      end.kind = WaitEnd::Stopped;
      return end;
    }
    const DWORD woke =
        MsgWaitForMultipleObjects(count, handles.data(), FALSE, deadline.Left(), QS_ALLINPUT);
    if (woke == WAIT_TIMEOUT) {
      end.kind = WaitEnd::TimedOut;
      return end;
    }
    if (woke < WAIT_OBJECT_0 + count) {
      end.kind = WaitEnd::Signalled;
      end.index = woke - WAIT_OBJECT_0;
      return end;
    }
    if (woke != WAIT_OBJECT_0 + count) {
      end.kind = WaitEnd::Failed;
      end.failure = LastErrorResult();
      return end;
    }
    HandleProgramMessages();
  }
}
