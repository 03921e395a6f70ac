#pragma once

#include "System.h"

#include <string>

class RunRecord;

// A file that a conversion made (its work file, or the stand-in it gives the
// encoder) and that must not outlive it. Its owner removes it when it ends,
// but only while the file at that path is still the one it made; what that
// did is added to `notes`, the words the user is to read about it.
class MadeFile {
public:
  MadeFile() = default;
  // `name` is how the box names it: "The work file".
  MadeFile(std::string path, const FileIdentity &identity, std::string name, bool sayRemoved,
           RunRecord *record, std::string *notes);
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
  void RemoveAtEnd();

  bool owned_ = false;
  std::string path_;
  FileIdentity identity_;
  std::string name_;
  bool sayRemoved_ = false;
  RunRecord *record_ = nullptr;
  std::string *notes_ = nullptr;
};
