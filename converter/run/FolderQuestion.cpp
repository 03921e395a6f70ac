#include "run/FolderQuestion.h"

#include "System.h"
#include "conversion/RunFailure.h"
#include "text/FailureTexts.h"
#include "text/PathParts.h"

namespace {
// The last line of the kept text: the folder picked last. A record written
// by two starts at once holds each one's line, whole; the later is last.
std::string LastLineOf(const std::string &text) {
  std::string last, line;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!line.empty())
        last = line;
      line.clear();
    } else {
      line += c;
    }
  }
  return line.empty() ? last : line;
}

bool IsAFolder(const std::string &path) {
  if (path.empty())
    return false;
  const PathFacts facts = LookAtPath(path);
  return facts.result.ok && facts.kind == PathKind::Folder;
}

std::string FolderPickedLast() {
  const FolderPath records = RunRecordFolder();
  if (!records.result.ok)
    return "";
  const TextFile kept = ReadTextFile(records.path + kLastFolderName);
  return kept.result.ok ? LastLineOf(kept.text) : "";
}

// The folder picked, kept in place of the one before; a folder that cannot
// be kept costs only the next drop's start.
void KeepFolderPicked(const std::string &folder) {
  const FolderPath records = RunRecordFolder();
  if (!records.result.ok)
    return;
  const std::string kept = records.path + kLastFolderName;
  RemoveFile(kept);
  AppendToTextFile(kept, folder + "\r\n");
}

std::string StartingFolder(const std::vector<std::string> &items) {
  const std::string last = FolderPickedLast();
  if (IsAFolder(last))
    return last;
  const std::string beside = items.empty() ? "" : GetFolder(items.front());
  return IsAFolder(beside) ? beside : "";
}
} // namespace

FolderAnswer AskForResultsFolder(const std::vector<std::string> &items) {
  const PickedFolder picked = PickFolder(kFolderQuestionTitle, StartingFolder(items));
  if (!picked.result.ok)
    throw RunFailure("ask for the folder for the converted files", "", picked.result.reason,
                     kNothingChanged);
  FolderAnswer answer;
  answer.cancelled = picked.cancelled;
  if (picked.cancelled)
    return answer;
  answer.folder = picked.folder;
  KeepFolderPicked(picked.folder);
  return answer;
}
