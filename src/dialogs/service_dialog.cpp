#include "dialogs/service_dialog.h"

#include "ui_service_dialog.h"

namespace orvel {

TForm8::TForm8(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm8), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form8 = this;
}

TForm8::~TForm8() {
  if (app_.Form8 == this) app_.Form8 = nullptr;
  delete ui;
}

}  // namespace orvel
