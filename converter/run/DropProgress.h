#pragma once

#include "run/DropItems.h"

#include <cstddef>
#include <optional>

// The progress of a run, as the progress window shows it. It follows the
// items' changes of state: a file counts once it is Waiting to be converted,
// is done once it is Done, whichever way, and is under way while its encoder
// runs or it is being placed.

// How often the progress window is brought up to date.
inline constexpr unsigned kProgressTickMs = 500;

class DropProgress {
public:
  explicit DropProgress(const DropItems &items);
  void Changed(const Item &item, ItemState from);

  // At most once a tick, and only for a drop that is worth it.
  void Update();
  // The window stays until the program ends: it shows how the drop ended,
  // if it was shown.
  void ShowHowItEnded() noexcept;

private:
  void Show(unsigned long long now);

  const DropItems &items_;
  std::size_t total_ = 0, finished_ = 0;
  unsigned long long startedAt_ = 0;
  bool shown_ = false;
  std::optional<unsigned long long> lookedAtMs_; // when the progress was last looked at
};
