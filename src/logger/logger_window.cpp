#include "logger/logger_window.h"

#include "ui_logger_window.h"

namespace orvel {

TForm10::TForm10(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm10), app_(app) {
  ui->setupUi(this);
  setFixedSize(size());
  app_.Form10 = this;
}

TForm10::~TForm10() {
  if (app_.Form10 == this) app_.Form10 = nullptr;
  delete ui;
}

}  // namespace orvel
