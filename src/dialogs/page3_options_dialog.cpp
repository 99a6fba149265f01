#include "dialogs/page3_options_dialog.h"

#include "ui_page3_options_dialog.h"

namespace orvel {

TForm6::TForm6(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm6), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form6 = this;
}

TForm6::~TForm6() {
  if (app_.Form6 == this) app_.Form6 = nullptr;
  delete ui;
}

}  // namespace orvel
