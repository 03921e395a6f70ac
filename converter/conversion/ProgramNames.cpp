#include "conversion/ProgramNames.h"

#include "System.h"
#include "conversion/Conversions.h"
#include "text/PathParts.h"

#include <cstdio>

ProgramName ProgramNameFor(const std::string &path) {
  if (const std::optional<std::string> exact = ExactAnsi(path))
    return {ProgramName::Exact, *exact};
  const ShortPath shortPath = ShortPathOf(path);
  if (shortPath.result.ok)
    if (const std::optional<std::string> exact = ExactAnsi(shortPath.path))
      return {ProgramName::ShortName, *exact};
  return {};
}

ProgramName ProgramInputNameFor(const std::string &path) {
  if (const std::optional<std::string> exact = ExactAnsi(path))
    return {ProgramName::Exact, *exact};
  if (!ExactAnsi(FileNameOf(path)))
    return {};
  const ProgramName name = ProgramNameFor(path);
  return name;
}

std::string StandInFor(unsigned long volume, unsigned long long index, const std::string &kind) {
  char name[64];
  std::snprintf(name, sizeof name, "DropConvert-%08lx-%016llx.", volume, index);
  return kWorkFolder + std::string(name) + kind;
}
