// The command line and message boxes on Windows.
#include "System.h"
#include "Win32Support.h"
#include "text/ArgumentText.h"

#include <vector>

ArgumentText ReadArgumentText() {
  const wchar_t *commandLine = GetCommandLineW();
  return ArgumentTextOf(std::u16string(commandLine, commandLine + wcslen(commandLine)));
}

std::string ProgramFile() {
  // The path can be longer than MAX_PATH; a buffer that was filled to its
  // end may have cut it, so it is tried again twice the size.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0)
      return "";
    if (got < buffer.size())
      return Utf8(std::wstring(buffer.data(), got));
    if (buffer.size() > 32768)
      return "";
    buffer.resize(buffer.size() * 2);
  }
}

void ShowMessage(const std::string &text, const std::string &title, BoxIcon icon) {
  const UINT flags = icon == BoxIcon::Error         ? MB_ICONERROR
                     : icon == BoxIcon::Information ? MB_ICONINFORMATION
                                                    : MB_OK;
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), flags);
}

bool AskYesNo(const std::string &text, const std::string &title) {
  return MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
