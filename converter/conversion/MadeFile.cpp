#include "conversion/MadeFile.h"

#include "conversion/RunRecord.h"
#include "text/FailureTexts.h"

#include <utility>

MadeFile::MadeFile(std::string path, const FileIdentity &identity, std::string name,
                   RunRecord *record, std::string *notes)
    : owned_(true), path_(std::move(path)), identity_(identity), name_(std::move(name)),
      record_(record), notes_(notes) {
  if (record_ != nullptr)
    record_->Made(path_, identity_);
}

MadeFile::MadeFile(MadeFile &&other) noexcept {
  *this = std::move(other);
}

MadeFile &MadeFile::operator=(MadeFile &&other) noexcept {
  if (this != &other) {
    RemoveAtEnd();
    owned_ = std::exchange(other.owned_, false);
    path_ = std::move(other.path_);
    identity_ = other.identity_;
    name_ = std::move(other.name_);
    record_ = other.record_;
    notes_ = other.notes_;
  }
  return *this;
}

MadeFile::~MadeFile() {
  try {
    RemoveAtEnd();
  } catch (...) {
    // Out of memory for the words: the file is left to a later run's clean-up.
  }
}

void MadeFile::Keep() {
  Release(Ending::Kept);
}

SystemResult MadeFile::Remove() {
  if (!owned_)
    return {};
  const SystemResult removed = RemoveFile(path_);
  Release(removed.ok ? Ending::Removed : Ending::Left);
  return removed;
}

void MadeFile::Release(Ending ending) {
  if (!owned_)
    return;
  owned_ = false;
  if (ending != Ending::Left && record_ != nullptr)
    record_->Gone(path_);
}

void MadeFile::RemoveAtEnd() {
  if (!owned_)
    return;
  const PathFacts now = LookAtPath(path_);
  const std::string what = name_ + " " + path_;
  std::string said;
  if (!now.result.ok) {
    said = CouldNotBeLookedAt(what, now.result.reason);
    Release(Ending::Left);
  } else if (!now.exists()) {
    Release(Ending::NotItsFile);
  } else if (now.identity != identity_) {
    said = NoLongerTheFileMade(path_);
    Release(Ending::NotItsFile);
  } else {
    const SystemResult removed = Remove();
    if (!removed.ok)
      said = CouldNotBeRemoved(what, removed.reason);
  }
  if (notes_ != nullptr && !said.empty())
    *notes_ += " " + said;
}
