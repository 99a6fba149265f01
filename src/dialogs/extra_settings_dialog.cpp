#include "dialogs/extra_settings_dialog.h"

#include "ui_extra_settings_dialog.h"

namespace orvel {

TForm2::TForm2(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm2), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form2 = this;
}

TForm2::~TForm2() {
  if (app_.Form2 == this) app_.Form2 = nullptr;
  delete ui;
}

}  // namespace orvel
