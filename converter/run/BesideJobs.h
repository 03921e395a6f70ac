#pragma once

#include "conversion/OneConversion.h"
#include "conversion/RunFailure.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The steps of files' conversions that run on threads beside the run's own:
// an encoder's start, and the placing of a file whose encoder has ended.
// Until a job is done, the job alone touches its conversion.
class BesideJobs {
public:
  struct Finished {
    std::size_t item = 0;
    std::optional<RunFailure> failure;     // a step failed
    std::optional<std::string> unforeseen; // what no step foresaw
    bool failed() const { return failure || unforeseen; }
  };

  BesideJobs() = default;
  BesideJobs(const BesideJobs &) = delete;
  BesideJobs &operator=(const BesideJobs &) = delete;
  // A file's steps beside are never cut short: the conversions they touch
  // are destroyed only once they are over.
  ~BesideJobs();

  // Hands `step` of the item's conversion to a thread beside this one, made
  // ready for `work` (a placing's, for the shell).
  void Give(std::size_t item, BesideWork work, OneConversion &conversion,
            std::function<void(OneConversion &)> step);
  // The jobs that are done, in the order they were given.
  std::vector<Finished> TakeDone();
  // Waits until every job is done, and takes them.
  std::vector<Finished> TakeAll();

  bool empty() const { return jobs_.empty(); }

private:
  struct Job {
    std::size_t item = 0;
    std::optional<RunFailure> failure;
    std::optional<std::string> unforeseen;
    std::atomic<bool> done{false}; // the job's last act
  };
  std::vector<std::unique_ptr<Job>> jobs_;
};
