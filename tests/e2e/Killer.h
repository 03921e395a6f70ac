#pragma once

// A crash, or a kill from outside, at a moment of a test's choosing.
#include "WineRun.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

// Sends SIGKILL, once `encoders` encoders of this test's prefix whose command
// lines name `marker` are running and `afterMs` more have passed, to the first
// of those encoders or to the program itself.
class Killer {
public:
  enum Whom { AnEncoder, TheProgram };
  Killer(Whom whom, std::string marker, std::size_t encoders, int afterMs)
      : whom_(whom), marker_(std::move(marker)), encoders_(encoders), afterMs_(afterMs),
        thread_([this] { Watch(); }) {}
  ~Killer() {
    stop_ = true;
    thread_.join();
  }
  bool killed() const { return killed_; }

private:
  void Watch() {
    while (!stop_) {
      const std::vector<int> running = EncoderProcesses(marker_);
      if (!running.empty() && running.size() >= encoders_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs_));
        const std::vector<int> targets =
            whom_ == AnEncoder ? std::vector<int>{running.front()} : ProgramProcesses();
        for (int process : targets)
          killed_ = kill(process, SIGKILL) == 0 || killed_;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  Whom whom_;
  std::string marker_;
  std::size_t encoders_;
  int afterMs_;
  std::atomic<bool> stop_{false}, killed_{false};
  std::thread thread_;
};
