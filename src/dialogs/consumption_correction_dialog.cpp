#include "dialogs/consumption_correction_dialog.h"

#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

#include "dialogs/consumption_slope.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_consumption_correction_dialog.h"

namespace orvel {

namespace {

constexpr int kSlopeByte = 44;
constexpr int kNormalSlope = 100;

// Consumption over distance: the normal slope dotted, a corrected one solid.
QPixmap SlopePicture() {
  QPixmap picture(48, 36);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.drawLine(2, 33, 46, 33);
  painter.drawLine(2, 33, 2, 2);
  painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
  painter.drawLine(2, 33, 46, 12);
  painter.setPen(QPen(Qt::red, 2));
  painter.drawLine(2, 33, 40, 3);
  return picture;
}

}  // namespace

TForm11::TForm11(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm11), app_(app) {
  app_.Form11 = this;
  FormCreate(this);
}

TForm11::~TForm11() {
  if (app_.Form11 == this) app_.Form11 = nullptr;
  delete ui;
}

void TForm11::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ui->Image1->setPixmap(SlopePicture());
  connect(ui->udSteigungVerbrauch, &UpDown::clicked, this,
          [this](UpDown::Button b) { udSteigungVerbrauchClick(ui->udSteigungVerbrauch, b); });
  // toggled: a state set from code runs the handler as a click does.
  connect(ui->cbSteigungVerbrauch, &QCheckBox::toggled, this,
          [this] { cbSteigungVerbrauchClick(ui->cbSteigungVerbrauch); });
  connect(ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(ui->bbOK); });
  connect(ui->bbAbbruch, &QPushButton::clicked, this, [this] { bbAbbruchClick(ui->bbAbbruch); });
}

void TForm11::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  FormShow(this);
}

void TForm11::FormShow(QObject* /*Sender*/) {
  const int slope = app_.ConfigImage[kSlopeByte];
  ui->udSteigungVerbrauch->setPosition(slope);
  udSteigungVerbrauchClick(ui->udSteigungVerbrauch, UpDown::Button::Up);
  // Byte and position agree here, so a handler run by the box asks nothing.
  const bool special = slope != kNormalSlope;
  ui->cbSteigungVerbrauch->setChecked(special);
  ui->bbOK->setEnabled(special);
  ui->udSteigungVerbrauch->setEnabled(special);
  loaded_.Remember(app_.ConfigImage, this);
}

void TForm11::udSteigungVerbrauchClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ui->edSteigungVerbrauch->setText(
      QString::fromStdString(ConsumptionSlopeText(ui->udSteigungVerbrauch->position())));
}

void TForm11::cbSteigungVerbrauchClick(QObject* /*Sender*/) {
  if (ui->cbSteigungVerbrauch->isChecked()) {
    ui->bbOK->setEnabled(true);
    ui->udSteigungVerbrauch->setEnabled(true);
    return;
  }
  ui->bbOK->setEnabled(false);
  ui->udSteigungVerbrauch->setEnabled(false);
  if (app_.ConfigImage[kSlopeByte] == kNormalSlope && ui->udSteigungVerbrauch->position() == kNormalSlope)
    return;
  // OK stays available so that a refused restore can still store the special value.
  ui->bbOK->setEnabled(true);
  const int answer = app_.ui.MessageBox(_("ACHTUNG:\nSoll der Standardwert (1) wiederhergestellt werden?\n"),
                                        _("Info"), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
  if (answer != IDYES) return;
  app_.ConfigImage[kSlopeByte] = kNormalSlope;
  ui->udSteigungVerbrauch->setPosition(kNormalSlope);
  udSteigungVerbrauchClick(ui->udSteigungVerbrauch, UpDown::Button::Up);
}

void TForm11::bbOKClick(QObject* /*Sender*/) {
  // The arrows stop at 1: a slope of 0 would make the next start fall back to the defaults. A 0 from the
  // unit or a file shows as 1 and is stored so.
  app_.ConfigImage[kSlopeByte] = loaded_.StoreNonZero(
      kSlopeByte, static_cast<std::uint8_t>(ui->udSteigungVerbrauch->position()), {ui->udSteigungVerbrauch});
  accept();
}

void TForm11::bbAbbruchClick(QObject* /*Sender*/) {
  reject();
}

}  // namespace orvel
