#pragma once

// The files a test drops to be ended part way, named after the test (a
// prefix and the start of its name) so that no encoder or decoder of another
// test is taken for one of its own, and what such a run leaves in C:\.
#include "EndToEnd.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class MarkedFiles {
public:
  explicit MarkedFiles(const std::string &prefix)
      : marker_(prefix +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name())
                    .substr(0, 6) +
                "_") {}

  const std::string &marker() const { return marker_; }
  // MARKER1.EXTENSION, MARKER2.EXTENSION, ...: `count` of them.
  std::vector<std::string> Names(int count, const std::string &extension) const {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
      names.push_back(marker_ + std::to_string(i) + extension);
    return names;
  }

  // What of this test's runs is in `driveC` itself, by name, sorted.
  std::vector<std::string> LeftIn(const fs::path &driveC) const {
    std::vector<std::string> left;
    for (const fs::directory_entry &entry : fs::directory_iterator(driveC))
      if (entry.path().filename().string().rfind(marker_, 0) == 0)
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    return left;
  }

  // Whether every encoder and decoder of this test is gone within `seconds`.
  bool ProgramsGoneWithin(int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
      if (EncoderProcesses(marker_).empty() && DecoderProcesses(marker_).empty())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

private:
  std::string marker_;
};
