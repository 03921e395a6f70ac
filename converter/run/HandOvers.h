#pragma once

#include "run/DropPlan.h"

#include <cstddef>
#include <string>
#include <vector>

// Drops that later starts of the program hand to the run that is going: what
// the run tells each start of its drop, and what that start makes of it.

// What a run tells the start that handed a drop over: each entry of its drop
// that is done, converted or not, and that the user declined to convert the
// drop at all.
std::string EntryDoneMessage(std::size_t entry, bool converted);
std::string DeclinedMessage();

// The run's side: the drops it took, by the start each came from (0 for its
// own), and what it still owes each of them.
class Replies {
public:
  // A drop of `entries` entries from `sender`; its number in the run. A
  // drop of nothing at all is told at once that it is over.
  std::size_t Took(unsigned sender, std::size_t entries);
  // The entry of the drop is done: its start is told, the last time with
  // the end of its wait.
  void Done(std::size_t drop, std::size_t entry, bool converted);
  // The start's drop is not taken: declined by the user, or not readable
  // (the start then converts it itself).
  static void Declined(unsigned sender);
  static void NotTaken(unsigned sender);

  bool OwnDrop(std::size_t drop) const { return drops_[drop].sender == 0; }
  std::size_t Drops() const { return drops_.size(); }

private:
  struct Drop {
    unsigned sender = 0;  // the start to tell, or 0 for this start's own drop
    std::size_t left = 0; // entries not yet done
  };
  std::vector<Drop> drops_;
};

// The later start's side: hands the plan to the running one, if there is
// one that takes it, and waits for what it says.
struct HandedDrop {
  bool taken = false;                // the running one took the drop
  bool finished = false;             // and said what became of every entry
  bool declined = false;             // the user said No to converting it
  std::vector<bool> done, converted; // for each entry
};
HandedDrop HandOver(const DropPlan &plan);
// What is left of the plan when the running one ended before it had seen to
// every entry: the files it did not say were done.
DropPlan Unfinished(const DropPlan &plan, const HandedDrop &handed);
