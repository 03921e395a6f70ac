#pragma once

#include "run/Drop.h"

#include <string>

// The summary of a run that did not convert everything, to be read at a
// glance: first how many were converted, then the files not converted
// grouped by their reason, a line a reason with its count, then every file
// not converted with its step, reason and what was kept.
struct SummaryView {
  std::string counts;  // "DropConvert converted 12 of 30 files, 5 of which were there already."
  std::string details; // the reasons and every file, to be read in a list that scrolls
};
SummaryView SummaryOf(const DropOutcome &outcome);

// The part of a reason that files with the same trouble share, as a whole
// sentence for the summary's heading lines: its first sentence, or what comes
// before its colon with a stop ("There is not enough free space on D:\ for
// the converted file."), the encoder's and the decoder's own words whole but
// for the paths in them.
std::string ReasonGroup(const std::string &reason);
