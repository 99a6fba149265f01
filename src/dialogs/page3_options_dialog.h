#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm6;
}

namespace orvel {

// Window "Optionen Datenseite 3". Created once at start; its behaviour arrives with its own work.
class TForm6 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm6(AppContext& app, QWidget* parent = nullptr);
  ~TForm6() override;

  Ui::TForm6* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
