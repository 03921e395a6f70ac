#pragma once

#include "System.h"

#include <string>

class RunRecord;

// The shell's copy of the work file over the target, from just before it
// starts until the copy has been checked. When it did not end in place, its
// owner looks at the target again, removes an incomplete copy it left, and
// adds to `notes` what is there now.
//
// However it ends, it ends in one place (Release), which tells the run's
// record whether the target is still the run's to see to: a later run's
// clean-up removes an incomplete copy that the record still holds.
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
  // How the copy ended.
  enum class Ending {
    Placed, // the converted file is in place and checked
    SeenTo, // it failed, and nothing incomplete of it is left at the target
    Left,   // it failed, and an incomplete copy may be left there: still the run's
  };
  // The one way the copy ends: the record is told that it is over, unless
  // what it left is for a later run to see to.
  void Release(Ending ending);
  // After a copy that did not put the converted file in place: what is at
  // the target now, with any incomplete copy the shell left there removed.
  Ending SeeToTheTarget(std::string &said);

  PathFacts before_;
  std::string target_, workFile_;
  RunRecord *record_;
  std::string *notes_;
  bool over_ = false;
};
