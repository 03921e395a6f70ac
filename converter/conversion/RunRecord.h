#pragma once

#include "System.h"

#include <atomic>
#include <map>
#include <optional>
#include <string>

// What a run has made on the disk that must not outlive it, written down as
// it is made: when the run is ended before it can remove these (from Task
// Manager, by a crash), a later run removes them where they are provably
// that run's. Nothing is written until something is made.
//
// Files are made, gone and copied on several threads at once: the record's
// name is settled on one thread before any of them begins (Settle).
class RunRecord {
public:
  RunRecord() = default;
  RunRecord(const RunRecord &) = delete;
  RunRecord &operator=(const RunRecord &) = delete;
  // Removes the record once everything in it has gone.
  ~RunRecord();

  // Settles where the record goes, once; writing settles it too.
  void Settle();
  // This run made the file at `path`.
  void Made(const std::string &path, const FileIdentity &identity);
  // That file is no longer this run's: removed, or kept as the user's.
  void Gone(const std::string &path);
  // The work file of that identity is being copied over `target`.
  void Copying(const FileIdentity &work, const std::string &target);
  // That copy is over: in place and checked, or what it left seen to.
  void Copied(const std::string &target);

private:
  void Write(const std::string &line);

  bool settled_ = false;
  std::string path_;
  std::atomic<bool> unwritable_{false};
  std::atomic<bool> written_{false};
  std::atomic<int> open_{0}; // entries written and not yet closed
};

// Removes what runs that are no longer going left behind, where it is still
// provably theirs: a file of the identity recorded; a target that holds only
// the first bytes of such a work file. Anything else is left as it is.
void CleanUpAfterEndedRuns();

// A record as written, replayed: what is still open in it.
struct RecordedRun {
  std::map<std::string, FileIdentity> files;   // path to the identity it had
  std::map<std::string, FileIdentity> targets; // target to the work file copied over it
};
RecordedRun ReadRecord(const std::string &text);

// The record's file name for a run, and the run a file name is for.
std::string RecordNameFor(const RunId &run);
std::optional<RunId> RunOfRecordName(const std::string &name);
