// Files, names and folders on Windows.
#include "System.h"
#include "Win32Support.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {
unsigned long long Combined(DWORD high, DWORD low) {
  return (static_cast<unsigned long long>(high) << 32) | low;
}

// An open file read at offsets, as `Interface` (an OpenFile, or a
// FileInPlace, which writes as well).
template <typename Interface> class WindowsFile : public Interface {
public:
  WindowsFile(UniqueHandle handle, unsigned long long size)
      : handle_(std::move(handle)), size_(size) {}
  unsigned long long Size() const override { return size_; }
  std::optional<unsigned long long> LastWrite() const override {
    // By the handle's own query, which asks less of the system than
    // GetFileInformationByHandle: that one learns the volume's serial too.
    FILETIME written{};
    if (!GetFileTime(handle_.get(), nullptr, nullptr, &written))
      return std::nullopt;
    return Combined(written.dwHighDateTime, written.dwLowDateTime);
  }
  bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
              std::string &failure) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!ReadFile(handle_.get(), out, asked, &read, &at) && GetLastError() != ERROR_HANDLE_EOF) {
      failure = LastErrorResult().reason;
      return false;
    }
    got = read;
    return true;
  }

protected:
  UniqueHandle handle_;
  unsigned long long size_;
};
// (`class`: windows.h has a function of that name too.)
using WindowsOpenFile = WindowsFile<class OpenFile>;

class WindowsFileInPlace : public WindowsFile<FileInPlace> {
public:
  using WindowsFile::WindowsFile;
  bool WriteAt(unsigned long long offset, const char *bytes, std::size_t count,
               std::string &failure) override {
    while (count > 0) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(handle_.get(), bytes, asked, &written, &at) || written == 0) {
        failure = LastErrorResult().reason;
        return false;
      }
      offset += written;
      bytes += written;
      count -= written;
      size_ = std::max(size_, offset);
    }
    return true;
  }
};

// A folder, or a file, only where it is not a link (a reparse point) to one;
// a device is neither.
PathKind KindOf(DWORD attributes) {
  const DWORD notPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
  if ((attributes & notPlain) == 0)
    return PathKind::File;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return PathKind::Folder;
  return PathKind::Other;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION &info) {
  return FileIdentity{info.dwVolumeSerialNumber, Combined(info.nFileIndexHigh, info.nFileIndexLow)};
}

// The identity of the file just made at `path`, for its reservation.
Reservation Made(const std::string &path) {
  Reservation made;
  const PathFacts facts = LookAtPath(path);
  made.result = facts.result;
  made.identity = facts.identity;
  return made;
}

Reservation Refused(DWORD error) {
  Reservation refused;
  refused.result = SystemResult{false, SystemReason(error)};
  refused.taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  return refused;
}
} // namespace

std::optional<std::string> ExactAnsi(const std::string &text) {
  const std::wstring wide = Wide(text);
  if (wide.empty())
    return std::string();
  // Best-fit mapping could turn a name into that of another, existing file,
  // so any character without an exact ANSI form makes the text inexact. A
  // UTF-8 code page holds every character but takes neither that flag nor
  // the used-default report.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL *usedDefaultReport = utf8 ? nullptr : &usedDefault;
  const int wideLength = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0,
                                         nullptr, usedDefaultReport);
  if (length <= 0)
    return std::nullopt;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, &ansi[0], length, nullptr,
                          usedDefaultReport) != length ||
      usedDefault)
    return std::nullopt;
  // The way back must give the same characters, or the ANSI text names some
  // other file.
  std::wstring back(wide.size(), L'\0');
  const int backLength =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, &back[0], wideLength);
  if (backLength != wideLength || back != wide)
    return std::nullopt;
  return ansi;
}

ShortPath ShortPathOf(const std::string &path) {
  ShortPath result;
  const std::wstring wide = Wide(path);
  const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
  std::wstring shortPath(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetShortPathNameW(wide.c_str(), &shortPath[0], size);
  if (length == 0 || length >= size) {
    result.result = LastErrorResult();
    return result;
  }
  shortPath.resize(length);
  result.path = Utf8(shortPath);
  return result;
}

std::string FullPathOf(const std::string &path) {
  const std::wstring wide = Wide(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size)
    return path;
  full.resize(length);
  // Each call looks at every folder on the way, a request of the system's
  // for each under Wine: one call, in room enough for the long names, and a
  // second only where they need more.
  std::wstring longPath(full.size() + MAX_PATH, L'\0');
  DWORD longLength =
      GetLongPathNameW(full.c_str(), &longPath[0], static_cast<DWORD>(longPath.size()));
  if (longLength >= longPath.size()) {
    longPath.assign(longLength, L'\0');
    longLength = GetLongPathNameW(full.c_str(), &longPath[0], static_cast<DWORD>(longPath.size()));
  }
  if (longLength == 0 || longLength >= longPath.size())
    return Utf8(full);
  longPath.resize(longLength);
  return Utf8(longPath);
}

Reservation ReserveNewFile(const std::string &path) {
  UniqueHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid())
    return Refused(GetLastError());
  Reservation reserved;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info))
    reserved.result = LastErrorResult();
  reserved.identity = IdentityOf(info);
  return reserved;
}

unsigned long long BytesInFile(const std::string &path) {
  // Its attributes by name, without opening it: a fraction of the cost of
  // LookAtPath under Wine, which counts when many files run at once.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data))
    return 0;
  return Combined(data.nFileSizeHigh, data.nFileSizeLow);
}

PathFacts LookAtPath(const std::string &path) {
  PathFacts facts;
  // Attributes only: this open takes no share of the file's data, so it
  // works on a file that another handle holds, and opens folders too.
  UniqueHandle handle(CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      facts.result = SystemResult{false, SystemReason(error)};
    return facts;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info)) {
    facts.result = LastErrorResult();
    return facts;
  }
  facts.kind = KindOf(info.dwFileAttributes);
  facts.bytes = Combined(info.nFileSizeHigh, info.nFileSizeLow);
  facts.lastWrite =
      Combined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  facts.identity = IdentityOf(info);
  return facts;
}

namespace {
// The one open of an existing file: for `access`, sharing `share` with
// other programs, as `Made` (a WindowsOpenFile or a WindowsFileInPlace).
template <typename Made, typename File>
OpenedAs<File> OpenExisting(const std::string &path, DWORD access, DWORD share) {
  OpenedAs<File> opened;
  UniqueHandle handle(CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!handle.valid() || !GetFileSizeEx(handle.get(), &size)) {
    opened.result = LastErrorResult();
    return opened;
  }
  opened.file =
      std::make_unique<Made>(std::move(handle), static_cast<unsigned long long>(size.QuadPart));
  return opened;
}
} // namespace

Opened OpenForReading(const std::string &path, Sharing sharing) {
  const DWORD share = sharing == Sharing::ReadOnly
                          ? FILE_SHARE_READ
                          : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return OpenExisting<WindowsOpenFile, class OpenFile>(path, GENERIC_READ, share);
}

OpenedInPlace OpenInPlace(const std::string &path) {
  return OpenExisting<WindowsFileInPlace, FileInPlace>(path, GENERIC_READ | GENERIC_WRITE, 0);
}

Reservation LinkOrCopyFile(const std::string &existing, const std::string &newPath) {
  const std::wstring from = Wide(existing), to = Wide(newPath);
  if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr))
    return Made(newPath);
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
    return Refused(error);
  // Another volume, or one without links: a copy, which never overwrites.
  if (!CopyFileW(from.c_str(), to.c_str(), TRUE))
    return Refused(GetLastError());
  return Made(newPath);
}

namespace {
// Deletes a file that a delete was refused for, when that was for its
// read-only attribute alone: the attribute is taken off first. Where the
// file has another name too (a stand-in is a second name of the original),
// the attribute goes back on it through a handle held meanwhile, since the
// attribute is the file's and not the name's. `refused` is said otherwise.
SystemResult RemoveReadOnly(const std::wstring &path, const SystemResult &refused) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return refused;
  UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info))
    return refused;
  if (!SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
    return LastErrorResult();
  if (!DeleteFileW(path.c_str())) {
    const SystemResult failed = LastErrorResult();
    SetFileAttributesW(path.c_str(), attributes);
    return failed;
  }
  if (info.nNumberOfLinks > 1) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes;
    SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
  }
  return {};
}
} // namespace

SystemResult RemoveFile(const std::string &path) {
  const std::wstring wide = Wide(path);
  if (DeleteFileW(wide.c_str()))
    return {};
  const bool denied = GetLastError() == ERROR_ACCESS_DENIED;
  const SystemResult refused = LastErrorResult();
  return denied ? RemoveReadOnly(wide, refused) : refused;
}

SystemResult MakeFolder(const std::string &path) {
  if (CreateDirectoryW(Wide(path).c_str(), nullptr))
    return {};
  const bool taken = GetLastError() == ERROR_ALREADY_EXISTS;
  const SystemResult failed = LastErrorResult();
  // A file of that name is a failure; a folder is what was wanted.
  if (taken && LookAtPath(path).kind == PathKind::Folder)
    return {};
  return failed;
}

Use OpenElsewhere(const std::string &path) {
  Use use;
  // Moving or deleting a file opens it for deletion: that is refused while
  // another handle holds it without sharing deletion.
  UniqueHandle handle(CreateFileW(Wide(path).c_str(), DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
      use.byAnotherProgram = true;
    else
      use.result = SystemResult{false, SystemReason(error)};
  }
  return use;
}

TextFile ReadTextFile(const std::string &path) {
  TextFile file;
  Opened opened = OpenForReading(path, Sharing::Any);
  if (!opened.result.ok) {
    file.result = opened.result;
    return file;
  }
  file.text.resize(static_cast<std::size_t>(opened.file->Size()));
  std::size_t got = 0;
  std::string failure;
  if (!file.text.empty() && !opened.file->ReadAt(0, &file.text[0], file.text.size(), got, failure))
    file.result = SystemResult{false, failure};
  file.text.resize(got);
  return file;
}

namespace {
// One append at a time in this program: an append-only handle's write is not
// promised to land whole at the end beside another thread's.
CRITICAL_SECTION &AppendSection() {
  static CRITICAL_SECTION *const section = [] {
    auto *made = new CRITICAL_SECTION;
    InitializeCriticalSection(made);
    return made;
  }();
  return *section;
}
} // namespace

SystemResult AppendToTextFile(const std::string &path, const std::string &text) {
  const SectionLock one(AppendSection());
  UniqueHandle file(CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file.valid() ||
      !WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      written != text.size())
    return LastErrorResult();
  return {};
}

FolderListing ListFolder(const std::string &folder) {
  FolderListing listing;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(Wide(folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
      listing.result = LastErrorResult();
    return listing;
  }
  do {
    FolderEntry entry;
    entry.name = Utf8(found.cFileName);
    entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.hidden = (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    entry.link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.bytes = Combined(found.nFileSizeHigh, found.nFileSizeLow);
    if (entry.name != "." && entry.name != "..")
      listing.entries.push_back(entry);
  } while (FindNextFileW(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES)
    listing.result = LastErrorResult();
  FindClose(search);
  return listing;
}

Space SpaceAt(const std::string &folder) {
  Space space;
  const std::wstring path = Wide(folder.empty() ? "." : folder);
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExW(path.c_str(), &available, &total, &free)) {
    space.result = LastErrorResult();
    return space;
  }
  space.free = available.QuadPart;
  space.total = total.QuadPart;
  wchar_t volume[MAX_PATH + 1] = L"";
  space.volume = GetVolumePathNameW(path.c_str(), volume, MAX_PATH + 1) ? Utf8(volume) : folder;
  return space;
}
