// DropConvert's own progress window and nothing else, for as long as a run of
// MILLISECONDS would show it: nothing for the program's delay, then the
// window, brought up to date each tick with a bar that grows to the end.
// The benchmark's floor for the program's CPU on a long encode: what the
// window alone costs under the same system.
//
//   window-only.exe MILLISECONDS
#include "run/DropProgress.h"
#include "text/ProgressText.h"
#include "System.h"
#include "windows/Waits.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  const unsigned long long length = std::strtoull(commandLine, nullptr, 10);
  const unsigned long long start = GetTickCount64();
  Sleep(static_cast<DWORD>(kProgressDelayMs));
  for (;;) {
    const unsigned long long elapsed = GetTickCount64() - start;
    const bool done = elapsed >= length;
    // As the run shows one file of the drop, converting and then done.
    ShowProgress(ProgressViewOf(
        done ? 1 : 0, 1, done ? 0 : static_cast<double>(elapsed) / static_cast<double>(length),
        done ? std::vector<std::string>{} : std::vector<std::string>{"bench_1.wav"}));
    if (done)
      break;
    // Waits as the run does, taking the window's messages as they come.
    WaitHandlingMessages({}, Deadline(kProgressTickMs));
  }
  ProgressDone();
  return 0;
}
