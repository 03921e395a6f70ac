#pragma once

#include "RunFailure.h"

#include <cstddef>
#include <string>
#include <vector>

// A whole drop: each .mp3 and .wav in it converted by one and the same
// conversion of one file, as many side by side as the machine has logical
// processors, with a progress window once it has run for about a second. A
// failure of one file, foreseen or not, ends only that file's conversion.

// Windows refuses a longer command line; Wine hands over only this much of
// one, silently, so a drop that reaches it may have lost the end of its last
// item's name.
inline constexpr std::size_t kLongestWholeCommandLine = 32766;
// One wait takes at most 64 handles: the encoders and the message queue.
inline constexpr unsigned kMostEncodersAtOnce = 63;
// How often the progress window is brought up to date, and after how long it
// is first shown.
inline constexpr unsigned kProgressTickMs = 500;
inline constexpr unsigned long long kProgressDelayMs = 1000;
// How many files the summary names; the rest it counts.
inline constexpr std::size_t kMostFilesNamed = 15;

// The items of the drop in the argument text. An unquoted text with blanks
// that names one existing file as a whole (typed by hand) is that one file.
std::vector<std::string> DroppedItems(const std::string &argumentText);

// Whether any item is of a kind that is converted.
bool AnyConvertible(const std::vector<std::string> &items);

struct DropOutcome {
  std::size_t items = 0; // after items that name one file were taken as one
  std::size_t converted = 0;
  bool cancelled = false;
  struct NotConverted {
    std::string path; // the item as dropped
    RunFailure failure;
  };
  std::vector<NotConverted> notConverted; // in the drop's order
};

// Converts the drop. `lastItemCut`: the command line was long enough that the
// last item's name may be cut short, so that item is left alone.
DropOutcome ConvertDrop(const std::vector<std::string> &items, bool lastItemCut);

// The summary box's text for a drop of several files that did not all convert.
std::string SummaryText(const DropOutcome &outcome);
