#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm7;
}

namespace orvel {

// Window "OBD Diagnostic". Created once at start; its behaviour arrives with its own work.
class TForm7 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm7(AppContext& app, QWidget* parent = nullptr);
  ~TForm7() override;

  Ui::TForm7* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
