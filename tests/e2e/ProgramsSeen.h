#pragma once

// How many encoders (lame.exe) and FLAC decoders (flac.exe) of this test's
// Wine prefix ran at once, sampled while a test's runs live.
#include "WineRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class ProgramsSeen {
public:
  // Those whose command lines name `marker`; "" for all of them.
  explicit ProgramsSeen(std::string marker)
      : marker_(std::move(marker)), thread_([this] {
          while (!stop_) {
            decoders_ = std::max(decoders_.load(), DecoderProcesses(marker_).size());
            encoders_ = std::max(encoders_.load(), EncoderProcesses(marker_).size());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }) {}
  ProgramsSeen(const ProgramsSeen &) = delete;
  ProgramsSeen &operator=(const ProgramsSeen &) = delete;
  ~ProgramsSeen() { Stop(); }
  void Stop() {
    if (!stop_.exchange(true))
      thread_.join();
  }
  // The most at once, so far.
  std::size_t decoders() const { return decoders_; }
  std::size_t encoders() const { return encoders_; }

private:
  std::string marker_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> decoders_{0}, encoders_{0};
  std::thread thread_;
};
