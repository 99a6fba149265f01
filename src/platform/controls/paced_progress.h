#pragma once

#include <chrono>

class QProgressBar;

namespace orvel {

// Moves a progress bar without repainting it on the spot each time: QProgressBar repaints at once
// whenever a step changes a pixel, and transfers move it after every byte. The bar is painted with the
// window's next messages, and here at most once per kProgressPaintIntervalMs so that it also moves in
// loops that let no messages run.
class PacedProgress {
 public:
  void SetPosition(QProgressBar& bar, int position);

 private:
  std::chrono::steady_clock::time_point lastPaint_{};
};

inline constexpr int kProgressPaintIntervalMs = 50;

}  // namespace orvel
