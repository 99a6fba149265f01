#pragma once

#include <chrono>

namespace orvel {

// How often a window repaints during a transfer: twenty times a second moves its bar and log smoothly,
// while a repaint after every byte would take longer than the byte takes on the line.
inline constexpr std::chrono::milliseconds kTransferRepaintInterval{50};

// Lets something happen at most once per interval; the first time is always due.
class Throttle {
 public:
  explicit Throttle(std::chrono::milliseconds interval) : interval_(interval) {}

  bool Due() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < interval_) return false;
    last_ = now;
    return true;
  }

 private:
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace orvel
