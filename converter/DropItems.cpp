/*
 * Keeps one list of items for several drops, so that a file dropped again while under way, or
 * after its conversion, joins the item it already has. Take enters a drop's entries, joins or
 * creates items and hands back the new ones left to plan. Converted, Fail and FailUnforeseen all
 * end an item through Done, and Move tells the watchers. One index finds files under way by
 * identity, another finds converted ones by path.
 */
#include "DropItems.h"

#include "AsciiCase.h"
#include "BoxesAndExitCodes.h"

namespace {
const char kLeftAsItWas[] = "It was left as it was.";

std::pair<unsigned long, unsigned long long> KeyOf(const FileIdentity &identity) {
  return {identity.volume, identity.index};
}
} // namespace

DropItems::Taken DropItems::Take(const DropPlan &plan, std::size_t drop,
                                 const MakeConversion &make) {
  Taken taken;
  std::vector<std::size_t> fresh;
  for (std::size_t e = 0; e < plan.entries.size(); ++e) {
    const PlannedEntry &entry = plan.entries[e];
    const Holder holder{drop, e};
    Item candidate;
    candidate.path = entry.path;
    if (!entry.note) {
      candidate.facts = LookAtPath(entry.path);
      if (const std::optional<std::size_t> same = SameFileAs(candidate)) {
        Item &item = items_[*same];
        item.holders.push_back(holder);
        // Done does nothing for a finished item, so no watcher would hear of this holder; the
        // caller is told instead.
        if (item.state == ItemState::Done)
          taken.joinedDone.emplace_back(*same, holder);
        continue;
      }
    }
    const std::size_t index = items_.size();
    Item &item = items_.emplace_back(std::move(candidate));
    item.holders.push_back(holder);
    if (entry.note) {
      item.failure = *entry.note;
      Done(index);
      continue;
    }
    item.work = make(item);
    // Entered at once, so that a later entry of this drop leading to the same file joins this
    // item.
    if (item.facts.exists)
      underWayByIdentity_[KeyOf(item.facts.identity)] = index;
    fresh.push_back(index);
  }
  LeaveThoseThatReplaceEachOther(fresh);
  for (std::size_t index : fresh)
    if (items_[index].state == ItemState::New)
      taken.toPlan.push_back(index);
  return taken;
}

// An existing file matches by identity, whatever its name; finished items have left that index, so
// a failed file dropped again becomes a new item. A missing one matches by path: once song.wav is
// converted and gone, SONG.WAV joins its item.
std::optional<std::size_t> DropItems::SameFileAs(const Item &item) const {
  if (item.facts.exists) {
    const auto found = underWayByIdentity_.find(KeyOf(item.facts.identity));
    if (found != underWayByIdentity_.end())
      return found->second;
    return std::nullopt;
  }
  if (!item.facts.result.ok)
    return std::nullopt;
  const auto found = convertedByPath_.find(AsciiLower(item.path));
  if (found != convertedByPath_.end())
    return found->second;
  return std::nullopt;
}

// A new file whose converted file would take the place of another file of
// the run not yet started: converting either would replace the other's
// original.
void DropItems::LeaveThoseThatReplaceEachOther(const std::vector<std::size_t> &fresh) {
  // All pairs are gathered before any item fails, because Fail destroys the item's work. If A's
  // target is B and B's is C, failing A and B at once would leave no work to ask when the loop
  // reaches B.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i : fresh) {
    if (items_[i].work->targetFile().empty())
      continue;
    const PathFacts target = LookAtPath(items_[i].work->targetFile());
    if (!target.exists)
      continue;
    const auto other = underWayByIdentity_.find(KeyOf(target.identity));
    if (other == underWayByIdentity_.end() || other->second == i)
      continue;
    const ItemState state = items_[other->second].state;
    if (state == ItemState::New || state == ItemState::Waiting)
      pairs.emplace_back(i, other->second);
  }
  // Both of each pair are left: the one whose target is the other's
  // original here, and the other when it comes to it, or at once.
  std::vector<std::pair<std::size_t, std::string>> left;
  for (const auto &[i, j] : pairs) {
    left.emplace_back(i, items_[j].path);
    left.emplace_back(j, items_[i].path);
  }
  for (const auto &[index, other] : left) {
    if (items_[index].state == ItemState::Done)
      continue;
    Fail(index, RunFailure("convert the file", items_[index].path,
                           "Its converted file would take the place of " + other +
                               ", which was dropped too.",
                           "It was left as it was, and so was " + other + "."));
  }
}

// The state is set and a finished item has left the identity index before the watchers run, so
// they see it settled.
void DropItems::Move(std::size_t index, ItemState to) {
  Item &item = items_[index];
  const ItemState from = item.state;
  item.state = to;
  if (to == ItemState::Done && item.facts.exists)
    underWayByIdentity_.erase(KeyOf(item.facts.identity));
  for (const Watcher &watcher : watchers_)
    watcher(index, item, from);
}

void DropItems::Done(std::size_t index) {
  if (items_[index].state != ItemState::Done)
    Move(index, ItemState::Done);
}

void DropItems::Fail(std::size_t index, RunFailure failure) {
  Item &item = items_[index];
  if (item.state == ItemState::Done)
    return;
  // Destroyed before the notes are read, so that anything added to them during its destruction
  // still reaches the failure's text.
  item.work.reset();
  failure.kept += item.notes;
  item.notes.clear();
  item.failure = std::move(failure);
  Done(index);
}

void DropItems::FailUnforeseen(std::size_t index, const std::string &unforeseen) {
  Item &item = items_[index];
  // Released before the look at the original, so that the message tells what is there afterwards.
  item.work.reset();
  const PathFacts original = LookAtPath(item.path);
  Fail(index,
       RunFailure("convert the file", item.path, unforeseen,
                  original.exists ? OriginalKept(item.path)
                                  : "Your original file is no longer at " + item.path + "."));
}

void DropItems::Converted(std::size_t index) {
  Item &item = items_[index];
  item.converted = true;
  item.work.reset();
  convertedByPath_[AsciiLower(item.path)] = index;
  Done(index);
}
