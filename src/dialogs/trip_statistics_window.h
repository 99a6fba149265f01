#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm3;
}

namespace orvel {

// Window "Daten". Created once at start; its behaviour arrives with its own work.
class TForm3 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm3(AppContext& app, QWidget* parent = nullptr);
  ~TForm3() override;

  Ui::TForm3* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
