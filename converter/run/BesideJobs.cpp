#include "run/BesideJobs.h"

#include "System.h"

namespace {
// How long one wait for jobs beside lasts before it looks again.
constexpr unsigned kBesideWaitMs = 500;
} // namespace

BesideJobs::~BesideJobs() {
  if (!jobs_.empty())
    WaitUntilBesideIsDone();
}

void BesideJobs::Give(std::size_t item, BesideWork work, OneConversion &conversion,
                      std::function<void(OneConversion &)> step) {
  auto owned = std::make_unique<Job>();
  Job *job = owned.get();
  job->item = item;
  jobs_.push_back(std::move(owned));
  try {
    DoBeside(
        [job, &conversion, step = std::move(step)] {
          try {
            step(conversion);
          } catch (const RunFailure &failure) {
            job->failure = failure;
          } catch (const std::exception &unforeseen) {
            job->unforeseen = unforeseen.what();
          } catch (...) {
            job->unforeseen = "An unknown error occurred.";
          }
          job->done.store(true, std::memory_order_release);
        },
        work);
  } catch (...) {
    jobs_.pop_back(); // never given
    throw;
  }
}

std::vector<BesideJobs::Finished> BesideJobs::TakeDone() {
  std::vector<Finished> finished;
  for (auto at = jobs_.begin(); at != jobs_.end();) {
    Job &job = **at;
    if (!job.done.load(std::memory_order_acquire)) {
      ++at;
      continue;
    }
    finished.push_back({job.item, std::move(job.failure), std::move(job.unforeseen)});
    at = jobs_.erase(at);
  }
  return finished;
}

std::vector<BesideJobs::Finished> BesideJobs::TakeAll() {
  std::vector<Finished> finished;
  while (!jobs_.empty()) {
    if (!WaitForBeside(kBesideWaitMs))
      continue;
    for (Finished &done : TakeDone())
      finished.push_back(std::move(done));
  }
  return finished;
}
