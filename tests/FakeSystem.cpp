#include "FakeSystem.h"

#include "FileOperations.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace fake {
namespace {
const int kCancelled = 1223; // what the shell returns when the user says No

const SystemResult kNotFound{false, "The system cannot find the file specified."};
const SystemResult kAccessDenied{false, "Access is denied."};
const SystemResult kFileExists{false, "The file exists."};

bool Fails(const std::string &operation) {
  return Get().failing.count(operation) != 0;
}

void Log(const std::string &call) {
  Get().calls.push_back(call);
}

// The path in the last pair of double quotes: where the encoder writes.
std::string LastQuoted(const std::string &commandLine) {
  const std::size_t close = commandLine.rfind('"');
  const std::size_t open = commandLine.rfind('"', close - 1);
  return commandLine.substr(open + 1, close - open - 1);
}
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
  return resolved;
}

void PutFile(const std::string &path, const std::string &contents) {
  Get().files[Resolve(path)] = contents;
}

bool Exists(const std::string &path) {
  return Get().files.count(Resolve(path)) != 0;
}

std::string Contents(const std::string &path) {
  return Get().files.at(Resolve(path));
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

EncoderRun RunEncoder(const std::string &application, const std::string &commandLine) {
  Log("run " + application + " | " + commandLine);
  EncoderRun run;
  if (!Get().encoderStarts) {
    run.start = kNotFound;
    return run;
  }
  PutFile(LastQuoted(commandLine), Get().encoderOutput);
  if (Fails("wait"))
    run.wait = kAccessDenied;
  run.exitCode = Get().encoderExitCode;
  return run;
}

FileSize SizeOfFile(const std::string &path) {
  FileSize size;
  if (Fails("size") || !Exists(path))
    size.result = kNotFound;
  else
    size.bytes = Contents(path).size();
  return size;
}

Comparison CompareFileBytes(const std::string &first, const std::string &second) {
  Comparison comparison;
  if (Fails("compare") || !Exists(first) || !Exists(second))
    comparison.result = kNotFound;
  else
    comparison.same = Contents(first) == Contents(second);
  return comparison;
}

bool NameSameFile(const std::string &first, const std::string &second) {
  return Exists(first) && Resolve(first) == Resolve(second);
}

SystemResult RemoveFile(const std::string &path) {
  Log("remove " + path);
  if (Fails("remove " + path))
    return kAccessDenied;
  if (Get().files.erase(Resolve(path)) == 0)
    return kNotFound;
  return {};
}

CopyOutcome ShellCopy(const std::string &source, const std::string &destination) {
  Log("copy " + source + " -> " + destination);
  if (Get().copyThrows)
    throw std::runtime_error("out of memory");
  CopyOutcome outcome;
  if (Get().declineOverwrite && Exists(destination)) {
    outcome.result = kCancelled;
    outcome.aborted = true;
    outcome.reason = "The operation was canceled by the user.";
  } else if (Get().copyResult != 0) {
    outcome.result = Get().copyResult;
    outcome.reason = "The copy failed.";
  } else {
    PutFile(destination, Get().copyWritesWrongBytes ? "garbled" : Contents(source));
  }
  return outcome;
}
