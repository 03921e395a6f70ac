// The command line and message boxes on Windows.
#include "../System.h"
#include "Win32Support.h"

std::u16string CommandLine() {
  const wchar_t *commandLine = GetCommandLineW();
  return std::u16string(commandLine, commandLine + wcslen(commandLine));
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
