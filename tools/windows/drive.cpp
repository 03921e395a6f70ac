// Starts a program with an exact command line, as Explorer would, and deals
// with the dialogs it shows: each message box is printed and closed, and the
// shell's overwrite question is answered as told.
//
//   drive.exe [--answer yes|no|ask] [--confirm yes|no|ask] [--timeout SECONDS]
//             [--kill-encoder-after MS] [--save-over PATH] [--hold PATH]
//             [--end-program-after MS] [--copy] [--place]
//             [--cancel-at PERCENT] [--cancel-file PATH] [--cancel-with button|esc|enter]
//             [--unwatched] [--decoder] [--pick FOLDER|cancel] [--setup CHOICE]
//
// The command line to start is read from the environment variable
// DROPCONVERT_COMMAND_LINE, so that no quoting stands between it and the
// program; \u{HEX} in it stands for that character. Without --answer the
// dialogs are left to the user; --confirm answers the program's own question
// before a large drop (No when it is not given and --answer is). The program's exit code is printed
// and returned; 124 when it was ended after the timeout.
//
// To try the program in a hostile world, once the encoder it started has run
// for a while: --kill-encoder-after ends that encoder as Task Manager would,
// with exit code 0, after MS milliseconds; --save-over writes over PATH as a
// recording program saving a new take would, in place and by replacing it,
// and prints whether the system let it; --end-program-after ends the program
// itself as Task Manager would. --hold keeps PATH open with read sharing, as
// a player would, from before the program starts until it ends. With
// --decoder, the process these wait for and --kill-encoder-after ends is
// FLAC's decoder (flac.exe), which the program runs before the encoder.
//
// With --place, after each box it prints where it lies ("[place] dialog
// L,T,R,B ok L,T,R,B work L,T,R,B", in screen coordinates); with --copy it
// presses the summary's Copy and prints what the clipboard then holds
// ("[copied] ...").
//
// The program's progress window is printed as its lines change, at most a
// few times a second, as "[progress] 40% | 2 of 5 files done | Converting
// a.wav". Its Cancel button is pressed once the bar reaches PERCENT, or once
// the file PATH exists (scripts/convert makes it on Ctrl-C): by a click, or
// by the Esc or Enter key sent to the window's focused control. Reading it
// asks the program's own thread many times a second; --unwatched leaves it
// alone, as Explorer does, so that the benchmark measures the program only.
//
// The system's folder picker (the common item dialog, which /to:? shows) is
// printed as "[picker] TITLE", with each of its controls' texts as
// "[picker control] CLASS ID TEXT", and the names its list shows of the
// folder it is open at as "[picker item] NAME"; --pick FOLDER types FOLDER into its name
// box and presses its OK button, as a user would, and --pick cancel presses
// its Cancel. Without --pick it is left to the user.
//
// With --setup, the program is the installer, and its pages are walked as a
// user walks them: each page is printed as "[page] TITLE | SUBTITLE", then
// its texts ("[page text] ...") and its check boxes and option buttons
// ("[page button] TEXT: checked" or "unchecked"); on a page of option
// buttons the one whose text begins with CHOICE (as "V2" or "320") is
// clicked, a check box on the last page is cleared (so that Finish opens
// nothing), and Next (Install, Finish) is clicked once it can be.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Answer { None, Yes, No, Ask };

struct Options {
  Answer answer = Answer::None;
  Answer confirm = Answer::No;
  bool copy = false;  // press the summary's Copy, and print what it copied
  bool place = false; // print where each box lies
  DWORD timeoutMs = 600000;
  long killEncoderAfterMs = -1; // never
  std::wstring saveOver;        // no such program
  std::wstring hold;            // no such program
  long endProgramAfterMs = -1;  // never
  int cancelAt = -1;            // never
  std::wstring cancelFile;
  UINT cancelKey = 0;     // a click
  bool unwatched = false; // the progress window is not read
  bool decoder = false;   // meddle with flac.exe, not lame.exe
  std::wstring pick;      // the folder picker's answer: a folder, or "cancel"; none: the user's
  std::wstring setup;     // the installer's choice of an option button; none: not an installer
};

// The installer's window: its Next (IDOK), Cancel and Back buttons, and the
// header's title and subtitle.
const int kSetupBack = 3;
const int kSetupTitle = 1037, kSetupSubtitle = 1038;

// The common item dialog's box of the name, in its template.
const int kPickerNameBox = 1152; // edt1

const wchar_t kOverwriteTitle[] = L"Confirm file overwrite";
const wchar_t kProgramTitle[] = L"DropConvert";

void Print(const std::wstring &text) {
  // On a console (Wine's, on the terminal that started the command) as its
  // characters: bytes written to it are read in its code page, and UTF-8
  // would reach the terminal as Latin-1 encoded once more.
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out != INVALID_HANDLE_VALUE && out != nullptr && GetConsoleMode(out, &mode)) {
    std::fflush(stdout);
    DWORD written = 0;
    WriteConsoleW(out, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  // Elsewhere (a pipe, a file) UTF-8, so that the Linux side reads it
  // whatever its code page.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], size, nullptr, nullptr);
  std::fputs(bytes.c_str(), stdout);
  std::fflush(stdout);
}

std::wstring WindowText(HWND window) {
  // Asked for directly: GetWindowText gives only captions of another
  // process's windows, not the text of its controls.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
    return L"";
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                           SMTO_ABORTIFHUNG, 5000, &got))
    return L"";
  text.resize(std::min<std::size_t>(got, text.size() - 1));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t buffer[256];
  const int length = GetClassNameW(window, buffer, 256);
  return std::wstring(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

struct DialogContents {
  std::vector<std::wstring> texts;
  std::wstring icon = L"no icon";
};

// The pixels of a square of the screen, or of an icon drawn on `background`.
using Pixels = std::vector<COLORREF>;

Pixels Grab(HDC source, int x, int y, int size) {
  Pixels pixels;
  for (int row = 0; row < size; ++row)
    for (int col = 0; col < size; ++col)
      pixels.push_back(GetPixel(source, x + col, y + row));
  return pixels;
}

Pixels Render(HICON icon, int size, COLORREF background) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, size, size};
  FillRect(memory, &all, brush);
  DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  Pixels pixels = Grab(memory, 0, 0, size);
  SelectObject(memory, old);
  DeleteObject(brush);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Names the icon a dialog shows by comparing what is on the screen with the
// system's own icons, drawn here: icon handles of another process cannot be
// read. Only the icon's opaque pixels (the same on black and on white) count.
std::wstring IconName(HWND control) {
  const int size = GetSystemMetrics(SM_CXICON);
  POINT origin{0, 0};
  ClientToScreen(control, &origin);
  HDC screen = GetDC(nullptr);
  const Pixels shown = Grab(screen, origin.x, origin.y, size);
  ReleaseDC(nullptr, screen);
  const struct {
    LPCWSTR id;
    const wchar_t *name;
  } known[] = {{IDI_INFORMATION, L"information icon"},
               {IDI_ERROR, L"error icon"},
               {IDI_WARNING, L"warning icon"},
               {IDI_QUESTION, L"question icon"}};
  for (const auto &k : known) {
    const HICON icon = LoadIconW(nullptr, k.id);
    const Pixels onBlack = Render(icon, size, RGB(0, 0, 0));
    const Pixels onWhite = Render(icon, size, RGB(255, 255, 255));
    std::size_t opaque = 0, matching = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (onBlack[i] == onWhite[i]) {
        ++opaque;
        matching += shown[i] == onBlack[i];
      }
    if (opaque > 0 && matching * 10 >= opaque * 9)
      return k.name;
  }
  return L"other icon";
}

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
  auto &contents = *reinterpret_cast<DialogContents *>(param);
  if (!IsWindowVisible(child))
    return TRUE;
  const std::wstring cls = ClassOf(child);
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (_wcsicmp(cls.c_str(), L"Edit") == 0) {
    const std::wstring text = WindowText(child);
    if (!text.empty())
      contents.texts.push_back(text);
  } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_ICON) {
      // The icon is read off the screen: on a loaded machine the dialog may
      // not have painted it yet, so look again for a while.
      if (SendMessageW(child, STM_GETICON, 0, 0) != 0)
        for (int attempt = 0; attempt < 40; ++attempt) {
          contents.icon = IconName(child);
          if (contents.icon != L"other icon")
            break;
          Sleep(50);
        }
    } else {
      const std::wstring text = WindowText(child);
      if (!text.empty())
        contents.texts.push_back(text);
    }
  }
  return TRUE;
}

void PrintDialog(const std::wstring &kind, const std::wstring &title,
                 const DialogContents &contents) {
  Print(L"[" + kind + L"] " + title + L" (" + contents.icon + L")\n");
  bool first = true;
  for (const std::wstring &text : contents.texts) {
    // Several texts (a summary's counts and details): an empty line apart.
    if (!first)
      Print(L"  \n");
    first = false;
    std::wstring line = L"  ";
    for (wchar_t c : text) {
      if (c == L'\r')
        continue;
      line += c;
      if (c == L'\n')
        line += L"  ";
    }
    Print(line + L"\n");
  }
}

bool AskOnTerminal(const wchar_t *question) {
  Print(question);
  char reply[64] = {0};
  if (std::fgets(reply, sizeof reply, stdin) == nullptr) {
    Print(L"\n");
    return false;
  }
  return reply[0] == 'y' || reply[0] == 'Y';
}

void Press(HWND dialog, int id) {
  // The dialog's own button, so that it ends exactly as a click would end it.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

struct Search {
  DWORD processId;
  std::vector<HWND> dialogs;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
  auto &search = *reinterpret_cast<Search *>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.processId && IsWindowVisible(window) && ClassOf(window) == L"#32770")
    search.dialogs.push_back(window);
  return TRUE;
}

std::wstring RectText(const RECT &r) {
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) +
         L"," + std::to_wstring(r.bottom);
}

// Where a dialog lies, its OK button, and its monitor's work area, in screen
// coordinates, as "[place] dialog L,T,R,B ok L,T,R,B work L,T,R,B".
void PrintPlace(HWND dialog) {
  RECT frame{}, ok{};
  GetWindowRect(dialog, &frame);
  const HWND button = GetDlgItem(dialog, IDOK);
  if (button != nullptr)
    GetWindowRect(button, &ok);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
  Print(L"[place] dialog " + RectText(frame) + L" ok " + RectText(ok) + L" work " +
        RectText(monitor.rcWork) + L"\n");
}

// The summary's Copy button, and then what is on the clipboard, on one line
// with its line breaks written as \n.
const int kCopyButton = 104;
void CopySummary(HWND dialog) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCopyButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, kCopyButton)));
  std::wstring copied;
  if (OpenClipboard(nullptr)) {
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *text =
        data != nullptr ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
    if (text != nullptr) {
      copied = text;
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  std::wstring line;
  for (wchar_t c : copied)
    if (c != L'\r')
      line += c == L'\n' ? std::wstring(L"\\n") : std::wstring(1, c);
  Print(L"[copied] " + line + L"\n");
}

BOOL CALLBACK PrintControl(HWND child, LPARAM) {
  if (IsWindowVisible(child))
    Print(L"[picker control] " + ClassOf(child) + L" " + std::to_wstring(GetDlgCtrlID(child)) +
          L" " + WindowText(child) + L"\n");
  return TRUE;
}

// The names the picker's list shows: the folder it is open at holds them.
// Its list is another process's, so the item asked for and its text lie in
// memory of that process's own.
void PrintPickerItems(HWND dialog, DWORD processId) {
  const HWND list = FindWindowExW(
      FindWindowExW(FindWindowExW(dialog, nullptr, L"ExplorerBrowserControl", nullptr), nullptr,
                    L"SHELLDLL_DefView", nullptr),
      nullptr, L"SysListView32", nullptr);
  const HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (list == nullptr || process == nullptr) {
    Print(L"[picker items] none found\n");
    if (process != nullptr)
      CloseHandle(process);
    return;
  }
  const std::size_t chars = 260;
  char *remote = static_cast<char *>(VirtualAllocEx(
      process, nullptr, sizeof(LVITEMW) + chars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  // The list is filled as the dialog opens: given a moment when empty.
  int count = 0;
  for (int attempt = 0; attempt < 20 && count == 0; ++attempt) {
    count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (count == 0)
      Sleep(50);
  }
  for (int i = 0; remote != nullptr && i < count; ++i) {
    LVITEMW item{};
    item.iSubItem = 0;
    item.cchTextMax = static_cast<int>(chars);
    item.pszText = reinterpret_cast<wchar_t *>(remote + sizeof(LVITEMW));
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    DWORD_PTR got = 0;
    SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &got);
    std::wstring text(chars, L'\0');
    ReadProcessMemory(process, remote + sizeof(LVITEMW), &text[0], chars * sizeof(wchar_t),
                      nullptr);
    text.resize(std::min<std::size_t>(got, chars - 1));
    Print(L"[picker item] " + text + L"\n");
  }
  if (remote != nullptr)
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
}

// The text of a control as a user reads it: without the & of its key.
std::wstring Shown(HWND control) {
  std::wstring text;
  for (wchar_t c : WindowText(control))
    if (c != L'&')
      text += c;
  return text;
}

bool IsSetupWizard(HWND dialog) {
  return GetDlgItem(dialog, IDOK) != nullptr && GetDlgItem(dialog, kSetupBack) != nullptr &&
         GetDlgItem(dialog, IDCANCEL) != nullptr;
}

struct PageControls {
  std::vector<HWND> radios, checks;
};

BOOL CALLBACK PrintPageControl(HWND child, LPARAM param) {
  auto &controls = *reinterpret_cast<PageControls *>(param);
  if (!IsWindowVisible(child))
    return TRUE;
  const std::wstring cls = ClassOf(child);
  const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
  if (_wcsicmp(cls.c_str(), L"Button") == 0 &&
      (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON || type == BS_AUTOCHECKBOX ||
       type == BS_CHECKBOX)) {
    const bool checked = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Print(L"[page button] " + Shown(child) + (checked ? L": checked\n" : L": unchecked\n"));
    (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON ? controls.radios : controls.checks)
        .push_back(child);
  } else if (_wcsicmp(cls.c_str(), L"Static") == 0 ||
             (_wcsicmp(cls.c_str(), L"Edit") == 0 && !WindowText(child).empty())) {
    const std::wstring text = WindowText(child);
    if (!text.empty()) {
      std::wstring line;
      for (wchar_t c : text)
        if (c != L'\r')
          line += c == L'\n' ? std::wstring(L"\\n") : std::wstring(1, c);
      Print(L"[page text] " + line + L"\n");
    }
  }
  return TRUE;
}

// Walks the installer's pages: each new page is printed and answered once,
// and left by Next once that can be clicked.
class SetupWalk {
public:
  explicit SetupWalk(const Options &options) : options_(options) {}

  void Look(DWORD processId) {
    Search search{processId, {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    for (HWND wizard : search.dialogs) {
      if (!IsSetupWizard(wizard))
        continue;
      // The page shown: the ones left may linger hidden.
      HWND page = nullptr;
      for (HWND child = FindWindowExW(wizard, nullptr, L"#32770", nullptr); child != nullptr;
           child = FindWindowExW(wizard, child, L"#32770", nullptr))
        if (IsWindowVisible(child) && page == nullptr)
          page = child;
      if (page == nullptr)
        continue;
      // A new page, or the same window made another page (Next's text
      // changes), once it has stayed so for a moment: the installer makes
      // the next page while the last one is still shown.
      const std::wstring nextText = Shown(GetDlgItem(wizard, IDOK));
      if (page != seenPage_ || nextText != seenNext_) {
        seenPage_ = page;
        seenNext_ = nextText;
        seenAt_ = GetTickCount();
        continue;
      }
      if (GetTickCount() - seenAt_ < 500)
        continue;
      if (page != page_ || nextText != nextText_) {
        page_ = page;
        nextText_ = nextText;
        left_ = false;
        Print(L"[page] " + WindowText(GetDlgItem(wizard, kSetupTitle)) + L" | " +
              WindowText(GetDlgItem(wizard, kSetupSubtitle)) + L"\n");
        PageControls controls;
        EnumChildWindows(page, PrintPageControl, reinterpret_cast<LPARAM>(&controls));
        Answer(controls, Shown(GetDlgItem(wizard, IDOK)));
      }
      const HWND next = GetDlgItem(wizard, IDOK);
      if (!left_ && IsWindowEnabled(next) && IsWindowVisible(next)) {
        left_ = true;
        Print(L"[answer] " + Shown(next) + L"\n");
        PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(next));
      }
    }
  }

private:
  void Answer(const PageControls &controls, const std::wstring &next) const {
    for (HWND radio : controls.radios) {
      const std::wstring text = Shown(radio);
      if (text.compare(0, options_.setup.size(), options_.setup) == 0 &&
          (text.size() == options_.setup.size() || text[options_.setup.size()] == L':' ||
           text[options_.setup.size()] == L' ')) {
        Print(L"[choose] " + text + L"\n");
        SendMessageTimeoutW(radio, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
      }
    }
    if (next == L"Finish")
      for (HWND check : controls.checks)
        if (SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED) {
          Print(L"[clear] " + Shown(check) + L"\n");
          SendMessageTimeoutW(check, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
        }
  }

  const Options &options_;
  HWND page_ = nullptr, seenPage_ = nullptr;
  std::wstring nextText_, seenNext_;
  DWORD seenAt_ = 0;
  bool left_ = false;
};

// The folder picker: its name box, and an OK and a Cancel button.
bool IsFolderPicker(HWND dialog) {
  const HWND name = GetDlgItem(dialog, kPickerNameBox);
  return name != nullptr && _wcsicmp(ClassOf(name).c_str(), L"Edit") == 0 &&
         GetDlgItem(dialog, IDOK) != nullptr && GetDlgItem(dialog, IDCANCEL) != nullptr;
}

void HandlePicker(HWND dialog, const Options &options, DWORD processId) {
  Print(L"[picker] " + WindowText(dialog) + L"\n");
  EnumChildWindows(dialog, PrintControl, 0);
  PrintPickerItems(dialog, processId);
  if (options.pick == L"cancel") {
    Print(L"[answer] cancel\n");
    Press(dialog, IDCANCEL);
    return;
  }
  // Typed into the name box, then OK clicked.
  const HWND name = GetDlgItem(dialog, kPickerNameBox);
  SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(options.pick.c_str()),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
  Print(L"[answer] " + WindowText(name) + L"\n");
  Press(dialog, IDOK);
}

void HandleDialog(HWND dialog, const Options &options, DWORD processId) {
  const std::wstring title = WindowText(dialog);
  if (IsFolderPicker(dialog)) {
    if (!options.pick.empty())
      HandlePicker(dialog, options, processId);
    return;
  }
  if (!options.setup.empty() && IsSetupWizard(dialog))
    return; // walked by SetupWalk
  DialogContents contents;
  EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&contents));
  if (title == kOverwriteTitle) {
    // The shell draws this question's text itself, so there is no control to
    // read it from.
    if (contents.texts.empty())
      contents.texts.push_back(L"The converted file's name is taken: replace that file?");
    PrintDialog(L"question", title, contents);
    const bool yes = options.answer == Answer::Yes ||
                     (options.answer == Answer::Ask && AskOnTerminal(L"Replace it? [y/N] "));
    Print(yes ? L"[answer] yes\n" : L"[answer] no\n");
    Press(dialog, yes ? IDYES : IDNO);
  } else if (title == kProgramTitle && GetDlgItem(dialog, IDYES) != nullptr) {
    // The program's own question, before a large drop.
    PrintDialog(L"question", title, contents);
    const bool yes = options.confirm == Answer::Yes ||
                     (options.confirm == Answer::Ask && AskOnTerminal(L"Convert them? [y/N] "));
    Print(yes ? L"[answer] yes\n" : L"[answer] no\n");
    Press(dialog, yes ? IDYES : IDNO);
  } else if (GetDlgItem(dialog, IDOK) == nullptr && GetDlgItem(dialog, IDNO) != nullptr) {
    // Another of the shell's questions (to delete a file for good, say):
    // No, which keeps every file.
    PrintDialog(L"question", title, contents);
    Print(L"[answer] no\n");
    Press(dialog, IDNO);
  } else {
    PrintDialog(L"box", title, contents);
    if (options.place)
      PrintPlace(dialog);
    if (options.copy && GetDlgItem(dialog, kCopyButton) != nullptr)
      CopySummary(dialog);
    Press(dialog, IDOK);
  }
}

// The command line as given, with each \u{HEX} written as that character, so
// that names outside the environment's own character set can be passed.
std::wstring Unescaped(const std::wstring &text) {
  std::wstring result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t close = text.find(L'}', i);
    if (text.compare(i, 3, L"\\u{") == 0 && close != std::wstring::npos) {
      result += static_cast<wchar_t>(
          std::wcstoul(text.substr(i + 3, close - i - 3).c_str(), nullptr, 16));
      i = close;
    } else {
      result += text[i];
    }
  }
  return result;
}

// The id of a process named `name` (lame.exe or flac.exe) that `parent`
// started, or 0.
DWORD EncoderStartedBy(DWORD parent, const wchar_t *name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0;
       more = Process32NextW(snapshot, &entry))
    if (entry.th32ParentProcessID == parent && _wcsicmp(entry.szExeFile, name) == 0)
      found = entry.th32ProcessID;
  CloseHandle(snapshot);
  return found;
}

void KillEncoder(DWORD id) {
  const HANDLE encoder = OpenProcess(PROCESS_TERMINATE, FALSE, id);
  const bool ended = encoder != nullptr && TerminateProcess(encoder, 0);
  Print(ended ? L"[kill] the encoder was ended with exit code 0\n"
              : L"[kill] failed: error " + std::to_wstring(GetLastError()) + L"\n");
  if (encoder != nullptr)
    CloseHandle(encoder);
}

std::wstring ErrorWords(DWORD error) {
  return L"refused: error " + std::to_wstring(error);
}

// What a recording program does when it saves a new take under the same name:
// writes the file in place, or writes a new file and puts it in the old one's place.
void SaveOver(const std::wstring &path) {
  const char take[] = "a new take";
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Print(L"[save-over] " + ErrorWords(GetLastError()) + L"\n");
  } else {
    DWORD written = 0;
    WriteFile(file, take, sizeof take - 1, &written, nullptr);
    SetEndOfFile(file);
    CloseHandle(file);
    Print(L"[save-over] saved\n");
  }
  const std::wstring fresh = path + L".new";
  const HANDLE other =
      CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (other != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(other, take, sizeof take - 1, &written, nullptr);
    CloseHandle(other);
  }
  if (MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    Print(L"[replace] replaced\n");
  } else {
    Print(L"[replace] " + ErrorWords(GetLastError()) + L"\n");
    DeleteFileW(fresh.c_str());
  }
}

// The program's progress window, if it shows one.
struct ProgressSearch {
  DWORD processId;
  HWND found = nullptr;
};

BOOL CALLBACK FindProgress(HWND window, LPARAM param) {
  auto &search = *reinterpret_cast<ProgressSearch *>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.processId && IsWindowVisible(window) &&
      ClassOf(window) == L"DropConvertProgress") {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// Prints the progress window's lines when they change, and presses its
// Cancel when told to.
class ProgressWatch {
public:
  explicit ProgressWatch(const Options &options) : options_(options) {}

  void Look(DWORD processId) {
    ProgressSearch search{processId};
    EnumWindows(FindProgress, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr)
      return;
    const int percent =
        static_cast<int>(SendMessageW(GetDlgItem(search.found, 102), PBM_GETPOS, 0, 0));
    const std::wstring counts = WindowText(GetDlgItem(search.found, 101));
    const std::wstring line = L"[progress] " + std::to_wstring(percent) + L"% | " + counts +
                              L" | " + WindowText(GetDlgItem(search.found, 103));
    const DWORD now = GetTickCount();
    const bool drawn = !counts.empty();
    if (drawn && line != printed_ && now - printedAt_ >= 250) {
      Print(line + L"\n");
      printed_ = line;
      printedAt_ = now;
    }
    const bool told = (options_.cancelAt >= 0 && percent >= options_.cancelAt) ||
                      (!options_.cancelFile.empty() &&
                       GetFileAttributesW(options_.cancelFile.c_str()) != INVALID_FILE_ATTRIBUTES);
    if (told && !pressed_) {
      pressed_ = true;
      Print(L"[cancel] pressed at " + std::to_wstring(percent) + L"%\n");
      if (options_.cancelKey == 0) {
        Press(search.found, IDCANCEL);
      } else {
        // Into the window's own queue, as a key press on its focused Cancel.
        const HWND button = GetDlgItem(search.found, IDCANCEL);
        PostMessageW(button, WM_KEYDOWN, options_.cancelKey, 1);
        PostMessageW(button, WM_KEYUP, options_.cancelKey, 0xC0000001);
      }
    }
  }

private:
  const Options &options_;
  std::wstring printed_;
  DWORD printedAt_ = 0;
  bool pressed_ = false;
};

bool ParseOptions(int argc, wchar_t **argv, Options &options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--answer" && i + 1 < argc) {
      const std::wstring value = argv[++i];
      options.answer = value == L"yes"   ? Answer::Yes
                       : value == L"no"  ? Answer::No
                       : value == L"ask" ? Answer::Ask
                                         : Answer::None;
      if (options.answer == Answer::None)
        return false;
    } else if (arg == L"--confirm" && i + 1 < argc) {
      const std::wstring value = argv[++i];
      options.confirm = value == L"yes"   ? Answer::Yes
                        : value == L"no"  ? Answer::No
                        : value == L"ask" ? Answer::Ask
                                          : Answer::None;
      if (options.confirm == Answer::None)
        return false;
    } else if (arg == L"--copy") {
      options.copy = true;
    } else if (arg == L"--unwatched") {
      options.unwatched = true;
    } else if (arg == L"--decoder") {
      options.decoder = true;
    } else if (arg == L"--place") {
      options.place = true;
    } else if (arg == L"--timeout" && i + 1 < argc) {
      options.timeoutMs = static_cast<DWORD>(_wtoi(argv[++i])) * 1000;
    } else if (arg == L"--kill-encoder-after" && i + 1 < argc) {
      options.killEncoderAfterMs = _wtol(argv[++i]);
    } else if (arg == L"--cancel-at" && i + 1 < argc) {
      options.cancelAt = _wtoi(argv[++i]);
    } else if (arg == L"--cancel-with" && i + 1 < argc) {
      const std::wstring value = argv[++i];
      options.cancelKey = value == L"esc" ? VK_ESCAPE : value == L"enter" ? VK_RETURN : 0;
    } else if (arg == L"--cancel-file" && i + 1 < argc) {
      options.cancelFile = argv[++i];
    } else if (arg == L"--save-over" && i + 1 < argc) {
      options.saveOver = Unescaped(argv[++i]);
    } else if (arg == L"--hold" && i + 1 < argc) {
      options.hold = Unescaped(argv[++i]);
    } else if (arg == L"--setup" && i + 1 < argc) {
      options.setup = argv[++i];
    } else if (arg == L"--pick" && i + 1 < argc) {
      options.pick = Unescaped(argv[++i]);
    } else if (arg == L"--end-program-after" && i + 1 < argc) {
      options.endProgramAfterMs = _wtol(argv[++i]);
    } else {
      return false;
    }
  }
  return true;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Print(L"usage: drive.exe [--answer yes|no|ask] [--confirm yes|no|ask] [--timeout SECONDS] "
          L"[--kill-encoder-after MS] [--save-over PATH] [--hold PATH] "
          L"[--end-program-after MS] [--copy] [--place] [--cancel-at PERCENT] "
          L"[--cancel-file PATH] [--cancel-with button|esc|enter] [--unwatched] [--decoder] "
          L"[--pick FOLDER|cancel] [--setup CHOICE]\n");
    return 125;
  }
  // However long: the tests hand over command lines past what Windows takes.
  const DWORD size = GetEnvironmentVariableW(L"DROPCONVERT_COMMAND_LINE", nullptr, 0);
  std::wstring commandLine(size, L'\0');
  if (size == 0 ||
      GetEnvironmentVariableW(L"DROPCONVERT_COMMAND_LINE", &commandLine[0], size) != size - 1) {
    Print(L"DROPCONVERT_COMMAND_LINE is not set\n");
    return 125;
  }
  commandLine.resize(size - 1);

  HANDLE held = INVALID_HANDLE_VALUE;
  if (!options.hold.empty()) {
    held = CreateFileW(options.hold.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       0, nullptr);
    Print(held != INVALID_HANDLE_VALUE ? L"[hold] holding the file open\n"
                                       : L"[hold] " + ErrorWords(GetLastError()) + L"\n");
  }

  std::wstring exact = Unescaped(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // The program named apart from the command line, so that a command line
  // too long for Windows still finds it.
  const std::wstring application =
      exact.size() > 1 && exact[0] == L'"' ? exact.substr(1, exact.find(L'"', 1) - 1) : L"";
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), &exact[0], nullptr,
                      nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    Print(L"[start failed] error " + std::to_wstring(GetLastError()) + L"\n");
    return 125;
  }
  CloseHandle(started.hThread);
  const HANDLE process = started.hProcess;

  std::set<HWND> handled;
  const DWORD begin = GetTickCount();
  DWORD encoderSeen = 0;
  bool meddled = false;
  ProgressWatch progress(options);
  SetupWalk setup(options);
  int exitCode = 124;
  for (;;) {
    if (WaitForSingleObject(process, 20) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process, &code);
      exitCode = static_cast<int>(code);
      break;
    }
    if (GetTickCount() - begin > options.timeoutMs) {
      Print(L"[timeout] the program was ended\n");
      TerminateProcess(process, 124);
      WaitForSingleObject(process, 5000);
      break;
    }
    const bool meddles = options.killEncoderAfterMs >= 0 || !options.saveOver.empty() ||
                         options.endProgramAfterMs >= 0;
    if (meddles && !meddled) {
      const DWORD encoder =
          EncoderStartedBy(started.dwProcessId, options.decoder ? L"flac.exe" : L"lame.exe");
      if (encoder != 0 && encoderSeen == 0)
        encoderSeen = GetTickCount();
      const long after = std::max({0L, options.killEncoderAfterMs, options.endProgramAfterMs});
      if (encoder != 0 && GetTickCount() - encoderSeen >= static_cast<DWORD>(after)) {
        meddled = true;
        if (!options.saveOver.empty())
          SaveOver(options.saveOver);
        if (options.killEncoderAfterMs >= 0)
          KillEncoder(encoder);
        if (options.endProgramAfterMs >= 0) {
          // As Task Manager ends a program: at once, whatever it is doing.
          const bool ended = TerminateProcess(process, 1) != FALSE;
          Print(ended ? L"[end] the program was ended\n"
                      : L"[end] failed: error " + std::to_wstring(GetLastError()) + L"\n");
        }
      }
    }
    if (!options.unwatched)
      progress.Look(started.dwProcessId);
    if (!options.setup.empty())
      setup.Look(started.dwProcessId);
    if (options.answer == Answer::None)
      continue;
    Search search{started.dwProcessId, {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    for (HWND dialog : search.dialogs)
      if (handled.insert(dialog).second) {
        Sleep(50); // let the dialog finish drawing its controls
        HandleDialog(dialog, options, started.dwProcessId);
      }
  }

  CloseHandle(process);
  if (held != INVALID_HANDLE_VALUE)
    CloseHandle(held);
  Print(L"[exit] " + std::to_wstring(exitCode) + L"\n");
  return exitCode;
}
