#include "dialogs/tank_sensor_dialog.h"

#include <QPushButton>
#include <QShowEvent>

#include "main/main_window.h"
#include "platform/controls/busy_button.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_tank_sensor_dialog.h"

namespace orvel {

namespace {

// Pauses of the dialog's exchanges.
constexpr int kSettleMs = 350;
constexpr int kReadClosingPauseMs = 300;
constexpr int kWriteClosingPauseMs = 200;

// The reference value lives at unit address 0; address 1 comes along with the read.
constexpr std::uint16_t kTankAddress = 0;

}  // namespace

TForm5::TForm5(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm5), app_(app) {
  app_.Form5 = this;
  FormCreate(this);
}

TForm5::~TForm5() {
  if (app_.Form5 == this) app_.Form5 = nullptr;
  delete ui;
}

void TForm5::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ui->udTankMax->setAssociate(ui->edTankMax);
  connect(ui->bbReadTank, &QPushButton::clicked, this, [this] { bbReadTankClick(ui->bbReadTank); });
  connect(ui->bbWriteTank, &QPushButton::clicked, this, [this] { bbWriteTankClick(ui->bbWriteTank); });
  connect(ui->bbAbbruch, &QPushButton::clicked, this, [this] { bbAbbruchClick(ui->bbAbbruch); });
}

// No show handling beyond the placement: the controls keep what the last read left in them.
void TForm5::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) CenterOnScreen(this);
}

int TForm5::ReadTankBlock(std::uint16_t first, std::uint16_t last) {
  if (!app_.Form1) return 0;
  const CloseGuard::Exchange exchange(app_.closeGuard);
  UnitExchanges link = app_.Form1->Exchanges();
  LinkHost& host = link.host();
  const int dataBytes = last - first + 1;
  const int wanted = dataBytes + 1;
  // The data and its sum must fit the buffer; a request for more is never sent, so that no reply is left
  // on the line for the next exchange.
  if (dataBytes <= 0 || wanted > static_cast<int>(TankBuffer.size()) || !link.OpenForExchange()) {
    host.Beep();
    return 0;
  }
  link.BeginExchange(kSettleMs);

  TankFrame = ReadFrame(first, static_cast<std::uint8_t>(dataBytes));
  Transport& transport = link.transport();
  transport.LinkWrite(app_.link.LinkHandle, TankFrame.data(), static_cast<int>(TankFrame.size()));
  const int received = transport.LinkRead(app_.link.LinkHandle, TankBuffer.data(), wanted);
  // A short reply fails like a missing one: the places it did not reach hold an earlier read, which
  // must not make up the sum.
  const int result = received == wanted && ByteSum(TankBuffer.data(), dataBytes) ==
                                               TankBuffer[static_cast<std::size_t>(dataBytes)]
                         ? 1
                         : 0;
  if (result == 0) host.Beep();

  link.EndExchange(kReadClosingPauseMs);
  host.DisableRemoteKeys();
  return result;
}

void TForm5::bbReadTankClick(QObject* /*Sender*/) {
  BusyButton busy(this, ui->bbReadTank, _("Lese..."));
  const bool read = ReadTankBlock(kTankAddress, kTankAddress + 1) == 1;
  if (!read) app_.ui.Beep();
  ui->edTankMax->setEnabled(read);
  // The arrows belong to the edit: they work only while it does.
  ui->udTankMax->setEnabled(read);
  ui->bbWriteTank->setEnabled(read);
  if (read) {
    const int value = TankBuffer[0];
    // The arrows step from the value read (held within their range); the edit shows it as it is.
    ui->udTankMax->setPosition(value);
    ui->edTankMax->setText(QString::number(value));
  }
}

void TForm5::bbWriteTankClick(QObject* /*Sender*/) {
  BusyButton busy(this, ui->bbWriteTank, _("Schreibe..."));
  WriteTankValue(static_cast<std::uint8_t>(ui->edTankMax->text().toInt()));
}

void TForm5::WriteTankValue(std::uint8_t value) {
  if (!app_.Form1) return;
  const CloseGuard::Exchange exchange(app_.closeGuard);
  UnitExchanges link = app_.Form1->Exchanges();
  // Without a link the write is dropped silently.
  if (!link.OpenForExchange()) return;
  link.BeginExchange(kSettleMs);
  TankFrame = WriteFrame(kTankAddress, value);
  Transport& transport = link.transport();
  transport.LinkWrite(app_.link.LinkHandle, TankFrame.data(), static_cast<int>(TankFrame.size()));
  // Any byte acknowledges.
  if (transport.LinkRead(app_.link.LinkHandle, TankBuffer.data(), 1) != 1) link.host().Beep();
  link.EndExchange(kWriteClosingPauseMs);
  link.host().DisableRemoteKeys();
}

void TForm5::bbAbbruchClick(QObject* /*Sender*/) {
  close();
}

}  // namespace orvel
