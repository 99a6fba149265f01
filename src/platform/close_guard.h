#pragma once

#include <QObject>

class QEvent;

namespace orvel {

// Keeps the windows open while an exchange with the unit runs. Long transfers let window messages run,
// so a close request (the close box, Alt+F4, the desktop session ending) can arrive in the middle of one;
// closing then would close the link or hide the window that runs it and leave the unit with half a
// transfer. Such a request is refused, not held for later: the window stays as it is and the user closes
// it again once the transfer is done, so nothing vanishes later when the user no longer expects it.
class CloseGuard final : public QObject {
 public:
  // Marks an exchange for as long as it lives; exchanges may nest. Mark only the talking to the unit,
  // never a window shown modally afterwards, which must stay closable.
  class Exchange {
   public:
    explicit Exchange(CloseGuard& guard) : guard_(guard) { ++guard_.exchanges_; }
    ~Exchange() { --guard_.exchanges_; }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

   private:
    CloseGuard& guard_;
  };

  bool ExchangeRunning() const { return exchanges_ > 0; }

  // Refuses window's close requests while an exchange runs, whichever window runs it: the link is one
  // for all windows, and closing the main window closes it.
  void Watch(QObject* window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int exchanges_ = 0;
};

}  // namespace orvel
