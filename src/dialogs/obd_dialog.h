#pragma once

#include <QDialog>
#include <vector>

#include "dialogs/obd_pids.h"
#include "main/app_context.h"
#include "platform/controls/loaded_state.h"

class QCheckBox;
class QShowEvent;

namespace Ui {
class TForm7;
}

namespace orvel {

// Window "OBD Diagnostic": whether the OBD page is used (byte 34 bit 6), the PIDs it shows (bytes
// 83..94) and the fault memory options (byte 97). PIDs for the other kind of engine than the main
// window's engine type are cleared and greyed at every show.
class TForm7 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm7(AppContext& app, QWidget* parent = nullptr);
  ~TForm7() override;

  Ui::TForm7* ui;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void bbOKClick(QObject* Sender);
  void bbAbbruchClick(QObject* Sender);

  struct PidBox {
    QCheckBox* box;
    ObdPidChoice choice;
  };
  // Every PID check box with its PID, in ascending order.
  const std::vector<PidBox>& PidBoxes() const { return pidBoxes_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AppContext& app_;
  std::vector<PidBox> pidBoxes_;
  LoadedState loaded_;
};

}  // namespace orvel
