#include "dialogs/trip_statistics_window.h"

#include "ui_trip_statistics_window.h"

namespace orvel {

TForm3::TForm3(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm3), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form3 = this;
}

TForm3::~TForm3() {
  if (app_.Form3 == this) app_.Form3 = nullptr;
  delete ui;
}

}  // namespace orvel
