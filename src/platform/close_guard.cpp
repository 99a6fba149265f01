#include "platform/close_guard.h"

#include <QEvent>

namespace orvel {

bool CloseGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close && ExchangeRunning()) {
    // An ignored close event is a refused close: the window stays, and an application quit (the session
    // ending) that asked it is called off.
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace orvel
