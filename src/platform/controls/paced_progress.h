#pragma once

#include "platform/throttle.h"

class QProgressBar;

namespace orvel {

// Moves a progress bar without repainting it on the spot: QProgressBar repaints at once whenever a step
// changes a pixel, and transfers move it after every byte. The bar is painted with the window's next
// messages.
void SetProgressQuietly(QProgressBar& bar, int position);

// For a transfer that lets no messages run: moves the bar quietly and paints it at most once per
// kTransferRepaintInterval, so that it still moves.
class PacedProgress {
 public:
  void SetPosition(QProgressBar& bar, int position);

 private:
  Throttle paint_{kTransferRepaintInterval};
};

}  // namespace orvel
