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
