#include "conversion/FileFacts.h"

bool Unchanged(const PathFacts &before, const PathFacts &after) {
  return before.exists() && after.exists() && after.identity == before.identity &&
         after.bytes == before.bytes && after.lastWrite == before.lastWrite;
}
