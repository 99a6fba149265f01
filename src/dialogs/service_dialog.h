#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm8;
}

namespace orvel {

// Window "Service". Created once at start; its behaviour arrives with its own work.
class TForm8 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm8(AppContext& app, QWidget* parent = nullptr);
  ~TForm8() override;

  Ui::TForm8* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
