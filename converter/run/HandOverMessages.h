#pragma once

#include "run/DropPlan.h"

#include <optional>
#include <string>

// What the messages between starts of the program say, each in the fields
// of Messages: a later start's drop, as its plan, and the running one's
// replies to it.

// A plan as one message to another start of the program, and back. Any text
// of any length travels, in UTF-16.
std::u16string EncodePlan(const DropPlan &plan);
std::optional<DropPlan> DecodePlan(const std::u16string &message);
