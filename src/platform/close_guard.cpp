#include "platform/close_guard.h"

#include <QEvent>
#include <QMetaObject>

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

void CloseGuard::CloseWhenNoExchange(std::function<void()> close) {
  if (closeRequested_) return;
  closeRequested_ = true;
  if (!ExchangeRunning()) {
    close();
    return;
  }
  heldClose_ = std::move(close);
}

void CloseGuard::LastExchangeEnded() {
  // Queued, not run here: the handler is still in the middle of its steps.
  if (heldClose_) QMetaObject::invokeMethod(this, &CloseGuard::RunHeldClose, Qt::QueuedConnection);
}

void CloseGuard::RunHeldClose() {
  // Another exchange may have begun before the messages ran; its end queues the close again.
  if (ExchangeRunning() || !heldClose_) return;
  const std::function<void()> close = std::move(heldClose_);
  heldClose_ = nullptr;
  close();
}

}  // namespace orvel
