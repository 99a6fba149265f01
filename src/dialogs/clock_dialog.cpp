#include "dialogs/clock_dialog.h"

#include "ui_clock_dialog.h"

namespace orvel {

TForm4::TForm4(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm4), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form4 = this;
}

TForm4::~TForm4() {
  if (app_.Form4 == this) app_.Form4 = nullptr;
  delete ui;
}

}  // namespace orvel
