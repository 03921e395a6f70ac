#pragma once

#include "System.h"

// Whether the file at a path is still the one looked at before: there both
// times, the same file, with the same size and last-write time.
bool Unchanged(const PathFacts &before, const PathFacts &after);
