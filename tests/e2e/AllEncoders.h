#pragma once

// Watches the encoders of this test's Wine prefix while it lives.
#include "WineRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// The most encoders of this prefix that ran at once while it lived.
class AllEncoders {
public:
  AllEncoders()
      : thread_([this] {
          while (!stop_) {
            most_ = std::max(most_.load(), EncoderProcesses("").size());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }) {}
  ~AllEncoders() { Stop(); }
  std::size_t Stop() {
    if (!stop_.exchange(true))
      thread_.join();
    return most_;
  }

private:
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> most_{0};
  std::thread thread_;
};
