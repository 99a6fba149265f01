#include "platform/controls/paced_progress.h"

#include <QProgressBar>

namespace orvel {

void SetProgressQuietly(QProgressBar& bar, int position) {
  // With updates off, setValue's own repaint does nothing; turning them on again asks for an ordinary one.
  bar.setUpdatesEnabled(false);
  bar.setValue(position);
  bar.setUpdatesEnabled(true);
}

void PacedProgress::SetPosition(QProgressBar& bar, int position) {
  SetProgressQuietly(bar, position);
  if (paint_.Due()) bar.repaint();
}

}  // namespace orvel
