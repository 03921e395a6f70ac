#pragma once

#include "System.h"

#include <cstddef>
#include <string>
#include <vector>

// What the progress window shows of a drop: `finished` of `total` files are
// done, and the files being converted (by name, without their folder) have
// together got `runningShare` of the way, one file counting as 1. The bar
// says 100 % only once the last file is in place.
ProgressView ProgressViewOf(std::size_t finished, std::size_t total, double runningShare,
                            const std::vector<std::string> &converting);

// Whether a drop that has run `elapsedMs` and got `doneShare` of the way (0
// to 1) is worth the progress window: not before a second, and not for a
// drop that looks to be over within about two and a half seconds; from then
// on whatever the estimate.
inline constexpr unsigned long long kProgressDelayMs = 1000;
inline constexpr unsigned long long kProgressWorthMs = 2500;
bool ProgressWorthShowing(unsigned long long elapsedMs, double doneShare);
