#pragma once

#include "run/DropPlan.h"

#include <string>

// The question asked before a drop that AsksFirst(): how many files its
// folders hold, what becomes of them, and what their converted files will
// take (`spaceNeeded`: "about 1.2 GB on Z:\"; nothing is said of it when
// empty).
std::string QuestionText(const DropPlan &plan, const std::string &spaceNeeded);
