#pragma once

#include "conversion/SpaceForecast.h"
#include "text/SpaceText.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The space a run needs: each converted file where it is to go, and its work
// file in the work folder while the encoder writes it. Moving an original to
// the Recycle Bin frees nothing on its drive, so none is counted as freed.

class SpaceLedger {
public:
  // What one file of a run needs, and where.
  struct Need {
    unsigned long long bytes = 0;   // its forecast
    unsigned long long decoded = 0; // a decoder's work WAV, in the work folder while it converts
    std::size_t target = 0;         // the file system of its target folder
    bool inPlace = false;           // converted in the work folder: no copy
  };
  // A file whose encoder is writing, and how much it has written; or, once
  // the encoder has ended, a file being placed, whose work file goes once it
  // has been copied.
  struct Running {
    Need need;
    unsigned long long written = 0;
    bool placing = false;
  };

  // The file system that holds `folder`. File systems are told apart by their
  // volume (a drive, or a folder where one is mounted), and two volumes that
  // show the same free and total space are taken for one: under Wine, C: and
  // a folder of Z: are often one Linux file system.
  std::size_t FileSystemOf(const std::string &folder);
  std::size_t WorkFileSystem();
  const std::string &VolumeOf(std::size_t system) const { return systems_[system].volume; }

  // Plans a file of a drop, beside the files planned before it: whether its
  // converted file fits where it goes; the reason when it does not.
  std::optional<std::string> Plan(const Need &need);
  // A planned file is done, in place or not: its space is no longer planned,
  // and what it took is in what is free, once that is looked at again.
  void Done(const Need &need);
  // Looks again at what is free on every file system known, before a drop
  // that comes later is planned.
  void LookAgain();

  // Whether the file can start now, as its work file and its converted file
  // fit beside what the running ones will still write; later, when it will
  // once one of them is done; or never, with the reason.
  enum class Verdict { Now, Later, Never };
  struct Start {
    Verdict verdict = Verdict::Now;
    std::string reason;
  };
  Start CanStart(const Need &need, const std::vector<Running> &running);

  // How much a drop's converted files would take on each volume, for the
  // question before a large drop: "about 1.2 GB on Z:\".
  static std::string NeedsText(const std::vector<std::pair<std::string, unsigned long long>> &);

private:
  struct FileSystem {
    std::string volume;
    unsigned long long total = 0, free = 0;
    unsigned long long planned = 0; // converted files planned and not yet done
  };
  // The free space there now, looked up again.
  unsigned long long FreeNow(std::size_t system);

  std::vector<FileSystem> systems_;
  std::map<std::string, std::size_t> byFolder_;
};
