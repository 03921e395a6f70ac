#include "FakeSystem.h"

#include "FileOperations.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace fake {
namespace {
const int kCancelled = 1223; // what the shell returns when the user says No

const SystemResult kNotFound{false, "The system cannot find the file specified."};
const SystemResult kAccessDenied{false, "Access is denied."};
const SystemResult kFileExists{false, "The file exists."};
const SystemResult kInUse{false, "The process cannot access the file because it is being used "
                                 "by another process."};

bool Fails(const std::string &operation) {
  return Get().failing.count(operation) != 0;
}

void Log(const std::string &call) {
  Get().calls.push_back(call);
}

// Held under this name or another of the same file (a hard link).
bool Held(const std::string &path) {
  const auto file = Get().files.find(Resolve(path));
  for (const auto &[heldPath, count] : Get().held) {
    if (count <= 0)
      continue;
    if (heldPath == Resolve(path))
      return true;
    const auto held = Get().files.find(heldPath);
    if (file != Get().files.end() && held != Get().files.end() &&
        held->second.index == file->second.index)
      return true;
  }
  return false;
}

// The path in the last pair of double quotes: where the encoder writes.
std::string LastQuoted(const std::string &commandLine) {
  const std::size_t close = commandLine.rfind('"');
  const std::size_t open = commandLine.rfind('"', close - 1);
  return commandLine.substr(open + 1, close - open - 1);
}

std::string FileName(const std::string &path) {
  return path.substr(path.rfind('\\') + 1);
}

class FakeOpenFile : public OpenFile {
public:
  FakeOpenFile(std::string path, bool holds)
      : path_(std::move(path)), holds_(holds), size_(Contents(path_).size()) {
    if (holds_)
      ++Get().held[Resolve(path_)];
  }
  ~FakeOpenFile() override {
    if (holds_)
      --Get().held[Resolve(path_)];
  }
  unsigned long long Size() const override { return size_; }
  bool ReadAt(unsigned long long offset, char *out, std::size_t count, std::size_t &got,
              std::string &failure) override {
    if (Fails("read " + path_) || !Exists(path_)) {
      failure = kAccessDenied.reason;
      return false;
    }
    const std::string contents = Contents(path_);
    got = offset >= contents.size() ? 0 : std::min<std::size_t>(count, contents.size() - offset);
    if (got > 0)
      std::memcpy(out, contents.data() + offset, got);
    return true;
  }

private:
  std::string path_;
  bool holds_;
  unsigned long long size_; // as it was when opened
};
} // namespace

State &Get() {
  static State state;
  return state;
}

void Reset() {
  Get() = State();
}

std::string Resolve(const std::string &path) {
  std::string full = path;
  if (full.size() < 2 || full[1] != ':')
    full = Get().currentFolder + full;
  std::vector<std::string> parts;
  std::stringstream in(full);
  for (std::string part; std::getline(in, part, '\\');) {
    if (part == "..") {
      if (parts.size() > 1)
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string resolved;
  for (const std::string &part : parts)
    resolved += (resolved.empty() ? "" : "\\") + part;
  for (char &c : resolved)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A short name leads to its file.
  for (const auto &[longPath, shortPath] : Get().shortNameOf)
    if (resolved == shortPath)
      return longPath;
  return resolved;
}

void PutFile(const std::string &path, const std::string &contents) {
  State &state = Get();
  const auto [it, created] = state.files.try_emplace(Resolve(path));
  if (created)
    it->second.index = state.nextIndex++;
  it->second.contents = contents;
  it->second.lastWrite = ++state.clock;
}

void PutFolder(const std::string &path) {
  Get().folders.insert(Resolve(path));
}

bool Exists(const std::string &path) {
  return Get().files.count(Resolve(path)) != 0;
}

std::string Contents(const std::string &path) {
  return Get().files.at(Resolve(path)).contents;
}

bool SaveAsAnotherProgram(const std::string &path, const std::string &contents) {
  if (Held(path))
    return false;
  PutFile(path, contents);
  return true;
}

} // namespace fake

using namespace fake;

ArgumentText ReadArgumentText() {
  return Get().argument;
}

void ShowMessage(const std::string &text, const std::string &title, unsigned flags) {
  Log("box " + title);
  Get().boxes.push_back({text, title, flags});
}

SystemResult ReserveNewFile(const std::string &path) {
  Log("reserve " + path);
  if (Fails("reserve"))
    return kAccessDenied;
  if (Exists(path))
    return kFileExists;
  PutFile(path, "");
  return {};
}

namespace {
// The path in the first pair of double quotes: what the encoder reads.
std::string FirstQuoted(const std::string &commandLine) {
  const std::size_t open = commandLine.find('"');
  return commandLine.substr(open + 1, commandLine.find('"', open + 1) - open - 1);
}

class FakeEncoder : public Encoder {
public:
  explicit FakeEncoder(const std::string &commandLine)
      : source_(FirstQuoted(commandLine)), output_(LastQuoted(commandLine)) {
    const auto given = Get().outputFor.find(source_);
    contents_ = given != Get().outputFor.end() ? given->second : Get().encoderOutput;
    PutFile(output_, contents_.substr(0, contents_.size() / 2));
    Get().runningSources.push_back(source_);
    Get().mostRunningAtOnce = std::max(Get().mostRunningAtOnce, Get().runningSources.size());
  }
  ~FakeEncoder() override { Stop(); }
  void Terminate() override {
    if (!stopped_)
      Log("terminate " + source_);
    Stop();
  }
  void WaitUntilEnded() override {}
  // Writes the rest of its output and ends; its exit code.
  unsigned long End() {
    if (Get().whileEncoding)
      Get().whileEncoding();
    PutFile(output_, contents_);
    Stop();
    const auto given = Get().exitCodeFor.find(source_);
    return given != Get().exitCodeFor.end() ? given->second : Get().encoderExitCode;
  }
  int ticks = 0;

private:
  void Stop() {
    if (stopped_)
      return;
    stopped_ = true;
    auto &running = Get().runningSources;
    running.erase(std::find(running.begin(), running.end(), source_));
  }
  std::string source_, output_, contents_;
  bool stopped_ = false;
};
} // namespace

EncoderStart StartEncoder(const std::string &application, const std::string &commandLine) {
  Log("run " + application + " | " + commandLine);
  EncoderStart started;
  if (!Get().encoderStarts)
    started.result = kNotFound;
  else
    started.encoder = std::make_unique<FakeEncoder>(commandLine);
  return started;
}

WaitOutcome WaitForEncoders(const std::vector<Encoder *> &running, unsigned timeoutMs) {
  WaitOutcome outcome;
  if (Get().cancelPressed || running.empty()) {
    outcome.kind = Get().cancelPressed ? WaitOutcome::Cancelled : WaitOutcome::TimedOut;
    return outcome;
  }
  auto &first = static_cast<FakeEncoder &>(*running.front());
  if (first.ticks < Get().ticksPerEncoder) {
    ++first.ticks;
    Get().nowMs += timeoutMs;
    return outcome;
  }
  Get().nowMs += Get().encoderMs;
  outcome.kind = WaitOutcome::Ended;
  outcome.index = 0;
  outcome.exitCode = first.End();
  if (Fails("wait"))
    outcome.failure = kAccessDenied;
  if (++Get().ends == Get().cancelAfterEnds)
    Get().cancelPressed = true;
  return outcome;
}

bool CancelRequested() {
  return Get().cancelPressed;
}

unsigned ProcessorCount() {
  return Get().processors;
}

unsigned long long MillisecondsNow() {
  return Get().nowMs;
}

void ShowProgress(const ProgressView &view) {
  Get().progress.push_back(view);
  Get().progressOpen = true;
}

void CloseProgress() {
  Get().progressOpen = false;
}

PathFacts LookAtPath(const std::string &path) {
  PathFacts facts;
  if (Fails("look " + path)) {
    facts.result = kAccessDenied;
    return facts;
  }
  const std::string key = Resolve(path);
  if (Get().folders.count(key) != 0) {
    facts.exists = true;
    return facts;
  }
  const auto it = Get().files.find(key);
  if (it == Get().files.end())
    return facts;
  facts.exists = true;
  facts.plainFile = true;
  facts.bytes = it->second.contents.size();
  facts.lastWrite = it->second.lastWrite;
  facts.identity = FileIdentity{static_cast<unsigned long>(key[0]), it->second.index};
  return facts;
}

Opened OpenForReading(const std::string &path, Sharing sharing) {
  Opened opened;
  if (Fails("open " + path))
    opened.result = kAccessDenied;
  else if (!Exists(path))
    opened.result = kNotFound;
  else
    opened.file = std::make_unique<FakeOpenFile>(path, sharing == Sharing::ReadOnly);
  return opened;
}

Comparison CompareFileBytes(const std::string &first, const std::string &second) {
  Comparison comparison;
  if (Fails("compare") || !Exists(first) || !Exists(second))
    comparison.result = kNotFound;
  else
    comparison.same = Contents(first) == Contents(second);
  return comparison;
}

SystemResult RemoveFile(const std::string &path) {
  Log("remove " + path);
  if (Fails("remove " + path))
    return kAccessDenied;
  if (Held(path))
    return kInUse;
  if (Get().files.erase(Resolve(path)) == 0)
    return kNotFound;
  return {};
}

ShellOutcome ShellCopy(const std::string &source, const std::string &destination) {
  Log("copy " + source + " -> " + destination);
  if (Get().copyThrows)
    throw std::runtime_error("out of memory");
  // Like the shell, a copy onto a folder's name goes into that folder.
  const std::string into = Get().folders.count(Resolve(destination)) != 0
                               ? destination + "\\" + FileName(source)
                               : destination;
  ShellOutcome outcome;
  if (Get().declineOverwrite && Exists(into)) {
    outcome.result = kCancelled;
    outcome.aborted = true;
    outcome.reason = "The operation was canceled by the user.";
  } else if (Get().copyStopsPartWay) {
    const std::string all = Contents(source);
    PutFile(into, all.substr(0, all.size() / 2));
    outcome.result = kCancelled;
    outcome.aborted = true;
    outcome.reason = "The operation was canceled by the user.";
  } else if (Get().copyResult != 0) {
    outcome.result = Get().copyResult;
    outcome.reason = "The copy failed.";
  } else {
    PutFile(into, Get().copyWritesWrongBytes ? "garbled" : Contents(source));
  }
  return outcome;
}

std::optional<std::string> ExactAnsi(const std::string &text) {
  std::string ansi;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ansi += text[i++];
      continue;
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (Get().ansiCharacters.count(text.substr(i, length)) == 0)
      return std::nullopt;
    // Its one byte in the code page: for a Latin-1 character, its number.
    ansi += static_cast<char>(length == 2 ? ((c & 0x1F) << 6) | (text[i + 1] & 0x3F) : '#');
    i += length;
  }
  return ansi;
}

ShortPath ShortPathOf(const std::string &path) {
  ShortPath result;
  const std::string key = Resolve(path);
  const auto given = Get().shortNameOf.find(key);
  if (!Exists(path) || (!Get().shortNames && given == Get().shortNameOf.end())) {
    result.result = kNotFound;
    return result;
  }
  if (given != Get().shortNameOf.end()) {
    result.path = given->second;
    return result;
  }
  // Each part of the path outside the code page gets a short name of its own.
  std::stringstream parts(key);
  for (std::string part; std::getline(parts, part, '\\');) {
    if (!result.path.empty())
      result.path += '\\';
    if (ExactAnsi(part)) {
      result.path += part;
      continue;
    }
    const std::size_t dot = part.rfind('.');
    result.path += "_~" + std::to_string(++Get().shortNamesGiven) +
                   (dot == std::string::npos ? "" : part.substr(dot));
  }
  Get().shortNameOf[key] = result.path;
  return result;
}

SystemResult LinkOrCopyFile(const std::string &existing, const std::string &newPath) {
  Log("link " + existing + " -> " + newPath);
  if (Fails("link"))
    return kAccessDenied;
  if (!Exists(existing))
    return kNotFound;
  if (Exists(newPath))
    return kFileExists;
  Get().files[Resolve(newPath)] = Get().files.at(Resolve(existing)); // one file, two names
  return {};
}

ShellOutcome MoveToRecycleBin(const std::string &path) {
  Log("recycle " + path);
  ShellOutcome outcome;
  if (Fails("recycle") || Held(path) || !Exists(path)) {
    outcome.result = 0x402;
    outcome.reason = "An unknown error occurred.";
  } else if (Get().recycleDeclined) {
    outcome.result = kCancelled;
    outcome.aborted = true;
    outcome.reason = "The operation was canceled by the user.";
  } else {
    Get().recycleBin[Resolve(path)] = Contents(path);
    Get().files.erase(Resolve(path));
  }
  return outcome;
}
