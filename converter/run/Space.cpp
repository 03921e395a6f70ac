#include "run/Space.h"

#include "System.h"
#include "conversion/Conversions.h"
#include "text/AsciiCase.h"
#include "text/PathParts.h"

#include <cstdio>

std::size_t SpaceLedger::WorkFileSystem() {
  return FileSystemOf(kWorkFolder);
}

std::size_t SpaceLedger::FileSystemOf(const std::string &folder) {
  const auto known = byFolder_.find(AsciiLower(folder));
  if (known != byFolder_.end())
    return known->second;
  // A folder that is not there yet (the results folder, or its mirror of a
  // dropped folder) is on the volume of the nearest folder above it.
  Space space = SpaceAt(folder);
  for (std::string above = folder; !space.result.ok;) {
    while (!above.empty() && above.back() == '\\')
      above.pop_back();
    above = GetFolder(above);
    if (above.empty())
      break;
    space = SpaceAt(above);
  }
  std::size_t system = systems_.size();
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    const bool sameVolume = AsciiLower(systems_[i].volume) == AsciiLower(space.volume);
    const bool sameNumbers =
        space.total != 0 && systems_[i].total == space.total && systems_[i].free == space.free;
    if (space.result.ok && (sameVolume || sameNumbers))
      system = i;
  }
  if (system == systems_.size()) {
    FileSystem added;
    added.volume = space.result.ok ? space.volume : folder;
    // Where the space cannot be learnt, nothing is held back on a guess.
    added.total = space.result.ok ? space.total : 0;
    added.free = space.result.ok ? space.free : ~0ULL;
    systems_.push_back(added);
  }
  byFolder_[AsciiLower(folder)] = system;
  return system;
}

unsigned long long SpaceLedger::FreeNow(std::size_t system) {
  FileSystem &known = systems_[system];
  if (known.total != 0) {
    const Space space = SpaceAt(known.volume);
    if (space.result.ok)
      known.free = space.free;
  }
  return known.free;
}

namespace {
unsigned long long Room(unsigned long long free) {
  return free > kReserveBytes ? free - kReserveBytes : 0;
}
} // namespace

std::optional<std::string> SpaceLedger::Plan(const Need &need) {
  const std::size_t work = WorkFileSystem();
  FileSystem &target = systems_[need.target];
  // On the work folder's own file system the work file is there too, while
  // it is copied: converted in place, it is the converted file itself.
  const unsigned long long needs =
      need.inPlace ? need.bytes : need.bytes * (need.target == work ? 2 : 1);
  const unsigned long long room = Room(target.free);
  if (target.planned + needs > room) {
    const unsigned long long left = room > target.planned ? room - target.planned : 0;
    std::string reason = NoRoomText(target.volume, kForTheConvertedFile, needs, left);
    if (target.planned > 0)
      reason += " The files dropped before it need " + AboutBytes(target.planned) + " there.";
    return reason;
  }
  target.planned += need.bytes;
  return std::nullopt;
}

void SpaceLedger::LookAgain() {
  for (std::size_t system = 0; system < systems_.size(); ++system)
    FreeNow(system);
}

void SpaceLedger::Done(const Need &need) {
  FileSystem &target = systems_[need.target];
  target.planned -= std::min(target.planned, need.bytes);
}

SpaceLedger::Start SpaceLedger::CanStart(const Need &need, const std::vector<Running> &running) {
  const std::size_t work = WorkFileSystem();
  // What the running ones will still write, on each file system: the rest of
  // their work files, and their converted files not yet copied.
  // And what the ones being placed will give back: their work files.
  std::map<std::size_t, unsigned long long> coming, going;
  for (const Running &other : running) {
    const unsigned long long inWork = other.need.bytes + other.need.decoded;
    coming[work] += inWork > other.written ? inWork - other.written : 0;
    if (!other.need.inPlace)
      coming[other.need.target] += other.need.bytes;
    if (other.placing && !other.need.inPlace)
      going[work] += other.written;
  }
  std::map<std::size_t, unsigned long long> needs;
  needs[work] += need.bytes + need.decoded;
  if (!need.inPlace)
    needs[need.target] += need.bytes;
  for (const auto &[system, bytes] : needs) {
    const unsigned long long room = Room(FreeNow(system));
    if (coming[system] + bytes <= room)
      continue;
    if (coming[system] > 0 || going[system] > 0)
      return {Verdict::Later, ""};
    const bool workFile = system == work && (need.inPlace || need.target != work);
    return {Verdict::Never,
            NoRoomText(systems_[system].volume, workFile ? kForTheWorkFile : kForTheConvertedFile,
                       bytes, room)};
  }
  return {};
}

std::string
SpaceLedger::NeedsText(const std::vector<std::pair<std::string, unsigned long long>> &needs) {
  std::string text;
  for (std::size_t i = 0; i < needs.size(); ++i) {
    if (i > 0)
      text += i + 1 == needs.size() ? " and " : ", ";
    text += AboutBytes(needs[i].second) + " on " + needs[i].first;
  }
  return text;
}
