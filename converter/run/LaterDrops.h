#pragma once

#include "run/DropPlan.h"

#include <functional>

// The drops that reach a run while it goes, when it takes them: those that
// later starts hand over, and those dropped onto its progress window. Each
// is read (a start's message decoded, the window's items planned) and, where
// it AsksFirst, asked about; a start whose drop is not taken, or declined,
// is told so.
class LaterDrops {
public:
  explicit LaterDrops(bool taking) : taking_(taking) {}

  // From now on later starts reach the run: called once its first encoders
  // are on their way, so that what this makes holds none of them up.
  void Open();
  // What came since the last look, up to the moment the run closed:
  // `add` is given each drop to convert, with the start it came from (0 for
  // a drop onto the window), in the order they came.
  using Add = std::function<void(const DropPlan &plan, unsigned sender)>;
  void Take(const Add &add);
  // No later start can hand over more from now on, and the window takes no
  // more drops.
  void Close();
  // Whether more can still come.
  bool MayCome() const { return taking_ && !closed_; }

private:
  const bool taking_;   // the run takes the drops of later starts
  bool opened_ = false; // later starts can reach the run
  bool closed_ = false; // no later start can hand over more
};
