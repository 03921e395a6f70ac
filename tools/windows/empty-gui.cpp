// Does nothing and ends, but loads what DropConvert loads (user32 and
// shell32): what a Windows GUI program costs before it does anything.
#include <windows.h>

#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Sleep(200);
  // Never true; it makes the linker import both DLLs as DropConvert does.
  if (GetTickCount() == 0) {
    SHFILEOPSTRUCTA nothing{};
    SHFileOperationA(&nothing);
    MessageBoxA(nullptr, "", "", 0);
  }
  return 0;
}
