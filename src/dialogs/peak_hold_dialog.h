#pragma once

#include <QDialog>

#include "main/app_context.h"

namespace Ui {
class TForm9;
}

namespace orvel {

// Window "Balkenoptionen (Peak Hold)". Created once at start; its behaviour arrives with its own work.
class TForm9 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm9(AppContext& app, QWidget* parent = nullptr);
  ~TForm9() override;

  Ui::TForm9* ui;

 private:
  AppContext& app_;
};

}  // namespace orvel
