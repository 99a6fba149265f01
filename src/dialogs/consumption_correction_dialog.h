#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm11;
}

namespace orvel {

// Window "Sonderfall Verbrauchskorrektur". Created once at start; its behaviour arrives with its own work.
class TForm11 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm11(AppContext& app, QWidget* parent = nullptr);
  ~TForm11() override;

  Ui::TForm11* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
