#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm5;
}

namespace orvel {

// Window "Tankgeber". Created once at start; its behaviour arrives with its own work.
class TForm5 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm5(AppContext& app, QWidget* parent = nullptr);
  ~TForm5() override;

  Ui::TForm5* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
