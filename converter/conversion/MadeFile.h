#pragma once

#include "System.h"

#include <string>

class RunRecord;

// A file that a conversion made (its work file, or the stand-in it gives the
// encoder) and that must not outlive it. Its owner removes it when it ends,
// but only while the file at that path is still the one it made; what that
// did is added to `notes`, the words the user is to read about it.
//
// However its ownership ends, it ends in one place (Release), which tells the
// run's record whether the file is still the run's to remove: a later run's
// clean-up removes what the record still holds.
class MadeFile {
public:
  MadeFile() = default;
  // `name` is how the box names it: "The work file".
  MadeFile(std::string path, const FileIdentity &identity, std::string name, RunRecord *record,
           std::string *notes);
  MadeFile(MadeFile &&other) noexcept;
  MadeFile &operator=(MadeFile &&other) noexcept;
  ~MadeFile();

  bool owned() const { return owned_; }
  const std::string &path() const { return path_; }

  // It stays where it is: it has become the user's file.
  void Keep();
  // Removes it now, for the caller to say what a failure means. Either way
  // it is no longer this owner's to remove.
  SystemResult Remove();

private:
  // How the ownership ended.
  enum class Ending {
    Removed,    // it is no longer on the disk
    Kept,       // it stays, as the user's file
    NotItsFile, // nothing of it is at its path, or another file is
    Left,       // it could not be removed, or not looked at: still the run's to remove
  };
  // The one way ownership ends: the record is told that the file is gone
  // from the run, unless it was left for a later run to remove.
  void Release(Ending ending);
  void RemoveAtEnd();

  bool owned_ = false;
  std::string path_;
  FileIdentity identity_;
  std::string name_;
  RunRecord *record_ = nullptr;
  std::string *notes_ = nullptr;
};
