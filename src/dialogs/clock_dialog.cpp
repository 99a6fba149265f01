#include "dialogs/clock_dialog.h"

#include <QPushButton>
#include <QShowEvent>

#include "main/main_window.h"
#include "platform/controls/busy_button.h"
#include "platform/text_format.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_clock_dialog.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

// Pauses of the clock exchange.
constexpr int kSettleMs = 350;
constexpr int kClosingPauseMs = 200;

// The main window's 12/24-hour list: item 0 is the 12-hour display.
constexpr int k12HourDisplay = 0;

}  // namespace

TForm4::TForm4(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm4), app_(app) {
  app_.Form4 = this;
  FormCreate(this);
}

TForm4::~TForm4() {
  if (app_.Form4 == this) app_.Form4 = nullptr;
  delete ui;
}

void TForm4::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  ui->udStunden->setAssociate(ui->edStunden);
  connect(ui->upMinuten, &UpDown::clicked, this, [this] { upMinutenClick(ui->upMinuten); });
  connect(ui->bbClkSend, &QPushButton::clicked, this, [this] { bbClkSendClick(ui->bbClkSend); });
}

void TForm4::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  Form4Show(this);
}

void TForm4::Form4Show(QObject* /*Sender*/) {
  const bool twelveHours = app_.Form1 && app_.Form1->ui->cb12h24h->itemIndex() == k12HourDisplay;
  ui->udStunden->setMaximum(twelveHours ? 11 : 23);
  const TimeOfDay now = app_.clock.LocalTime();
  ui->upMinuten->setPosition(now.minute);
  upMinutenClick(ui->upMinuten);
  // The arrows step from the hour shown (held within their range); the field shows the PC's hour as it
  // is, also an afternoon hour in the 12-hour display.
  ui->udStunden->setPosition(now.hour);
  ui->edStunden->setText(QString::number(now.hour));
}

void TForm4::upMinutenClick(QObject* /*Sender*/) {
  ui->edMinuten->setText(QString::fromStdString(FormatText("%02d", ui->upMinuten->position())));
}

void TForm4::bbClkSendClick(QObject* /*Sender*/) {
  {
    BusyButton busy(this, ui->bbClkSend, _("Übertrage..."));
    SendClock();
  }
  // Also without a link: the user sees the beep and the dialog goes.
  close();
}

void TForm4::SendClock() {
  if (!app_.Form1) return;
  const CloseGuard::Exchange exchange(app_.closeGuard);
  UnitExchanges link = app_.Form1->Exchanges();
  if (!link.OpenForExchange()) {
    link.host().Beep();
    return;
  }
  link.BeginExchange(kSettleMs);
  ClockBuffer = ClockFrame(static_cast<std::uint8_t>(ui->edStunden->text().toInt()),
                           static_cast<std::uint8_t>(ui->edMinuten->text().toInt()));
  link.transport().LinkWrite(app_.link.LinkHandle, ClockBuffer.data(), static_cast<int>(ClockBuffer.size()));
  link.EndExchange(kClosingPauseMs);
  link.host().DisableRemoteKeys();
}

}  // namespace orvel
