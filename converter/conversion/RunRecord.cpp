#include "conversion/RunRecord.h"

#include "audio/FileBytes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {
// Paths are kept one to a line: a line break in one must not end it.
std::string Escaped(const std::string &path) {
  std::string out;
  for (char c : path) {
    if (c == '%')
      out += "%25";
    else if (c == '\n')
      out += "%0A";
    else if (c == '\r')
      out += "%0D";
    else
      out += c;
  }
  return out;
}

std::string Unescaped(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string IdentityText(const FileIdentity &identity) {
  char text[40];
  std::snprintf(text, sizeof text, "%lx-%llx", identity.volume, identity.index);
  return text;
}

std::optional<FileIdentity> IdentityOf(const std::string &text) {
  FileIdentity identity;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%lx-%llx%c", &identity.volume, &identity.index, &rest) != 2)
    return std::nullopt;
  return identity;
}

const char kRecordPrefix[] = "run-";
const char kRecordSuffix[] = ".txt";

// Removes the file at `path` if it is still the one of `identity`; false
// when it is and could not be removed.
bool RemoveIfStill(const std::string &path, const FileIdentity &identity) {
  const PathFacts facts = LookAtPath(path);
  if (!facts.result.ok)
    return false;
  if (facts.kind != PathKind::File || facts.identity != identity)
    return true; // gone, or somebody else's now
  return RemoveFile(path).ok;
}

// Cleans up after one ended run; whether nothing of it is left to see to.
bool CleanUpAfter(const RecordedRun &run) {
  bool allSeenTo = true;
  // Targets first: whether one is provably the run's is judged against its
  // work file, which must still be there.
  for (const auto &[target, work] : run.targets) {
    for (const auto &[path, identity] : run.files) {
      if (identity != work)
        continue;
      const PathFacts workNow = LookAtPath(path), targetNow = LookAtPath(target);
      if (!workNow.exists() || workNow.identity != work || targetNow.kind != PathKind::File ||
          targetNow.identity == work)
        continue;
      const Comparison started = StartsLike(target, path);
      if (started.result.ok && started.same && !RemoveFile(target).ok)
        allSeenTo = false;
    }
  }
  for (const auto &[path, identity] : run.files)
    allSeenTo = RemoveIfStill(path, identity) && allSeenTo;
  return allSeenTo;
}
} // namespace

std::string RecordNameFor(const RunId &run) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%lu-%llx%s", kRecordPrefix, run.process, run.started,
                kRecordSuffix);
  return name;
}

std::optional<RunId> RunOfRecordName(const std::string &name) {
  RunId run;
  char rest[8] = {0};
  if (std::sscanf(name.c_str(), "run-%lu-%llx%7s", &run.process, &run.started, rest) != 3 ||
      std::string(rest) != kRecordSuffix || RecordNameFor(run) != name)
    return std::nullopt;
  return run;
}

RecordedRun ReadRecord(const std::string &text) {
  RecordedRun run;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos)
      continue;
    const std::string what = line.substr(0, space), rest = line.substr(space + 1);
    const std::size_t second = rest.find(' ');
    const std::optional<FileIdentity> identity =
        second == std::string::npos ? std::nullopt : IdentityOf(rest.substr(0, second));
    if (what == "made" && identity)
      run.files[Unescaped(rest.substr(second + 1))] = *identity;
    else if (what == "gone")
      run.files.erase(Unescaped(rest));
    else if (what == "copying" && identity)
      run.targets[Unescaped(rest.substr(second + 1))] = *identity;
    else if (what == "copied")
      run.targets.erase(Unescaped(rest));
  }
  return run;
}

RunRecord::~RunRecord() {
  if (written_ && open_ == 0)
    RemoveFile(path_);
}

void RunRecord::Made(const std::string &path, const FileIdentity &identity) {
  Write("made " + IdentityText(identity) + " " + Escaped(path));
  ++open_;
}

void RunRecord::Gone(const std::string &path) {
  Write("gone " + Escaped(path));
  --open_;
}

void RunRecord::Copying(const FileIdentity &work, const std::string &target) {
  Write("copying " + IdentityText(work) + " " + Escaped(target));
  ++open_;
}

void RunRecord::Copied(const std::string &target) {
  Write("copied " + Escaped(target));
  --open_;
}

void RunRecord::Settle() {
  if (settled_)
    return;
  settled_ = true;
  const FolderPath folder = RunRecordFolder();
  if (!folder.result.ok) {
    // Without a record the run goes on: only a later clean-up is lost.
    unwritable_ = true;
    return;
  }
  path_ = folder.path + RecordNameFor(ThisRun());
}

void RunRecord::Write(const std::string &line) {
  Settle();
  if (unwritable_)
    return;
  written_ = true;
  if (!AppendToTextFile(path_, line + "\n").ok)
    unwritable_ = true;
}

void CleanUpAfterEndedRuns() {
  const FolderPath folder = RunRecordFolder();
  if (!folder.result.ok)
    return;
  for (const FolderEntry &entry : ListFolder(folder.path).entries) {
    const std::string &name = entry.name;
    const std::optional<RunId> run = entry.folder ? std::nullopt : RunOfRecordName(name);
    if (!run || *run == ThisRun() || RunIsGoing(*run))
      continue;
    const TextFile text = ReadTextFile(folder.path + name);
    if (text.result.ok && CleanUpAfter(ReadRecord(text.text)))
      RemoveFile(folder.path + name);
  }
}
