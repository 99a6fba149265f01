#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm10;
}

namespace orvel {

// Window "Datenlogger". Created once at start; its behaviour arrives with its own work.
class TForm10 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm10(AppContext& app, QWidget* parent = nullptr);
  ~TForm10() override;

  Ui::TForm10* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
