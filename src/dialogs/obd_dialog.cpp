#include "dialogs/obd_dialog.h"

#include "ui_obd_dialog.h"

namespace orvel {

TForm7::TForm7(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm7), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form7 = this;
}

TForm7::~TForm7() {
  if (app_.Form7 == this) app_.Form7 = nullptr;
  delete ui;
}

}  // namespace orvel
