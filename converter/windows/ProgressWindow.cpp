// The progress window on Windows: a bar over the whole drop, how many files
// are done, which are being converted, and Cancel. Closing the window is
// Cancel too; Esc and Enter press it. Files dropped onto it join the run.
// Once the drop is over the window stays as it is, Cancel greyed, until the
// program ends: destroying or hiding it can wait on the desktop (a desktop
// without a window manager waits seconds), and ending the program does not.
#include "ProgressWindow.h"
#include "System.h"
#include "Win32Support.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <utility>
#include <vector>

namespace {
const LateFunction<decltype(DragQueryFileW)> kDragQueryFile(L"shell32.dll", "DragQueryFileW");
const LateFunction<decltype(DragFinish)> kDragFinish(L"shell32.dll", "DragFinish");
const LateFunction<decltype(DragAcceptFiles)> kDragAcceptFiles(L"shell32.dll", "DragAcceptFiles");
const LateFunction<decltype(SetWindowTheme)> kSetWindowTheme(L"uxtheme.dll", "SetWindowTheme");
// Whether files may be dragged onto the window; without the shell, none can.
void AcceptDrops(HWND frame, BOOL accept) {
  try {
    kDragAcceptFiles(frame, accept);
  } catch (const std::exception &) {
  }
}
// The bar in the system's plain style, a fill of the highlight colour: at each
// step it draws only the strip that grew. In a visual style it draws the whole
// bar again from the style's images, which under Wine costs about 6 ms of the
// program's time a step, two thirds of all it does over a 3-minute encode.
// Its track is the colour of a window's background, as in the visual style.
void DrawPlain(HWND bar) {
  if (bar == nullptr)
    return;
  try {
    kSetWindowTheme(bar, L" ", L" ");
  } catch (const std::exception &) {
    // Without visual styles the bar is plain already.
  }
  SendMessageA(bar, PBM_SETBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_WINDOW)));
}

const char kWindowClass[] = "DropConvertProgress";
const char kTitle[] = "DropConvert";

enum ControlId { kCounts = 101, kBar = 102, kConverting = 103 };

struct Window {
  HWND frame = nullptr;
  HWND counts = nullptr, bar = nullptr, converting = nullptr, cancel = nullptr;
  HFONT font = nullptr;
  bool cancelRequested = false;
  bool done = false;        // the drop is over: nothing is left to cancel
  bool unavailable = false; // it could not be made: the drop goes on without it
  int percent = -1;         // as the bar shows it
};
Window window;

// Outlives the window: drops taken, and whether more are.
struct Drops {
  bool refused = false;
  std::vector<std::vector<std::string>> taken;
} drops;

// Called from the window's procedure, which nothing may leave by throwing.
void TakeDrop(HDROP drop) noexcept try {
  std::vector<std::string> items;
  const UINT count = kDragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = kDragQueryFile(drop, i, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    if (kDragQueryFile(drop, i, &name[0], length + 1) == length) {
      name.resize(length);
      items.push_back(Utf8(name));
    }
  }
  kDragFinish(drop);
  if (!drops.refused && !items.empty())
    drops.taken.push_back(std::move(items));
} catch (...) {
  // Out of memory for the names: the drop is not taken.
}

void RequestCancel() {
  if (window.done)
    return;
  window.cancelRequested = true;
  if (window.cancel != nullptr) {
    SetWindowTextA(window.cancel, "Cancelling");
    EnableWindow(window.cancel, FALSE);
  }
}

LRESULT CALLBACK Procedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_COMMAND:
    if (LOWORD(wParam) == IDCANCEL) {
      RequestCancel();
      return 0;
    }
    break;
  case WM_CLOSE: // closed is cancelled; once the drop is over, it goes with the program
    RequestCancel();
    return 0;
  case WM_DROPFILES:
    TakeDrop(reinterpret_cast<HDROP>(wParam));
    return 0;
  }
  return DefWindowProcA(frame, message, wParam, lParam);
}

// Lengths at 96 dots per inch, scaled to the screen's.
int Scaled(int length) {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int value = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
      ReleaseDC(nullptr, screen);
    return value > 0 ? value : 96;
  }();
  return MulDiv(length, dpi, 96);
}

HWND Child(const char *cls, const char *text, DWORD style, int id, int x, int y, int w, int h) {
  HWND child =
      CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, Scaled(x), Scaled(y), Scaled(w),
                      Scaled(h), window.frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      GetModuleHandleA(nullptr), nullptr);
  if (child != nullptr && window.font != nullptr)
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(window.font), TRUE);
  return child;
}

// The window, made the first time it is shown. A window that cannot be made
// leaves the drop to go on without one.
bool Open() {
  if (window.frame != nullptr)
    return true;
  if (window.unavailable)
    return false;
  if (!UseCommonControls(ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES)) {
    window.unavailable = true;
    return false;
  }
  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = Procedure;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
  cls.hIcon = LoadIconA(cls.hInstance, MAKEINTRESOURCEA(1));
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = kWindowClass;
  RegisterClassExA(&cls); // fails harmlessly when it is registered already

  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    window.font = CreateFontIndirectA(&metrics.lfMessageFont);

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, Scaled(384), Scaled(152)};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
  window.frame = CreateWindowExA(WS_EX_CONTROLPARENT, kWindowClass, kTitle, style, CW_USEDEFAULT,
                                 CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window.frame == nullptr) {
    // Tried once: the font goes, and no other window is made for this drop.
    if (window.font != nullptr)
      DeleteObject(window.font);
    window.font = nullptr;
    window.unavailable = true;
    return false;
  }
  window.counts = Child("STATIC", "", SS_LEFT | SS_NOPREFIX, kCounts, 12, 12, 360, 20);
  window.bar = Child(PROGRESS_CLASSA, "", PBS_SMOOTH, kBar, 12, 36, 360, 18);
  window.converting =
      Child("STATIC", "", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kConverting, 12, 62, 360, 40);
  window.cancel =
      Child("BUTTON", "Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, 288, 114, 84, 26);
  DrawPlain(window.bar);
  SendMessageA(window.bar, PBM_SETRANGE32, 0, 100);
  if (!drops.refused)
    AcceptDrops(window.frame, TRUE);
  ShowWindow(window.frame, SW_SHOWNORMAL);
  SetFocus(window.cancel);
  return true;
}

void SetTextIfChanged(HWND control, const std::string &text) {
  wchar_t shown[1024] = {0};
  GetWindowTextW(control, shown, 1024);
  const std::wstring wide = Wide(text);
  if (wide != shown)
    SetWindowTextW(control, wide.c_str());
}

} // namespace

void HandleProgramMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Tab, Esc and Enter in the progress window, as in a dialog.
    if (window.frame != nullptr && IsDialogMessageA(window.frame, &message))
      continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool CancelRequested() {
  return window.cancelRequested;
}

void ShowProgress(const ProgressView &view) {
  if (!Open())
    return;
  SetTextIfChanged(window.counts, view.counts);
  SetTextIfChanged(window.converting, view.converting);
  // Each change repaints the bar: only a change.
  if (view.percent != window.percent) {
    SendMessageA(window.bar, PBM_SETPOS, static_cast<WPARAM>(view.percent), 0);
    window.percent = view.percent;
  }
}

void ProgressDone() {
  window.done = true;
  if (window.cancel != nullptr)
    EnableWindow(window.cancel, FALSE);
  // No run is left to take them: files dragged over it now are refused.
  if (window.frame != nullptr)
    AcceptDrops(window.frame, FALSE);
}

std::vector<std::vector<std::string>> TakeDroppedOnProgress() {
  HandleProgramMessages(); // a drop is a posted message
  return std::exchange(drops.taken, {});
}

void RefuseDrops() {
  drops.refused = true;
  if (window.frame != nullptr)
    AcceptDrops(window.frame, FALSE);
}
