#include "run/DropProgress.h"

#include "text/PathParts.h"
#include "text/ProgressText.h"
#include "System.h"

DropProgress::DropProgress(const DropItems &items) : items_(items), startedAt_(MillisecondsNow()) {}

void DropProgress::Changed(std::size_t index, const Item &item, ItemState from) {
  if (item.state == ItemState::Waiting)
    ++total_;
  if (item.state == ItemState::Done && from != ItemState::New) {
    if (item.joined)
      --total_; // another item converts its file
    else
      ++finished_;
  }
  if (item.state == ItemState::Running || item.state == ItemState::Placing)
    underWay_.insert(index);
  else
    underWay_.erase(index);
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
  double running = 0;
  std::vector<std::string> names;
  for (std::size_t index : underWay_) {
    const Item &item = items_[index];
    running += item.state == ItemState::Placing || !item.work ? 1 : item.work->Share();
    names.push_back(FileNameOf(item.path));
  }
  if (!shown_ &&
      !ProgressWorthShowing(now - startedAt_, (static_cast<double>(finished_) + running) /
                                                  static_cast<double>(total_)))
    return;
  shown_ = true;
  ShowProgress(ProgressViewOf(finished_, total_, running, names));
}
