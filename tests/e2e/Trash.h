#pragma once
// Wine's Recycle Bin is the desktop's trash under $XDG_DATA_HOME, which
// scripts/test points at a folder of its own; each file there has a
// .trashinfo record of where it came from.
#include "EndToEnd.h"
#include "Names.h"

#include <string>
#include <vector>

inline fs::path Trash() {
  return fs::path(Required("XDG_DATA_HOME")) / "Trash";
}

// A file of C: as Wine names it in a trash record: by the prefix's
// dosdevices/c: link.
inline fs::path AsWineNamesIt(const fs::path &inDriveC) {
  const fs::path prefix = Required("WINEPREFIX");
  return prefix / "dosdevices" / "c:" / inDriveC.lexically_relative(prefix / "drive_c");
}

// Each record in the trash: its file's name there, and the path it came
// from.
struct TrashRecord {
  std::string name, cameFrom;
};
inline std::vector<TrashRecord> TrashRecords() {
  std::vector<TrashRecord> records;
  if (!fs::exists(Trash() / "info"))
    return records;
  for (const fs::directory_entry &info : fs::directory_iterator(Trash() / "info")) {
    const std::string text = Bytes(info.path());
    const std::size_t at = text.find("\nPath=");
    if (at == std::string::npos)
      continue;
    const std::size_t end = text.find('\n', at + 1);
    records.push_back({info.path().stem().string(),
                       names::PercentDecoded(
                           text.substr(at + 6, end == std::string::npos ? end : end - at - 6))});
  }
  return records;
}

// The names, in the trash, of what came from `path` (as Wine names it: a
// file of C: by the prefix's dosdevices/c: link).
inline std::vector<std::string> TrashedFromAll(const fs::path &path) {
  std::vector<std::string> found;
  for (const TrashRecord &record : TrashRecords())
    if (record.cameFrom == path.string())
      found.push_back(record.name);
  return found;
}

// The trash record of the original that came from `path`, if there is one.
inline std::string TrashedFrom(const fs::path &path) {
  const std::vector<std::string> names = TrashedFromAll(path);
  return names.empty() ? "" : names.front();
}

// Empties the trash of what an earlier run of a test put there from `path`.
inline void ForgetTrashed(const fs::path &path) {
  for (const std::string &name : TrashedFromAll(path)) {
    fs::remove(Trash() / "files" / name);
    fs::remove(Trash() / "info" / (name + ".trashinfo"));
  }
}
