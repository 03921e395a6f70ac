#include "run/DropItems.h"

#include "conversion/Conversions.h"
#include "text/AsciiCase.h"
#include "text/FailureTexts.h"
#include "text/PathParts.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Where the item's converted file goes, folded; empty where it has none.
std::string TargetKeyOf(const Item &item) {
  const std::string &path = item.path;
  const std::optional<Conversion> conversion = ConversionFor(KindOf(path));
  if (!conversion)
    return "";
  const std::optional<std::string> baseName = BaseNameOf(path);
  if (!baseName)
    return ""; // no name to take: its start says so
  return AsciiLower(item.place.folder.empty()
                        ? TargetFileFor(*conversion, path, *baseName)
                        : item.place.folder + *baseName + conversion->outputExtension);
}
} // namespace

DropItems::Taken DropItems::Take(const DropPlan &plan, std::size_t drop, ProgramWindow window) {
  Taken taken;
  std::vector<std::size_t> fresh;
  for (std::size_t e = 0; e < plan.entries.size(); ++e) {
    const PlannedEntry &entry = plan.entries[e];
    const Holder holder{drop, e};
    const std::string key = AsciiLower(entry.path);
    if (!entry.refusal) {
      if (const std::optional<std::size_t> same = SameFileAs(key, entry.path)) {
        Item &item = items_[*same];
        item.holders.push_back(holder);
        if (item.state() == ItemState::Done)
          taken.joinedDone.emplace_back(*same, holder);
        continue;
      }
    }
    const std::size_t index = items_.size();
    Item &item = items_.emplace_back();
    item.path = entry.path;
    item.key = key;
    item.quality = plan.quality;
    item.place = {plan.keep, entry.resultFolder};
    item.window = window;
    item.holders.push_back(holder);
    if (entry.refusal) {
      Done(index, {Outcome::Failed, *entry.refusal});
      continue;
    }
    underWayByPath_[key] = index;
    fresh.push_back(index);
  }
  TakeConvertedFilesForTheirOriginals(fresh);
  LeaveThoseThatReplaceEachOther(fresh);
  LeaveThoseOfTheSameConvertedName(fresh);
  for (std::size_t index : fresh)
    if (items_[index].state() == ItemState::New)
      taken.toConvert.push_back(index);
  return taken;
}

std::optional<std::size_t> DropItems::SameFileAs(const std::string &key,
                                                 const std::string &path) const {
  const auto underWay = underWayByPath_.find(key);
  if (underWay != underWayByPath_.end())
    return underWay->second;
  // Converted by this run, and so gone: unless a new file has its name now.
  const auto converted = convertedByPath_.find(key);
  if (converted != convertedByPath_.end()) {
    const PathFacts now = LookAtPath(path);
    if (now.result.ok && !now.exists())
      return converted->second;
  }
  return std::nullopt;
}

// With the originals kept beside them, a folder dropped again holds each
// original's converted file too (song.flac and song.mp3): that file is the
// original's result, not a file of its own to convert, and its entry is
// seen to by the original's conversion (which leaves a whole result as it
// is, and asks before it replaces any other). Of two files that are each
// other's converted names (song.wav and song.mp3), the one written later
// is the converted file; where that cannot be told, both are left, below.
void DropItems::TakeConvertedFilesForTheirOriginals(const std::vector<std::size_t> &fresh) {
  for (std::size_t i : fresh) {
    Item &original = items_[i];
    if (!original.place.keepOriginal || !original.place.folder.empty() ||
        original.state() == ItemState::Done)
      continue;
    const auto result = underWayByPath_.find(TargetKeyOf(original));
    if (result == underWayByPath_.end() || result->second == i ||
        std::find(fresh.begin(), fresh.end(), result->second) == fresh.end())
      continue;
    Item &converted = items_[result->second];
    if (converted.state() == ItemState::Done)
      continue;
    if (TargetKeyOf(converted) == original.key) {
      const PathFacts mine = LookAtPath(original.path), theirs = LookAtPath(converted.path);
      if (!mine.result.ok || !theirs.result.ok || mine.kind != PathKind::File ||
          theirs.kind != PathKind::File || theirs.lastWrite <= mine.lastWrite)
        continue; // the later one, if either, takes the earlier one's place in its turn
    }
    original.holders.insert(original.holders.end(), converted.holders.begin(),
                            converted.holders.end());
    converted.holders.clear();
    Done(result->second, {Outcome::Joined, std::nullopt});
  }
}

// A new file whose converted file would take the place of another file of
// the run not yet done, or whose place another's converted file would take:
// converting the one would replace the other's original. Known by their
// paths, as the folder holds them side by side. Both are left while the
// other has not started; once it has, it goes on, and only the new one is
// left: converted after it, the new one would take the other's place
// wherever the other could not be placed, or be replaced by it before its
// turn. An MP3 and a WAV of one name would each take the other's place; a
// FLAC or an AIFF takes the place of an MP3 of its name, not the other way
// round.
void DropItems::LeaveThoseThatReplaceEachOther(const std::vector<std::size_t> &fresh) {
  struct Left {
    std::size_t index;
    std::string reason, kept;
  };
  std::vector<Left> left;
  const auto started = [this](std::size_t index) {
    const ItemState state = items_[index].state();
    return state != ItemState::New && state != ItemState::Waiting;
  };
  // `taker`'s converted file would take the place of `taken`'s original.
  const auto takesThePlaceOf = [](const std::string &taken, const char *which) {
    return "Its converted file would take the place of " + taken + which;
  };
  const auto placeTakenBy = [](const std::string &taker, const char *which) {
    return "The converted file of " + taker + which + " would take its place.";
  };
  for (std::size_t i : fresh) {
    if (items_[i].state() == ItemState::Done)
      continue; // taken for another's converted file
    const std::string &path = items_[i].path;
    const auto other = underWayByPath_.find(TargetKeyOf(items_[i]));
    if (other != underWayByPath_.end() && other->second != i) {
      const std::string &otherPath = items_[other->second].path;
      const bool eachOthers = TargetKeyOf(items_[other->second]) == items_[i].key;
      if (started(other->second)) {
        left.push_back(
            {i,
             takesThePlaceOf(otherPath, eachOthers ? ", which was dropped before it and is being "
                                                     "converted to this file's name."
                                                   : ", which was dropped before it and is being "
                                                     "converted."),
             kLeftAsItWas});
      } else {
        left.push_back({i, takesThePlaceOf(otherPath, ", which was dropped too."),
                        LeftAsItWasAndSoWas(otherPath)});
        left.push_back({other->second,
                        eachOthers ? takesThePlaceOf(path, ", which was dropped too.")
                                   : placeTakenBy(path, ", which was dropped too,"),
                        LeftAsItWasAndSoWas(path)});
      }
      continue;
    }
    // A file of an earlier drop whose converted file would take this one's
    // place, and whose place this one's would not take.
    const auto taker = underWayByTarget_.find(items_[i].key);
    if (taker == underWayByTarget_.end() || taker->second == i)
      continue;
    const std::string &takerPath = items_[taker->second].path;
    if (started(taker->second)) {
      left.push_back(
          {i, placeTakenBy(takerPath, ", which was dropped before it and is being converted,"),
           kLeftAsItWas});
    } else {
      left.push_back(
          {i, placeTakenBy(takerPath, ", which was dropped too,"), LeftAsItWasAndSoWas(takerPath)});
      left.push_back({taker->second, takesThePlaceOf(path, ", which was dropped too."),
                      LeftAsItWasAndSoWas(path)});
    }
  }
  for (const Left &one : left) {
    if (items_[one.index].state() == ItemState::Done)
      continue;
    Fail(one.index, RunFailure("convert the file", items_[one.index].path, one.reason, one.kept));
  }
}

// Two files whose converted files would have one name (song.flac and
// song.wav, both song.mp3): the second would be asked to replace the first's
// converted file, whose original is gone by then. The first, in the drops'
// order, is converted; the later one is left.
void DropItems::LeaveThoseOfTheSameConvertedName(const std::vector<std::size_t> &fresh) {
  for (std::size_t i : fresh) {
    if (items_[i].state() == ItemState::Done)
      continue;
    const std::string target = TargetKeyOf(items_[i]);
    if (target.empty())
      continue;
    const auto [first, added] = underWayByTarget_.emplace(target, i);
    if (added || first->second == i)
      continue;
    Fail(i, RunFailure("convert the file", items_[i].path,
                       "Its converted file would have the name of the one made of " +
                           items_[first->second].path + ", which was dropped before it.",
                       kLeftAsItWas));
  }
}

bool DropItems::TakeTurn(std::size_t index) {
  Item &item = items_[index];
  const PathFacts facts = LookAtPath(item.path);
  if (facts.exists()) {
    const auto [same, added] = lookedAtByIdentity_.emplace(facts.identity, index);
    if (!added && same->second != index && items_[same->second].state() != ItemState::Done) {
      // Another name of a file under way: that item converts it for both.
      Item &other = items_[same->second];
      other.holders.insert(other.holders.end(), item.holders.begin(), item.holders.end());
      item.holders.clear();
      item.conversion.reset();
      Done(index, {Outcome::Joined, std::nullopt});
      return false;
    }
    same->second = index;
  }
  return true;
}

void DropItems::Forget(std::size_t index) {
  const auto byPath = underWayByPath_.find(items_[index].key);
  if (byPath != underWayByPath_.end() && byPath->second == index)
    underWayByPath_.erase(byPath);
  const auto byTarget = underWayByTarget_.find(TargetKeyOf(items_[index]));
  if (byTarget != underWayByTarget_.end() && byTarget->second == index)
    underWayByTarget_.erase(byTarget);
}

bool DropItems::Listed(ItemState state) {
  return state != ItemState::New && state != ItemState::Done;
}

std::list<std::size_t> &DropItems::ListOf(ItemState state) {
  return inState_[static_cast<std::size_t>(state)];
}

const std::list<std::size_t> &DropItems::In(ItemState state) const {
  if (!Listed(state))
    throw std::logic_error("the items that are new or done are not listed");
  return inState_[static_cast<std::size_t>(state)];
}

void DropItems::Move(std::size_t index, ItemState to) {
  Item &item = items_[index];
  const ItemState from = item.state_;
  // Its new place first: should that fail, the item is where it was.
  std::list<std::size_t>::iterator at;
  if (Listed(to))
    at = ListOf(to).insert(ListOf(to).end(), index);
  if (Listed(from))
    ListOf(from).erase(item.inState_);
  item.state_ = to;
  item.inState_ = at;
  if (to == ItemState::Done)
    Forget(index);
  for (const Watcher &watcher : watchers_)
    watcher(item, from);
}

void DropItems::Done(std::size_t index, Outcome outcome) {
  Item &item = items_[index];
  if (item.state() == ItemState::Done)
    return;
  item.outcome = std::move(outcome);
  Move(index, ItemState::Done);
}

void DropItems::Fail(std::size_t index, RunFailure failure) {
  Item &item = items_[index];
  if (item.state() == ItemState::Done)
    return;
  item.conversion.reset();
  failure.kept += item.notes;
  item.notes.clear();
  Done(index, {Outcome::Failed, std::move(failure)});
}

void DropItems::FailUnforeseen(std::size_t index, const std::string &unforeseen) {
  Item &item = items_[index];
  item.conversion.reset();
  const PathFacts original = LookAtPath(item.path);
  Fail(index,
       RunFailure("convert the file", item.path, unforeseen,
                  original.exists() ? OriginalKept(item.path) : OriginalNoLongerAt(item.path)));
}

void DropItems::Converted(std::size_t index, Outcome::Kind how) {
  Item &item = items_[index];
  item.conversion.reset();
  convertedByPath_[item.key] = index;
  Done(index, {how, std::nullopt});
}
