#pragma once

#include "conversion/OneConversion.h"
#include "conversion/RunFailure.h"
#include "run/DropPlan.h"
#include "run/Space.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The files of every drop a run took, each once, and where each one is.
// Taking a drop in costs no look at its files: each file is looked at when
// its turn comes, just before it starts.

// An entry of a drop that an item stands for.
struct Holder {
  std::size_t drop = 0, entry = 0;
};

enum class ItemState {
  New,      // taken in
  Waiting,  // to be converted, in turn
  Starting, // its encoder is being started beside the run
  Running,  // its encoder runs
  Placing,  // its encoder has ended, and it is being placed beside the run
  Done,     // its outcome says what became of it
};

// What became of an item once it is done: one of these, and nothing else.
struct Outcome {
  enum Kind {
    Converted,    // its converted file is in place
    AlreadyThere, // converted by an earlier drop: its converted file was in place, whole
    Joined,       // another name of a file that another item converts: its drops are that item's
    Failed,       // `failure` says why not
  } kind = Failed;
  std::optional<RunFailure> failure; // for Failed
  bool converted() const { return kind == Converted || kind == AlreadyThere; }
};

// One file of the run, and what became of it.
struct Item {
  std::string path;
  std::string key;             // the path folded to lower case
  std::vector<Holder> holders; // the entries of every drop that hold this file
  ItemState state() const { return state_; }
  // Looked at once its turn comes: then its space is set aside while it
  // waits or is under way.
  bool planned = false;
  SpaceLedger::Need need;
  Outcome outcome;    // once it is Done
  Mp3Quality quality; // of its drop
  ResultPlace place;  // of its drop: where its converted file goes, and whether its original stays
  ProgramWindow window = ProgramWindow::None;
  // What undoing the conversion's leftovers did; declared before the
  // conversion, which writes to it as it is destroyed.
  std::string notes;
  std::unique_ptr<OneConversion> conversion; // made when its turn comes

private:
  // Changed by its DropItems alone, with its place among the items in that
  // state.
  friend class DropItems;
  ItemState state_ = ItemState::New;
  std::list<std::size_t>::iterator inState_;
};

class DropItems {
public:
  // Told of every change of an item's state, with the state it left: each
  // item comes to Done once.
  using Watcher = std::function<void(const Item &, ItemState from)>;
  void Watch(Watcher watcher) { watchers_.push_back(std::move(watcher)); }

  // Takes in the entries of a drop: a file that is waiting or under way for
  // another drop already (or that another drop converted, so that it is no
  // longer there) is held by that same item; the others become items of
  // their own, those refused done at once. Two new files whose converted
  // files would take each other's places are both left, as is a new one
  // whose converted file would take the place of one under way, or whose
  // place the converted file of one under way would take; of two files of
  // one converted name, the later is left. Returns the items made that are
  // to be converted, in the drop's order, and the entries that joined an
  // item that is done already.
  struct Taken {
    std::vector<std::size_t> toConvert;
    std::vector<std::pair<std::size_t, Holder>> joinedDone;
  };
  Taken Take(const DropPlan &plan, std::size_t drop, ProgramWindow window);

  // The item's turn has come, and its file is looked at: false when it is
  // not to be converted after all, being another name of a file another
  // item converts (its drops are that item's now).
  bool TakeTurn(std::size_t index);

  void Move(std::size_t index, ItemState to);
  // The items now Waiting, Starting, Running or Placing, in the order they
  // came to it: those waiting in the drops' order. The one place the run
  // learns which files are where, kept by Move.
  const std::list<std::size_t> &In(ItemState state) const;
  // Ends the item: its conversion, if it has one, is undone, and the
  // failure keeps what that did.
  void Fail(std::size_t index, RunFailure failure);
  // A failure that no step foresaw (out of memory, a fault of the program's
  // own): the conversion is undone like any other, and the box says so.
  void FailUnforeseen(std::size_t index, const std::string &unforeseen);
  // Its converted file is in place (`Outcome::Converted`), or was there
  // already (`Outcome::AlreadyThere`).
  void Converted(std::size_t index, Outcome::Kind how = Outcome::Converted);

  Item &operator[](std::size_t index) { return items_[index]; }
  const Item &operator[](std::size_t index) const { return items_[index]; }
  std::size_t size() const { return items_.size(); }
  const std::deque<Item> &all() const { return items_; }

private:
  static bool Listed(ItemState state);
  std::list<std::size_t> &ListOf(ItemState state);
  std::optional<std::size_t> SameFileAs(const std::string &key, const std::string &path) const;
  void TakeConvertedFilesForTheirOriginals(const std::vector<std::size_t> &fresh);
  void LeaveThoseThatReplaceEachOther(const std::vector<std::size_t> &fresh);
  void LeaveThoseOfTheSameConvertedName(const std::vector<std::size_t> &fresh);
  // Ends the item with its outcome, which its watchers then see.
  void Done(std::size_t index, Outcome outcome);
  void Forget(std::size_t index);

  // A deque, so that the items stay where they are: each conversion keeps
  // a pointer to its item's notes.
  std::deque<Item> items_;
  std::vector<Watcher> watchers_;
  // By state: the items in each state that In() gives; New and Done have none.
  std::array<std::list<std::size_t>, static_cast<std::size_t>(ItemState::Done) + 1> inState_;
  // The items not yet done, by their folded path; the item last looked at
  // of each file, by its identity (one that is done no longer stands for
  // it); those converted by their folded path: their file has gone to the
  // Recycle Bin. Each finds what the others cannot: a file dropped again by
  // its name is joined as it is taken, since by its turn the first may be
  // done (a converted file is gone, and has no identity); another name of a
  // file is known only by a look at it, when its turn comes; and the paths
  // of the files waiting tell which would replace each other.
  std::unordered_map<std::string, std::size_t> underWayByPath_;
  // The items not yet done, by their converted file's folded path: two files
  // of one converted name are never both converted.
  std::unordered_map<std::string, std::size_t> underWayByTarget_;
  std::map<FileIdentity, std::size_t> lookedAtByIdentity_;
  std::unordered_map<std::string, std::size_t> convertedByPath_;
};
