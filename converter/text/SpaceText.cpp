#include "text/SpaceText.h"

#include <cstdio>

namespace {
std::string Scaled(unsigned long long bytes, bool up) {
  const struct {
    unsigned long long unit;
    const char *name;
  } units[] = {{1000000000ULL, "GB"}, {1000000ULL, "MB"}, {1000ULL, "KB"}};
  for (const auto &unit : units) {
    if (bytes < unit.unit && unit.unit != 1000ULL)
      continue;
    char text[32];
    // Whole units from 10 on; tenths below.
    const unsigned long long tenths = (bytes * 10 + (up ? unit.unit - 1 : 0)) / unit.unit;
    if (tenths >= 100)
      std::snprintf(text, sizeof text, "%llu %s", (tenths + (up ? 9 : 0)) / 10, unit.name);
    else
      std::snprintf(text, sizeof text, "%llu.%llu %s", tenths / 10, tenths % 10, unit.name);
    return text;
  }
  return "0 KB";
}
} // namespace

std::string AboutBytes(unsigned long long bytes) {
  return "about " + Scaled(bytes, true);
}

std::string BytesDown(unsigned long long bytes) {
  return Scaled(bytes, false);
}

std::string NoRoomText(const std::string &volume, const std::string &forWhat,
                       unsigned long long needs, unsigned long long free) {
  return "There is not enough free space on " + volume + " for " + forWhat + ": it needs " +
         AboutBytes(needs) + ", and " + (free == 0 ? "none is" : BytesDown(free) + " are") +
         " free.";
}
