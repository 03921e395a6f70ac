// The names helper of scripts/convert: Linux names that Windows programs
// cannot use, made usable for one drop and given back afterwards (Names.h).
//
//   names hide JOURNAL MARK ITEMS-FILE ITEM...
//       renames what must be, writes the items to hand over to ITEMS-FILE
//       (each ended by a NUL), and prints "[refused] ITEM: reason" for each
//       item that cannot be handed over
//   names translate JOURNAL
//       copies standard input to standard output, a line at a time, with
//       every stand-in given its own name back (a Ctrl-C does not end it)
//   names restore JOURNAL TRASH
//       gives everything its own name back, and fixes the trash records
//   names recover FOLDER TRASH
//       restores the journals in FOLDER of runs that are no longer going: the
//       run's script (names-PID.journal) and the watcher of its program, if
//       any (its process id in names-PID.watcher), are gone
#include "Names.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::vector<names::Record> JournalAt(const char *path) {
  std::ifstream in(path, std::ios::binary);
  return names::DecodeJournal(std::string(std::istreambuf_iterator<char>(in), {}));
}

void Say(const names::Restored &restored) {
  for (const std::string &kept : restored.kept)
    std::cout << "[name] stays under its stand-in name: " << kept << "\n";
}

bool Alive(const std::string &digits) {
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return true; // not one of ours: left alone
  if (kill(static_cast<pid_t>(std::stol(digits)), 0) != 0)
    return false;
  // A process that has ended but not been reaped yet is no longer going.
  std::ifstream stat("/proc/" + digits + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

// Whether the run that wrote the journal "names-PID.journal" is going: its
// script, or the program it started, which may outlive a killed script.
bool Going(const std::filesystem::path &journal) {
  const std::string name = journal.filename().string();
  const std::string pid = name.substr(6, name.size() - 6 - 8);
  std::ifstream watcher(journal.parent_path() / ("names-" + pid + ".watcher"));
  std::string watching;
  watcher >> watching;
  return Alive(pid) || (!watching.empty() && Alive(watching));
}

} // namespace

int main(int argc, char **argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "hide" && argc >= 5) {
    std::signal(SIGINT, SIG_IGN);
    const names::Hidden hidden =
        names::Hide(std::vector<std::string>(argv + 5, argv + argc), argv[2], argv[3]);
    std::ofstream items(argv[4], std::ios::binary | std::ios::trunc);
    for (const std::string &item : hidden.items)
      items << item << '\0';
    for (const std::string &refused : hidden.refused)
      std::cout << "[refused] " << refused << "\n";
    return items ? 0 : 1;
  }
  if (command == "translate" && argc == 3) {
    std::signal(SIGINT, SIG_IGN);
    const std::vector<names::Record> journal = JournalAt(argv[2]);
    for (std::string line; std::getline(std::cin, line);)
      std::cout << names::Translated(line, journal) << "\n" << std::flush;
    return 0;
  }
  if (command == "restore" && argc == 4) {
    std::signal(SIGINT, SIG_IGN);
    Say(names::Restore(argv[2], argv[3]));
    return 0;
  }
  if (command == "recover" && argc == 4) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(argv[2], error), end; !error && it != end;
         it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.rfind("names-", 0) == 0 && name.size() > 14 &&
          name.compare(name.size() - 8, 8, ".journal") == 0 && !Going(it->path())) {
        Say(names::Restore(it->path(), argv[3]));
        std::filesystem::remove(
            it->path().parent_path() / (name.substr(0, name.size() - 8) + ".watcher"), error);
      }
    }
    return 0;
  }
  std::cerr << "usage: names hide JOURNAL MARK ITEMS-FILE ITEM... | translate JOURNAL | "
               "restore JOURNAL TRASH | recover FOLDER TRASH\n";
  return 2;
}
