#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TFormMain;
}

namespace orvel {

// Window "Bitvane V1.0". Created once at start; its behaviour arrives with its own work.
class TFormMain : public QDialog {
  Q_OBJECT

 public:
  explicit TFormMain(AppContext& app, QWidget* parent = nullptr);
  ~TFormMain() override;

  Ui::TFormMain* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
