#pragma once

#include "RunPlan.h"

#include <string>

// Converts the one file at `sourcePath` with the encoder and puts the result
// in its place, deleting the original only once the result is complete and in
// place and the original has not changed meanwhile. Throws RunFailure when a
// step fails; the failure's `kept` says what became of every file.
void ConvertOneFile(const std::string &sourcePath, const Conversion &conversion);
