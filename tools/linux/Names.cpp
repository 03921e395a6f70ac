#include "Names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace names {
namespace {

bool IsForbidden(unsigned char c) {
  return c < 0x20 || std::string("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string::npos;
}

// The length of the UTF-8 sequence at `at`, or 0 when there is none there.
std::size_t Utf8Length(const std::string &text, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80         ? 1
                             : (lead >> 5) == 6  ? 2
                             : (lead >> 4) == 14 ? 3
                             : (lead >> 3) == 30 ? 4
                                                 : 0;
  if (length == 0 || at + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
      return 0;
  return length;
}

std::string Upper(std::string text) {
  for (char &c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Windows takes a name whose part before its first dot is a device's for
// that device.
bool IsDeviceName(const std::string &name) {
  std::string stem = Upper(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ')
    stem.pop_back();
  for (const char *device : {"CON", "PRN", "AUX", "NUL"})
    if (stem == device)
      return true;
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// The kinds of file the program converts, by extension in any case, and the
// extension it gives each one's converted file. An Ogg FLAC (.oga) is not
// one of them.
struct Kind {
  const char *extension, *converted;
};
constexpr Kind kKinds[] = {
    {".mp3", ".wav"},  {".wav", ".mp3"}, {".flac", ".mp3"}, {".aif", ".mp3"},  {".aiff", ".mp3"},
    {".aifc", ".mp3"}, {".m4a", ".mp3"}, {".m4b", ".mp3"},  {".mp4", ".mp3"},  {".m4p", ".mp3"},
    {".aac", ".mp3"},  {".ogg", ".mp3"}, {".oga", ".mp3"},  {".opus", ".mp3"}, {".wma", ".mp3"},
    {".ape", ".mp3"},  {".wv", ".mp3"}};

// The kind of a file of this extension; none when the program does not convert it.
const Kind *KindOf(std::string extension) {
  for (char &c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Kind &kind : kKinds)
    if (extension == kind.extension)
      return &kind;
  return nullptr;
}

} // namespace

std::string ConvertedExtension(const std::string &extension) {
  const Kind *kind = KindOf(extension);
  return kind != nullptr ? kind->converted : "";
}

namespace {
bool IsAudio(const fs::path &path) {
  return KindOf(path.extension().string()) != nullptr;
}

std::string ReadWhole(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsLinkOrHidden(const fs::directory_entry &entry) {
  std::error_code error;
  return entry.path().filename().string().rfind('.', 0) == 0 || entry.is_symlink(error);
}

// The renames of one Hide, appended to the journal before each is made.
class Renamer {
public:
  Renamer(const fs::path &journal, std::string mark)
      : journal_(journal, std::ios::binary | std::ios::app), mark_(std::move(mark)) {}

  // The path as it is now, after the renames of its parts so far.
  fs::path Now(const fs::path &own) const {
    fs::path now;
    for (const fs::path &part : own) {
      now /= part;
      const auto renamed = renamed_.find(now.string());
      if (renamed != renamed_.end())
        now = renamed->second;
    }
    return now;
  }

  // Renames a folder (or anything but a file of a stem) whose name Windows
  // cannot use; the reason when it could not be.
  std::string RenameWhole(const fs::path &path) {
    const fs::path to = path.parent_path() / StandInStem(path.filename().string(), Next());
    return Rename(path, to);
  }

  // Renames a file whose name Windows cannot use, and the converted file of
  // its stem when that is there, to one stand-in stem.
  std::string RenameFile(const fs::path &path) {
    const Split split = SplitName(path.filename().string());
    const bool extensionUsable = WindowsCanUse("x" + split.extension);
    const std::string stem = extensionUsable ? split.stem : path.filename().string();
    const std::string extension = extensionUsable ? split.extension : "";
    const std::string key = path.parent_path().string() + '\0' + stem;
    auto standIn = stems_.find(key);
    if (standIn == stems_.end()) {
      standIn = stems_.emplace(key, StandInStem(stem, Next())).first;
      Record record;
      record.kind = Record::Stem;
      record.folder = path.parent_path().string();
      record.standIn = standIn->second;
      record.own = stem;
      Write(record);
    }
    const std::string failed = Rename(path, path.parent_path() / (standIn->second + extension));
    const Kind *kind = KindOf(extension);
    if (!failed.empty() || kind == nullptr)
      return failed;
    // Its converted file's own name: so that the program sees it, and asks
    // before it is replaced, or leaves two files that would replace each other.
    const fs::path converted = path.parent_path() / (stem + kind->converted);
    std::error_code error;
    if (fs::symlink_status(converted, error).type() != fs::file_type::not_found &&
        renamed_.count(converted.string()) == 0)
      Rename(converted, path.parent_path() / (standIn->second + kind->converted));
    return "";
  }

private:
  std::string Next() { return mark_ + "-" + std::to_string(++count_); }

  void Write(const Record &record) {
    journal_ << EncodeRecord(record);
    journal_.flush();
  }

  std::string Rename(const fs::path &from, const fs::path &to) {
    std::error_code error;
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found)
      return "its stand-in name " + to.filename().string() + " is taken";
    Record record;
    record.from = from.string();
    record.to = to.string();
    Write(record); // before: a run killed now is put right by the next
    fs::rename(from, to, error);
    if (error)
      return error.message();
    renamed_[from.string()] = to.string();
    return "";
  }

  std::ofstream journal_;
  std::string mark_;
  int count_ = 0;
  std::map<std::string, std::string> renamed_; // own path to the stand-in's
  std::map<std::string, std::string> stems_;   // folder NUL own stem to stand-in stem
};

// Walks a dropped folder, renaming what the program would walk into or
// convert and cannot use.
void HideIn(const fs::path &folder, Renamer &renamer, std::vector<std::string> &refused) {
  std::error_code error;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (!IsLinkOrHidden(*it))
      entries.push_back(it->path());
  std::sort(entries.begin(), entries.end()); // the same marks, whatever the disk's order
  for (const fs::path &entry : entries) {
    const bool isFolder = fs::is_directory(fs::symlink_status(entry, error));
    fs::path now = renamer.Now(entry);
    // A file renamed already, as the converted file of an earlier one's
    // stem, keeps that stand-in: the program sees the two as a pair.
    const bool renamedAlready = now != entry;
    if (!renamedAlready && !WindowsCanUse(entry.filename().string()) &&
        (isFolder || IsAudio(entry))) {
      const std::string failed = isFolder ? renamer.RenameWhole(now) : renamer.RenameFile(now);
      if (!failed.empty()) {
        refused.push_back(entry.string() + ": " + failed);
        continue;
      }
      now = renamer.Now(entry);
    }
    if (isFolder)
      HideIn(now, renamer, refused);
  }
}

std::string PathAfter(std::string path, const std::vector<Record> &journal) {
  // The innermost renames first.
  for (auto record = journal.rbegin(); record != journal.rend(); ++record) {
    if (record->kind != Record::Renamed)
      continue;
    if (path == record->to)
      path = record->from;
    else if (path.rfind(record->to + "/", 0) == 0)
      path = record->from + path.substr(record->to.size());
  }
  return path;
}

} // namespace

bool WindowsCanUse(const std::string &name) {
  if (name.empty())
    return false;
  for (std::size_t i = 0; i < name.size();) {
    if (IsForbidden(static_cast<unsigned char>(name[i])))
      return false;
    const std::size_t length = Utf8Length(name, i);
    if (length == 0)
      return false;
    i += length;
  }
  return name.back() != ' ' && name.back() != '.' && !IsDeviceName(name);
}

Split SplitName(const std::string &name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

std::string StandInStem(const std::string &stem, const std::string &mark) {
  std::string usable;
  for (std::size_t i = 0; i < stem.size();) {
    const std::size_t length = Utf8Length(stem, i);
    if (length == 0 || IsForbidden(static_cast<unsigned char>(stem[i]))) {
      usable += '_';
      ++i;
    } else {
      usable += stem.substr(i, length);
      i += length;
    }
  }
  while (!usable.empty() && (usable.back() == ' ' || usable.back() == '.'))
    usable.pop_back();
  if (usable.empty() || IsDeviceName(usable))
    usable = "_" + usable;
  // Closed by its own mark, so that no stand-in's stem starts another's.
  return usable + " ~" + mark + "~";
}

std::string EncodeRecord(const Record &record) {
  std::string line(1, record.kind == Record::Renamed ? 'R' : 'S');
  line += '\0';
  if (record.kind == Record::Renamed) {
    line += record.from + '\0' + record.to + '\0';
  } else {
    line += record.folder + '\0' + record.standIn + '\0' + record.own + '\0';
  }
  return line + '\n';
}

std::vector<Record> DecodeJournal(const std::string &journal) {
  std::vector<Record> records;
  std::size_t at = 0;
  auto field = [&](std::string &out) {
    const std::size_t end = journal.find('\0', at);
    if (end == std::string::npos)
      return false;
    out = journal.substr(at, end - at);
    at = end + 1;
    return true;
  };
  while (at + 2 <= journal.size()) {
    Record record;
    const char kind = journal[at];
    if ((kind != 'R' && kind != 'S') || journal[at + 1] != '\0')
      break;
    at += 2;
    record.kind = kind == 'R' ? Record::Renamed : Record::Stem;
    const bool whole = record.kind == Record::Renamed
                           ? field(record.from) && field(record.to)
                           : field(record.folder) && field(record.standIn) && field(record.own);
    // A record cut short (a run killed while writing it) was not acted on.
    if (!whole || at >= journal.size() || journal[at] != '\n')
      break;
    ++at;
    records.push_back(record);
  }
  return records;
}

std::string Translated(const std::string &text, const std::vector<Record> &journal) {
  std::string out = text;
  for (const Record &record : journal) {
    const std::string standIn =
        record.kind == Record::Stem ? record.standIn : fs::path(record.to).filename().string();
    const std::string own =
        record.kind == Record::Stem ? record.own : fs::path(record.from).filename().string();
    for (std::size_t at = out.find(standIn); at != std::string::npos;
         at = out.find(standIn, at + own.size()))
      out.replace(at, standIn.size(), own);
  }
  return out;
}

std::string PercentEncoded(const std::string &path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::string("/._~-").find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::string PercentDecoded(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

Hidden Hide(const std::vector<std::string> &items, const fs::path &journal,
            const std::string &mark) {
  Hidden hidden;
  Renamer renamer(journal, mark);
  for (const std::string &item : items) {
    const fs::path own = fs::path(item).lexically_normal();
    std::string failed;
    // Every part of its path that Windows cannot use, from the top down.
    fs::path walked;
    for (auto part = own.begin(); part != own.end() && failed.empty(); ++part) {
      walked /= *part;
      const bool last = std::next(part) == own.end();
      if (walked == walked.root_path() || WindowsCanUse(part->string()))
        continue;
      const fs::path now = renamer.Now(walked);
      if (now != walked)
        continue; // renamed already, for an earlier item
      std::error_code error;
      const bool isFolder = fs::is_directory(fs::symlink_status(now, error));
      failed = last && !isFolder ? renamer.RenameFile(now) : renamer.RenameWhole(now);
    }
    if (!failed.empty()) {
      hidden.refused.push_back(item + ": " + failed);
      continue;
    }
    const fs::path now = renamer.Now(own);
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(now, error)))
      HideIn(now, renamer, hidden.refused);
    hidden.items.push_back(now.string());
  }
  return hidden;
}

Restored Restore(const fs::path &journal, const fs::path &trash) {
  Restored restored;
  const std::vector<Record> records = DecodeJournal(ReadWhole(journal));
  std::error_code error;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (record->kind == Record::Renamed) {
      const bool there = fs::symlink_status(record->to, error).type() != fs::file_type::not_found;
      if (!there)
        continue; // gone: a converted original, in the trash
      if (fs::symlink_status(record->from, error).type() != fs::file_type::not_found) {
        restored.kept.push_back(record->to + ": its own name, " + record->from + ", is taken");
        continue;
      }
      fs::rename(record->to, record->from, error);
      if (error)
        restored.kept.push_back(record->to + ": " + error.message());
      continue;
    }
    // What the program made under the stand-in stem: its converted files.
    std::vector<fs::path> made;
    for (fs::directory_iterator it(record->folder, error), end; !error && it != end;
         it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.rfind(record->standIn + ".", 0) == 0 || name == record->standIn)
        made.push_back(it->path());
    }
    for (const fs::path &path : made) {
      const std::string rest = path.filename().string().substr(record->standIn.size());
      const fs::path own = path.parent_path() / (record->own + rest);
      if (fs::symlink_status(own, error).type() != fs::file_type::not_found) {
        restored.kept.push_back(path.string() + ": its own name, " + own.string() + ", is taken");
        continue;
      }
      fs::rename(path, own, error);
      if (error)
        restored.kept.push_back(path.string() + ": " + error.message());
    }
  }

  // Originals moved to the trash under a stand-in: their records say where
  // they came from under their own names, and so do the trash's names.
  const fs::path info = trash / "info", files = trash / "files";
  std::vector<fs::path> trashRecords;
  for (fs::directory_iterator it(info, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".trashinfo")
      trashRecords.push_back(it->path());
  for (const fs::path &path : trashRecords) {
    std::string text = ReadWhole(path);
    const std::size_t at = text.find("\nPath=");
    if (at == std::string::npos)
      continue;
    const std::size_t end = text.find('\n', at + 6);
    const std::string came = PercentDecoded(text.substr(at + 6, end - at - 6));
    const std::string own = PathAfter(came, records);
    if (own == came)
      continue;
    text.replace(at + 6, end - at - 6, PercentEncoded(own));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    // Under its own name in the trash too, where that is free.
    const std::string name = path.stem().string();
    const std::string ownName = fs::path(own).filename().string();
    const bool free =
        fs::symlink_status(files / ownName, error).type() == fs::file_type::not_found &&
        fs::symlink_status(info / (ownName + ".trashinfo"), error).type() ==
            fs::file_type::not_found;
    if (free) {
      fs::rename(files / name, files / ownName, error);
      if (!error)
        fs::rename(path, info / (ownName + ".trashinfo"), error);
    }
  }
  // One stand-in can be met twice: renamed, and of a stand-in stem.
  std::sort(restored.kept.begin(), restored.kept.end());
  restored.kept.erase(std::unique(restored.kept.begin(), restored.kept.end()), restored.kept.end());
  fs::remove(journal, error);
  return restored;
}

} // namespace names
