#pragma once

#include "run/DropPlan.h"

#include <string>

// The question before a drop of many files found in folders: what their
// converted files will take, and whether the user wants them converted.

// How much the converted files of a drop that AsksFirst() will take on each
// volume: "about 1.2 GB on Z:\ and 300 MB on D:\".
std::string SpaceNeededBy(const DropPlan &plan);
// The question before a drop that AsksFirst(): whether the user said Yes.
bool UserAgreesTo(const DropPlan &plan);
