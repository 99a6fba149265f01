#include "dialogs/logo_window.h"

#include "ui_logo_window.h"

namespace orvel {

TFormMain::TFormMain(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TFormMain), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.FormMain = this;
}

TFormMain::~TFormMain() {
  if (app_.FormMain == this) app_.FormMain = nullptr;
  delete ui;
}

}  // namespace orvel
