#include "text/PathParts.h"

namespace {
// Position of the last backslash counted from 1, or 0 when there is none.
std::size_t LastBackslashPosition(const std::string &path) {
  const std::size_t index = path.rfind('\\');
  return index == std::string::npos ? 0 : index + 1;
}
} // namespace

std::string GetFolder(const std::string &path) {
  return path.substr(0, LastBackslashPosition(path));
}

std::string WithBackslash(const std::string &folder) {
  return !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
}

std::string FileNameOf(const std::string &path) {
  return path.substr(LastBackslashPosition(path));
}

std::optional<std::string> BaseNameOf(const std::string &path) {
  const std::size_t folderEnd = LastBackslashPosition(path);
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot + 1 <= folderEnd)
    return std::nullopt;
  return path.substr(folderEnd, dot - folderEnd);
}

std::string ExtensionOf(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot + 1 <= LastBackslashPosition(path))
    return "";
  return path.substr(dot);
}
