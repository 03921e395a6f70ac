#pragma once

#include "conversion/ProgramPlace.h"
#include "conversion/RunFailure.h"
#include "run/DropPlan.h"

#include <cstddef>
#include <string>
#include <vector>

// A run of the program: its own drop, and the drops that later starts hand
// over while it goes, each file converted by one and the same conversion of
// one file, as many side by side as the system lets encoders run. A file
// whose encoder has ended is placed (checked, copied into place, its
// original moved to the Recycle Bin) beside the encoders, so that the next
// encoder starts at once. A progress window shows a drop that is not over in
// a moment. A failure of one file, foreseen or not, ends only that file's
// conversion.

// Files whose encoders have ended and that are not placed yet. A few threads
// place them; where that is slower than the encoders (many small files),
// another start would only add a file that waits, holding its original, its
// work file and its memory. Past this many the run places before it starts.
inline constexpr std::size_t kMostFilesAwaitingPlacing = 16;

struct DropOutcome {
  // Over every drop the run took: its files, each once however many drops
  // held it, and those converted.
  std::size_t items = 0;
  std::size_t converted = 0;
  std::size_t alreadyThere = 0; // of those converted: their converted files were there already
  bool cancelled = false;
  struct NotConverted {
    std::string path; // the entry
    RunFailure failure;
  };
  std::vector<NotConverted> notConverted; // in the order they were dropped
  bool ownConverted = false;              // every entry of this start's own drop converted
  bool tookOthers = false;                // later starts handed drops over
};

// Converts this start's drop with `encoder`, taking the drops of later
// starts as well when `takesOthers`, until every one has been seen to.
// A FLAC or an M4A is decoded first by its decoder of `decoders`, or fails
// with why there is none.
DropOutcome ConvertDrop(const DropPlan &own, bool takesOthers, const ProgramPlace &encoder,
                        const Decoders &decoders);
