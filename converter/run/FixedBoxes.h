#pragma once

#include "run/DropPlan.h"

#include <string>

// The texts of the two fixed boxes: "To Begin" (a start with nothing dropped)
// and "Sorry," (a drop with nothing to convert in it). Each keeps the lines it
// has always had, and says under them what a user needs to go on: the kinds
// converted, as the kinds' table names them, and how to hand files over.

std::string BeginText();
// Names what was dropped (a file of another kind, a folder that holds
// nothing to convert, whatever else was refused), at most a few of them and
// each name cut short where it is long, so that the box fits the screen.
std::string SorryText(const DropPlan &plan);

// The most characters of a name the boxes show, and the name as they show it:
// a longer one keeps its beginning and its end (its extension), with "..."
// between them.
inline constexpr std::size_t kLongestNameShown = 60;
std::string NameAsShown(const std::string &name);
