#pragma once

#include "run/DropPlan.h"

#include <cstddef>
#include <optional>
#include <string>

// What the messages between starts of the program say, each in the fields
// of Messages: a later start's drop, as its plan, and the running one's
// replies to it.

// A plan as one message to another start of the program, and back. Any text
// of any length travels, in UTF-16.
std::string EncodePlan(const DropPlan &plan);
std::optional<DropPlan> DecodePlan(const std::string &message);

// What the running one tells the start that handed a drop over: each entry
// of its drop that is done, converted or not; that the user declined to
// convert the drop at all; that it did not take the drop, which it could not
// read (the start then converts it itself).
std::string EntryDoneMessage(std::size_t entry, bool converted);
std::string DeclinedMessage();
std::string NotTakenMessage();

// One of those replies, read; any other message is Other.
struct Reply {
  enum class Kind { Other, EntryDone, Declined, NotTaken } kind = Kind::Other;
  std::size_t entry = 0;  // for EntryDone
  bool converted = false; // for EntryDone
};
Reply ReadReply(const std::string &message);
