#pragma once

#include <QDialog>

#include "main/app_context.h"
#include "platform/controls/loaded_state.h"
#include "platform/controls/up_down.h"

class QShowEvent;

namespace Ui {
class TForm11;
}

namespace orvel {

// Window "Sonderfall Verbrauchskorrektur": the consumption slope, image byte 44, in hundredths (1..255,
// never 0). 100 is normal; any other value has to be switched on with the check box. Restoring 100 writes the
// image at once, before OK.
class TForm11 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm11(AppContext& app, QWidget* parent = nullptr);
  ~TForm11() override;

  Ui::TForm11* ui;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void udSteigungVerbrauchClick(QObject* Sender, UpDown::Button Button);
  void cbSteigungVerbrauchClick(QObject* Sender);
  void bbOKClick(QObject* Sender);
  void bbAbbruchClick(QObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AppContext& app_;
  LoadedState loaded_;
};

}  // namespace orvel
