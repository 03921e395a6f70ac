#include "run/FolderWalk.h"

#include "System.h"
#include "conversion/Conversions.h"
#include "text/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// -1, 0 or 1 as `a` comes before, with or after `b`, in Explorer's order.
int CompareInExplorerOrder(const std::string &a, const std::string &b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t endA = i, endB = j;
      while (endA < a.size() && IsDigit(a[endA]))
        ++endA;
      while (endB < b.size() && IsDigit(b[endB]))
        ++endB;
      // By value: leading zeros aside, the longer number is the larger.
      std::size_t startA = i, startB = j;
      while (startA + 1 < endA && a[startA] == '0')
        ++startA;
      while (startB + 1 < endB && b[startB] == '0')
        ++startB;
      if (endA - startA != endB - startB)
        return endA - startA < endB - startB ? -1 : 1;
      const int digits = a.compare(startA, endA - startA, b, startB, endB - startB);
      if (digits != 0)
        return digits < 0 ? -1 : 1;
      i = endA;
      j = endB;
      continue;
    }
    const unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    const unsigned char y = static_cast<unsigned char>(AsciiLower(b[j]));
    if (x != y)
      return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size())
    return i < a.size() ? 1 : -1;
  return 0;
}

std::string Joined(const std::string &folder, const std::string &name) {
  return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

bool IsConvertible(const std::string &name) {
  return ConversionFor(KindOf(name)).has_value();
}

void Walk(const std::string &folder, std::vector<FileIdentity> &visited, FolderWalk &walk) {
  // A folder reached again (through a mount, say) is not walked twice.
  const PathFacts facts = LookAtPath(folder);
  if (facts.exists() && std::find(visited.begin(), visited.end(), facts.identity) != visited.end())
    return;
  visited.push_back(facts.identity);
  const FolderListing listing = ListFolder(Joined(folder, ""));
  if (!listing.result.ok) {
    walk.unreadable.push_back({folder, listing.result.reason});
    return;
  }
  std::vector<FolderWalk::File> files;
  std::vector<std::string> folders;
  for (const FolderEntry &entry : listing.entries) {
    if (entry.hidden || entry.link || entry.name == "." || entry.name == "..")
      continue;
    if (entry.folder)
      folders.push_back(entry.name);
    else if (IsConvertible(entry.name))
      files.push_back({entry.name, entry.bytes});
  }
  std::sort(files.begin(), files.end(), [](const FolderWalk::File &a, const FolderWalk::File &b) {
    return ExplorerOrder(a.path, b.path);
  });
  std::sort(folders.begin(), folders.end(), ExplorerOrder);
  for (FolderWalk::File &file : files)
    walk.files.push_back({Joined(folder, file.path), file.bytes});
  for (const std::string &inner : folders)
    Walk(Joined(folder, inner), visited, walk);
}
} // namespace

bool ExplorerOrder(const std::string &a, const std::string &b) {
  const int order = CompareInExplorerOrder(a, b);
  return order != 0 ? order < 0 : a < b;
}

FolderWalk WalkFolder(const std::string &folder, const std::string &passedOver) {
  FolderWalk walk;
  std::vector<FileIdentity> visited;
  // Known by its identity, as a folder reached again is, whatever its spelling.
  if (!passedOver.empty()) {
    const PathFacts skipped = LookAtPath(passedOver);
    if (skipped.kind == PathKind::Folder)
      visited.push_back(skipped.identity);
  }
  Walk(folder, visited, walk);
  return walk;
}
