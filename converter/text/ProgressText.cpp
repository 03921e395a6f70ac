#include "text/ProgressText.h"

#include <algorithm>
#include <cmath>

ProgressView ProgressViewOf(std::size_t finished, std::size_t total, double runningShare,
                            const std::vector<std::string> &converting) {
  ProgressView view;
  const double done = static_cast<double>(finished) + runningShare;
  const int percent =
      total == 0 ? 0 : static_cast<int>(std::floor(100 * done / static_cast<double>(total)));
  view.percent = finished == total ? 100 : std::max(0, std::min(99, percent));
  view.counts = std::to_string(finished) + " of " + std::to_string(total) +
                (total == 1 ? " file done" : " files done");
  for (const std::string &name : converting)
    view.converting += (view.converting.empty() ? "Converting " : ", ") + name;
  return view;
}

bool ProgressWorthShowing(unsigned long long elapsedMs, double doneShare) {
  if (elapsedMs < kProgressDelayMs)
    return false;
  if (elapsedMs >= kProgressWorthMs)
    return true;
  // Not yet measurable: the estimate waits for the work files to grow.
  if (doneShare <= 0)
    return false;
  return static_cast<double>(elapsedMs) / std::min(1.0, doneShare) >=
         static_cast<double>(kProgressWorthMs);
}
