#include "dialogs/tank_sensor_dialog.h"

#include "ui_tank_sensor_dialog.h"

namespace orvel {

TForm5::TForm5(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm5), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form5 = this;
}

TForm5::~TForm5() {
  if (app_.Form5 == this) app_.Form5 = nullptr;
  delete ui;
}

}  // namespace orvel
