#pragma once

// A whole run of the program on the fake, started as a drop starts it, and
// what the user sees of it: the boxes, and what was asked of the system.
#include "FakeSystem.h"
#include "run/Program.h"
#include "text/BoxesAndExitCodes.h"
#include "text/Unicode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class WholeRun : public testing::Test {
protected:
  void SetUp() override { fake::Reset(); }

  // Runs the program with `text` after its name; its exit code.
  static int Start(const std::string &text) {
    fake::Get().commandLine = u"DropConvert.exe " + *Utf16FromUtf8(text);
    return RunProgram();
  }

  static std::vector<std::string> CallsStartingWith(const std::string &kind) {
    std::vector<std::string> found;
    for (const std::string &call : fake::Get().calls)
      if (call.rfind(kind, 0) == 0)
        found.push_back(call);
    return found;
  }

  // The one box shown, which must be the error box.
  static std::string ErrorBoxText() {
    const auto &boxes = fake::Get().boxes;
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty())
      return "";
    EXPECT_EQ(boxes.back().icon, BoxIcon::Error);
    return boxes.back().text;
  }

  // The first look at `path` once an encoder has ended fails, and no other.
  static void FirstLookAfterEncodingFails(const std::string &path) {
    auto ended = std::make_shared<bool>(false);
    fake::Get().whenEnded = [ended] { *ended = true; };
    FirstLookFails(path, [ended] { return *ended; });
  }

  // The first look at `path` once `from` is true fails, and no other.
  template <typename From> static void FirstLookFails(const std::string &path, From from) {
    fake::Get().lookFails = [key = fake::Resolve(path), from,
                             failed = false](const std::string &looked) mutable {
      if (failed || fake::Resolve(looked) != key || !from())
        return false;
      return failed = true;
    };
  }
};
