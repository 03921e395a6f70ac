#pragma once

// A Windows program's version record (its VS_VERSIONINFO resource), as
// wrestool of icoutils extracts it, read field by field: what Explorer's
// Properties show on their Details page.

#include <map>
#include <string>

struct VersionRecord {
  bool read = false; // the program has a record, and it is whole
  std::string bytes; // the record as it is in the program
  std::string table; // the string table's language and code page, "040904B0"
  std::map<std::string, std::string> strings; // its values by key, in UTF-8

  // The value of `key`, or "(no KEY)" where the record has none.
  std::string Value(const std::string &key) const {
    const auto found = strings.find(key);
    return found == strings.end() ? "(no " + key + ")" : found->second;
  }
};

VersionRecord ReadVersionRecord(const std::string &program);
