#include "dialogs/service_dialog.h"

#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <limits>

#include "link/unit_data_area.h"
#include "main/main_window.h"
#include "platform/text_format.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_service_dialog.h"

namespace orvel {

namespace {

// Pauses of the service write.
constexpr int kSettleMs = 350;
constexpr int kClosingPauseMs = 300;

// Shown when an edit holds no number that fits its field; %s names the field.
constexpr const char* kNumberRefusedText = N_("ACHTUNG:\n%s: Bitte eine ganze Zahl von 0 bis %lu eingeben!");

// Digits only, without sign or blanks; leading zeros are harmless.
std::optional<std::uint32_t> ParseDecimal(const QString& text, std::uint32_t maximum) {
  if (text.isEmpty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c.unicode() - '0');
    if (value > maximum) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

TForm8::TForm8(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm8), app_(app) {
  app_.Form8 = this;
  FormCreate(this);
}

TForm8::~TForm8() {
  if (app_.Form8 == this) app_.Form8 = nullptr;
  delete ui;
}

void TForm8::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  connect(ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(ui->bbOK); });
  connect(ui->bbAbbruch, &QPushButton::clicked, this, [this] { bbAbbruchClick(ui->bbAbbruch); });
}

void TForm8::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  FormShow(this);
}

void TForm8::FormShow(QObject* /*Sender*/) {
  const QRegularExpression digits(QStringLiteral("[0-9]*"));
  for (QLineEdit* edit : {ui->edServiceKm, ui->edServiceTage}) {
    if (!edit->validator()) edit->setValidator(new QRegularExpressionValidator(digits, edit));
  }
  const ServiceRecord record = UnitDataArea(app_.link.ReceiveBuffer).Service();
  ServiceKm = record.LastServiceOdo;
  ServiceDays = record.DaysSinceService;
  ui->edServiceKm->setText(QString::number(ServiceKm));
  ui->edServiceTage->setText(QString::number(ServiceDays));
  ui->rgService->setItemIndex(record.LastServiceKind != 0 ? 1 : 0);
}

std::optional<std::uint32_t> TForm8::EnteredNumber(QLineEdit* edit, const QString& field,
                                                   std::uint32_t maximum) {
  const std::optional<std::uint32_t> value = ParseDecimal(edit->text(), maximum);
  if (!value) {
    app_.ui.MessageBox(
        FormatText(_(kNumberRefusedText), field.toStdString().c_str(), static_cast<unsigned long>(maximum)),
        _("Info"), MB_OK | MB_ICONEXCLAMATION);
    edit->setFocus();
    edit->selectAll();
  }
  return value;
}

void TForm8::bbOKClick(QObject* /*Sender*/) {
  // The distance is the unit's full unsigned 32-bit counter, the days its 16-bit one: anything else is
  // refused before a byte is stored or sent, rather than cut down to a different value.
  const std::optional<std::uint32_t> km =
      EnteredNumber(ui->edServiceKm, ui->GroupBox1->title(), std::numeric_limits<std::uint32_t>::max());
  if (!km) return;
  const std::optional<std::uint32_t> days =
      EnteredNumber(ui->edServiceTage, ui->GroupBox2->title(), std::numeric_limits<std::uint16_t>::max());
  if (!days) return;
  ServiceKm = *km;
  ServiceDays = static_cast<std::uint16_t>(*days);
  StoreServiceRecord(app_.link.ReceiveBuffer,
                     {ServiceKm, ServiceDays, static_cast<std::uint8_t>(ui->rgService->itemIndex() != 0)});

  setEnabled(false);
  ui->bbOK->setEnabled(false);
  SendServiceRecord();
  ui->bbOK->setEnabled(true);
  setEnabled(true);
  close();
}

void TForm8::SendServiceRecord() {
  if (!app_.Form1) return;
  const CloseGuard::Exchange exchange(app_.closeGuard);
  UnitExchanges link = app_.Form1->Exchanges();
  // Without a link the dialog closes silently; the values stay in ReceiveBuffer.
  if (!link.OpenForExchange()) return;
  link.BeginExchange(kSettleMs);
  // A missing acknowledge costs a beep but not the remaining bytes.
  std::uint8_t ack = 0;
  for (const std::uint16_t address : UnitDataArea::kServiceWriteOrder) {
    if (!link.WriteAcknowledged(address, app_.link.ReceiveBuffer[address], &ack)) link.host().Beep();
  }
  link.SendCommandFrame(SimpleCommand(CmdWritesDone));
  link.EndExchange(kClosingPauseMs);
  link.host().DisableRemoteKeys();
}

void TForm8::bbAbbruchClick(QObject* /*Sender*/) {
  close();
}

}  // namespace orvel
