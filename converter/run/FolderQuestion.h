#pragma once

#include <string>
#include <vector>

// The folder that a drop given `/to:?` puts its converted files under, asked
// of the user once for the drop, before anything is converted or handed to
// the run that is going, with the system's folder picker.
//
// The picker opens at the folder picked last, which the record folder of
// runs keeps (kLastFolderName), while it is still a folder; else at the
// folder that holds the first item dropped. Each folder picked is kept
// there, for the next drop.

inline constexpr char kLastFolderName[] = "last-folder.txt";
inline constexpr char kFolderQuestionTitle[] = "Choose the folder for the converted files";

struct FolderAnswer {
  bool cancelled = false; // the user closed the picker without a folder
  std::string folder;     // the folder picked, when not cancelled
};
// Throws a RunFailure when the picker cannot be shown.
FolderAnswer AskForResultsFolder(const std::vector<std::string> &items);
