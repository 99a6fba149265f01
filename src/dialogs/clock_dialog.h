#pragma once

#include <QDialog>

#include "link/unit_protocol.h"
#include "main/app_context.h"

class QShowEvent;

namespace Ui {
class TForm4;
}

namespace orvel {

// Window "Uhr stellen": shows the PC's time, lets the user adjust hours and minutes and sets the unit's
// clock with one clock frame. No reply is read; the seconds are not sent.
class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(AppContext& app, QWidget* parent = nullptr);
  ~TForm4() override;

  Ui::TForm4* ui;

  void FormCreate(QObject* Sender);
  void Form4Show(QObject* Sender);
  void upMinutenClick(QObject* Sender);
  void bbClkSendClick(QObject* Sender);

  // The dialog builds its frame here, not in the shared CommandFrame.
  Frame ClockBuffer{};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SendClock();

  AppContext& app_;
};

}  // namespace orvel
