#include "run/DropProgress.h"

#include "System.h"
#include "text/PathParts.h"
#include "text/ProgressText.h"

#include <algorithm>

DropProgress::DropProgress(const DropItems &items) : items_(items), startedAt_(MillisecondsNow()) {}

void DropProgress::Changed(const Item &item, ItemState from) {
  if (item.state() == ItemState::Waiting)
    ++total_;
  if (item.state() == ItemState::Done && from != ItemState::New) {
    if (item.outcome.kind == Outcome::Joined)
      --total_; // another item converts its file
    else
      ++finished_;
  }
}

void DropProgress::Update() {
  const unsigned long long now = MillisecondsNow();
  if (total_ == 0 || (lookedAtMs_ && now - *lookedAtMs_ < kProgressTickMs))
    return;
  lookedAtMs_ = now;
  Show(now);
}

void DropProgress::ShowHowItEnded() noexcept {
  try {
    if (shown_)
      Show(MillisecondsNow());
  } catch (const std::exception &) {
  }
}

void DropProgress::Show(unsigned long long now) {
  // In the drops' order, whichever started first.
  const std::list<std::size_t> &encoding = items_.In(ItemState::Running);
  const std::list<std::size_t> &placing = items_.In(ItemState::Placing);
  std::vector<std::size_t> underWay(encoding.begin(), encoding.end());
  underWay.insert(underWay.end(), placing.begin(), placing.end());
  std::sort(underWay.begin(), underWay.end());
  double running = 0;
  std::vector<std::string> names;
  for (std::size_t index : underWay) {
    const Item &item = items_[index];
    running +=
        item.state() == ItemState::Placing || !item.conversion ? 1 : item.conversion->Share();
    names.push_back(FileNameOf(item.path));
  }
  if (!shown_ &&
      !ProgressWorthShowing(now - startedAt_, (static_cast<double>(finished_) + running) /
                                                  static_cast<double>(total_)))
    return;
  shown_ = true;
  ShowProgress(ProgressViewOf(finished_, total_, running, names));
}
