#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm2;
}

namespace orvel {

// Window "Weitere Einstellungen". Created once at start; its behaviour arrives with its own work.
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(AppContext& app, QWidget* parent = nullptr);
  ~TForm2() override;

  Ui::TForm2* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
