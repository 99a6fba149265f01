#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

// The key buttons act on the raw mouse events, of any mouse button: the unit holds the key down from
// the press to the release. A button's own pressed/released signals follow the pointer in and out of the
// button and take the left button only, so the unit would see a held key let go.
class KeyButtonFilter final : public QObject {
 public:
  KeyButtonFilter(QObject* parent, std::function<void()> down, std::function<void()> up)
      : QObject(parent), down_(std::move(down)), up_(std::move(up)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A transfer that lets messages run keeps the window disabled: no key may cut into its frames.
    if (!static_cast<QWidget*>(watched)->isEnabled()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:  // the second press of a double click
        down_();
        break;
      case QEvent::MouseButtonRelease:
        up_();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> down_;
  std::function<void()> up_;
};

}  // namespace

void TForm1::ConnectRemoteKeyHandlers() {
  // toggled, not clicked: the mode must follow every change of the box, also those made by code.
  connect(ui->cbEnable, &QCheckBox::toggled, this, [this] { cbEnableClick(ui->cbEnable); });
  ui->bbTastL->installEventFilter(new KeyButtonFilter(
      ui->bbTastL, [this] { bbTastLMouseDown(ui->bbTastL); }, [this] { bbTastLMouseUp(ui->bbTastL); }));
  ui->bbTastR->installEventFilter(new KeyButtonFilter(
      ui->bbTastR, [this] { bbTastRMouseDown(ui->bbTastR); }, [this] { bbTastRMouseUp(ui->bbTastR); }));
  connect(ui->bbMenue, &QPushButton::clicked, this, [this] { bbMenueClick(ui->bbMenue); });
}

void TForm1::ShowRemoteKeyButtons(bool visible) {
  ui->bbTastL->setVisible(visible);
  ui->bbTastR->setVisible(visible);
  ui->bbMenue->setVisible(visible);
}

void TForm1::cbEnableClick(QObject* /*Sender*/) {
  UnitExchanges link = Exchanges();
  // Without a link the pin call fails and the failure path below switches the mode off.
  link.OpenForExchange();
  Transport& transport = app_.transport;
  const bool on = ui->cbEnable->isChecked();
  const int result = transport.SetLinkPin(app_.link.LinkHandle, kExchangePinMask, on ? 0 : kExchangePinMask);
  ShowRemoteKeyButtons(on);
  if (result != LinkOk) {
    MemoLine("Fehler, USB Dongle");
    // Clearing a ticked box runs this handler again for the cleared state.
    ui->cbEnable->setChecked(false);
    transport.SetLinkPin(app_.link.LinkHandle, kExchangePinMask, kExchangePinMask);
    ShowRemoteKeyButtons(false);
  }
}

void TForm1::SendKeyCommand(std::uint8_t command, const char* logText) {
  setEnabled(false);
  UnitExchanges link = Exchanges();
  // The mode holds the pin low already: a key is one frame, with no reply and no pause.
  if (link.OpenForExchange()) {
    MemoLine(logText);
    link.SendCommandFrame(SimpleCommand(command));
  }
  setEnabled(true);
}

void TForm1::bbTastLMouseDown(QObject* /*Sender*/) {
  SendKeyCommand(CmdKeyLeftPress, "Taste Links betätigt");
}
void TForm1::bbTastLMouseUp(QObject* /*Sender*/) {
  SendKeyCommand(CmdKeyLeftRelease, "Taste Links losgelassen");
}
void TForm1::bbTastRMouseDown(QObject* /*Sender*/) {
  SendKeyCommand(CmdKeyRightPress, "Taste Rechts betätigt");
}
void TForm1::bbTastRMouseUp(QObject* /*Sender*/) {
  SendKeyCommand(CmdKeyRightRelease, "Taste Rechts losgelassen");
}
void TForm1::bbMenueClick(QObject* /*Sender*/) {
  SendKeyCommand(CmdMenuKey, "Starte BC Setup");
}

}  // namespace orvel
