#include "dialogs/consumption_correction_dialog.h"

#include "ui_consumption_correction_dialog.h"

namespace orvel {

TForm11::TForm11(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm11), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form11 = this;
}

TForm11::~TForm11() {
  if (app_.Form11 == this) app_.Form11 = nullptr;
  delete ui;
}

}  // namespace orvel
