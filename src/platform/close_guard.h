#pragma once

#include <QObject>
#include <functional>

class QEvent;

namespace orvel {

// Keeps the windows open while an exchange with the unit runs. Long transfers let window messages run,
// so a close request (the close box, Alt+F4, the desktop session ending) can arrive in the middle of one;
// closing then would close the link or hide the window that runs it and leave the unit with half a
// transfer. Such a request is refused, not held for later: the window stays as it is and the user closes
// it again once the transfer is done, so nothing vanishes later when the user no longer expects it.
// A termination signal is different: it comes once, from a sender that sees no refusal and does not ask
// again, so its close is held until the exchanges have ended (CloseWhenNoExchange).
class CloseGuard final : public QObject {
 public:
  // Marks an exchange for as long as it lives; exchanges may nest. Mark only the talking to the unit,
  // never a window shown modally afterwards, which must stay closable.
  class Exchange {
   public:
    explicit Exchange(CloseGuard& guard) : guard_(guard) { ++guard_.exchanges_; }
    ~Exchange() {
      if (--guard_.exchanges_ == 0) guard_.LastExchangeEnded();
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

   private:
    CloseGuard& guard_;
  };

  bool ExchangeRunning() const { return exchanges_ > 0; }

  // Refuses window's close requests while an exchange runs, whichever window runs it: the link is one
  // for all windows, and closing the main window closes it.
  void Watch(QObject* window) { window->installEventFilter(this); }

  // Runs close at once when no exchange runs. Otherwise close is held, and run from the message loop once
  // the outermost exchange has ended: the handler that ran the exchange finishes its own steps first
  // (pin high, remote keys off, its follow-up window shown). Only the first request counts: another,
  // while that one is held, under way (waiting in a message box a window's close shows, where messages
  // run) or done, changes nothing, so no window's close runs twice.
  void CloseWhenNoExchange(std::function<void()> close);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LastExchangeEnded();
  void RunHeldClose();

  int exchanges_ = 0;
  bool closeRequested_ = false;
  std::function<void()> heldClose_;
};

}  // namespace orvel
