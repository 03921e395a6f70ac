#pragma once

#include <string>
#include <vector>

// The files a dropped folder stands for.

// Whether `a` comes before `b` in Explorer's order: runs of digits by their
// value, so that "take 2" comes before "take 10", and other characters
// without regard to case.
bool ExplorerOrder(const std::string &a, const std::string &b);

struct FolderWalk {
  // Every .mp3 and .wav file in the folder and in its folders at any depth:
  // each folder's own files first, in Explorer's order, then its folders'.
  // Hidden and system files and folders, and links, are passed over, as
  // Explorer does not show them; so are files of other kinds.
  struct File {
    std::string path;
    unsigned long long bytes = 0; // as the folder's listing gave it
  };
  std::vector<File> files;
  struct Unreadable {
    std::string folder, reason;
  };
  std::vector<Unreadable> unreadable; // folders that could not be read, and why
};
// `passedOver`, a folder the walk does not go into (the one the converted
// files go to), when it is given and there.
FolderWalk WalkFolder(const std::string &folder, const std::string &passedOver = "");
