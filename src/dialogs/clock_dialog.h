#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm4;
}

namespace orvel {

// Window "Uhr stellen". Created once at start; its behaviour arrives with its own work.
class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(AppContext& app, QWidget* parent = nullptr);
  ~TForm4() override;

  Ui::TForm4* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
