// Does nothing and ends: what any Win32 program costs under the same system.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Sleep(200);
  return 0;
}
