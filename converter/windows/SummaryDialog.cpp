// The summary of a run on Windows: a dialog of the program's own template
// (class #32770, as message boxes are), with the error icon, the counts, the
// details in a read-only text that scrolls, Copy and OK. It is fitted to the
// work area of its monitor, whatever the screen and its DPI.
#include "../../resources/SummaryDialog.h"
#include "System.h"
#include "Win32Support.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace {

struct Texts {
  std::wstring title, counts, details;
};

// A control's place in the dialog's client area.
RECT PlaceOf(HWND dialog, int id) {
  RECT place{};
  GetWindowRect(GetDlgItem(dialog, id), &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&place), 2);
  return place;
}

void Resize(HWND dialog, int id, int dw, int dh) {
  const RECT place = PlaceOf(dialog, id);
  SetWindowPos(GetDlgItem(dialog, id), nullptr, 0, 0, place.right - place.left + dw,
               place.bottom - place.top + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Move(HWND dialog, int id, int dx, int dy) {
  const RECT place = PlaceOf(dialog, id);
  SetWindowPos(GetDlgItem(dialog, id), nullptr, place.left + dx, place.top + dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes the dialog lie wholly within its monitor's work area: what is too
// much comes off the details, and the buttons move with their corner; then
// it is centred there.
void FitToWorkArea(HWND dialog) {
  RECT frame{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetWindowRect(dialog, &frame) ||
      !GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  const RECT work = monitor.rcWork;
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
  const int shrinkX = std::max(0, width - workWidth), shrinkY = std::max(0, height - workHeight);
  if (shrinkX > 0 || shrinkY > 0) {
    Resize(dialog, IDC_SUMMARY_DETAILS, -shrinkX, -shrinkY);
    Resize(dialog, IDC_SUMMARY_COUNTS, -shrinkX, 0);
    for (const int id : {IDC_SUMMARY_COPY, IDOK})
      Move(dialog, id, -shrinkX, -shrinkY);
  }
  const int fittedWidth = width - shrinkX, fittedHeight = height - shrinkY;
  SetWindowPos(dialog, nullptr, work.left + (workWidth - fittedWidth) / 2,
               work.top + (workHeight - fittedHeight) / 2, fittedWidth, fittedHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The whole text on the clipboard, as a message box's Ctrl+C puts its own.
void CopyAll(HWND dialog, const Texts &texts) {
  const std::wstring all = texts.counts + L"\r\n\r\n" + texts.details;
  if (!OpenClipboard(dialog))
    return;
  EmptyClipboard();
  const std::size_t bytes = (all.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  void *at = memory != nullptr ? GlobalLock(memory) : nullptr;
  if (at != nullptr) {
    std::memcpy(at, all.c_str(), bytes);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr)
      memory = nullptr; // the clipboard owns it now
  }
  if (memory != nullptr)
    GlobalFree(memory);
  CloseClipboard();
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto *texts = reinterpret_cast<const Texts *>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
  case WM_INITDIALOG: {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    texts = reinterpret_cast<const Texts *>(lParam);
    SetWindowTextW(dialog, texts->title.c_str());
    // The system's error icon (IDI_ERROR).
    SendDlgItemMessageW(dialog, IDC_SUMMARY_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32513))), 0);
    SetDlgItemTextW(dialog, IDC_SUMMARY_COUNTS, texts->counts.c_str());
    // No limit but memory's on how many files are named.
    SendDlgItemMessageW(dialog, IDC_SUMMARY_DETAILS, EM_SETLIMITTEXT, 0, 0);
    SetDlgItemTextW(dialog, IDC_SUMMARY_DETAILS, texts->details.c_str());
    FitToWorkArea(dialog);
    SetFocus(GetDlgItem(dialog, IDOK));
    return FALSE; // the focus is set
  }
  case WM_COMMAND:
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL: // Esc, and the close box
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDC_SUMMARY_COPY:
      if (texts != nullptr)
        CopyAll(dialog, *texts);
      return TRUE;
    }
    break;
  }
  return FALSE;
}

} // namespace

void ShowSummary(const std::string &title, const std::string &counts, const std::string &details) {
  const Texts texts{Wide(title), Wide(counts), Wide(details)};
  UseCommonControls(ICC_STANDARD_CLASSES);
  const INT_PTR shown = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SUMMARY),
                                        nullptr, Procedure, reinterpret_cast<LPARAM>(&texts));
  // Should the dialog not be made, the same words in a message box.
  if (shown <= 0)
    MessageBoxW(nullptr, (texts.counts + L"\r\n\r\n" + texts.details).c_str(), texts.title.c_str(),
                MB_ICONERROR);
}
