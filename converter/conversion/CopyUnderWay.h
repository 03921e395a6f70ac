#pragma once

#include "System.h"

#include <string>

class RunRecord;

// The shell's copy of the work file over the target, from just before it
// starts until the copy has been checked. When it did not end in place, its
// owner looks at the target again, removes an incomplete copy it left, and
// adds to `notes` what is there now.
class CopyUnderWay {
public:
  CopyUnderWay(PathFacts targetBefore, std::string target, std::string workFile,
               const FileIdentity &work, RunRecord *record, std::string *notes);
  CopyUnderWay(const CopyUnderWay &) = delete;
  CopyUnderWay &operator=(const CopyUnderWay &) = delete;
  ~CopyUnderWay();

  // The converted file is in place and checked: nothing to undo.
  void Placed();

private:
  PathFacts before_;
  std::string target_, workFile_;
  RunRecord *record_;
  std::string *notes_;
  bool over_ = false;
};
