#pragma once

#include <QScreen>
#include <QWidget>

namespace orvel {

// Puts a window in the middle of the screen it is on, as the dialogs that open centred want it.
inline void CenterOnScreen(QWidget* window) {
  if (const QScreen* screen = window->screen()) {
    window->move(screen->availableGeometry().center() - window->rect().center());
  }
}

}  // namespace orvel
