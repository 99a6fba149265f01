#include "dialogs/peak_hold_dialog.h"

#include "ui_peak_hold_dialog.h"

namespace orvel {

TForm9::TForm9(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm9), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form9 = this;
}

TForm9::~TForm9() {
  if (app_.Form9 == this) app_.Form9 = nullptr;
  delete ui;
}

}  // namespace orvel
