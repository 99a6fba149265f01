#include <QCheckBox>
#include <QPushButton>
#include <optional>

#include "link/bootloader.h"
#include "main/bar_shape_table.h"
#include "main/firmware_file.h"
#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

// Pauses of the update's exchanges.
constexpr int kUpdateSettleMs = 1000;
constexpr int kUpdateClosingPauseMs = 750;
constexpr int kStartSettleMs = 850;
constexpr int kBootloaderStartMs = 1700;
constexpr int kAfterProgrammingMs = 3000;

constexpr int kFirmwareVersionReplyBytes = 5;
// Firmware before this version lacks the tank reference; up to the next one it lacks the bar legends.
constexpr int kFirstVersionWithTankReference = 107;
constexpr int kLastVersionWithoutLegends = 122;

constexpr std::uint16_t kTankSenderMaxAddress = 0;
constexpr std::uint8_t kTankSenderMaxValue = 60;
// Settings byte 44 in the current settings area, and its normal value.
constexpr std::uint16_t kConsumptionSlopeAddress = 172;
constexpr std::uint8_t kConsumptionSlopeNormal = 100;

FileDialogOptions dlgOpenUpdate() {
  FileDialogOptions options;
  options.filter = _("Orvel (*.enc)|*.enc");
  options.defaultExt = "enc";
  options.fileMustExist = true;
  return options;
}

// The window and its update button stay disabled however the flow ends.
class DisabledDuringUpdate {
 public:
  DisabledDuringUpdate(QWidget* window, QPushButton* button) : window_(window), button_(button) {
    window_->setEnabled(false);
    button_->setEnabled(false);
  }
  ~DisabledDuringUpdate() {
    window_->setEnabled(true);
    button_->setEnabled(true);
  }
  DisabledDuringUpdate(const DisabledDuringUpdate&) = delete;
  DisabledDuringUpdate& operator=(const DisabledDuringUpdate&) = delete;

 private:
  QWidget* window_;
  QPushButton* button_;
};

// The unit's firmware version (130 for 1.30), or 0 without link or complete reply. The digits are taken
// as they come, so a garbled reply may give any number, also a negative one.
int QueryFirmwareVersion(UnitExchanges& link) {
  if (!link.OpenForExchange()) return 0;
  link.BeginExchange(kUpdateSettleMs);
  link.SendCommandFrame(SimpleCommand(CmdGetFirmwareVersion));
  std::uint8_t reply[kFirmwareVersionReplyBytes] = {};
  int version = 0;
  if (link.transport().LinkRead(link.state().LinkHandle, reply, kFirmwareVersionReplyBytes) ==
      kFirmwareVersionReplyBytes) {
    version = (reply[0] - '0') * 100 + (reply[2] - '0') * 10 + (reply[3] - '0');
    link.MemoLine("aktuelle Version V%d.%d%d", version / 100, (version / 10) % 10, version % 10);
  }
  link.EndExchange(kUpdateClosingPauseMs);
  return version;
}

bool OpenOrReport(UnitExchanges& link) {
  if (link.OpenForExchange()) return true;
  link.ReportOpenFailure();
  return false;
}

// ack holds the last acknowledge byte of the flow's writes.
void WriteTankReference(UnitExchanges& link, std::uint8_t* ack) {
  if (!OpenOrReport(link)) return;
  link.BeginExchange(kUpdateSettleMs);
  link.MemoLine("Übertrage Tankreferenzwert, bitte warten ...");
  link.WriteAcknowledged(kTankSenderMaxAddress, kTankSenderMaxValue, ack);
  link.EndExchange(kUpdateClosingPauseMs);
}

void WriteBarScaleLegends(UnitExchanges& link, std::uint8_t* ack) {
  LinkHost& host = link.host();
  host.SetProgressColor(clRed);
  if (!OpenOrReport(link)) return;
  link.BeginExchange(kUpdateSettleMs);
  link.MemoLine("Übertrage Balkenformen, bitte warten ...");
  const bool slopeAcknowledged =
      link.WriteAcknowledged(kConsumptionSlopeAddress, kConsumptionSlopeNormal, ack);
  if (!slopeAcknowledged) {
    // The legends follow all the same; the log says why no success line comes.
    link.MemoLine("Adresse %d: Fehler bei der Lesekontrolle!", static_cast<int>(kConsumptionSlopeAddress));
    host.Beep();
  }
  host.SetProgressMaximum(kBarShapeTableSize - 1);
  const auto showAcknowledged = [&](int i) {
    host.AddLogLine(FormatText("#:%d D:%d OK", i, static_cast<int>(*ack)));
    host.SetProgressPosition(i);
    host.ProcessMessages();
  };
  int written = 0;
  for (; written < kBarShapeTableSize; ++written) {
    const int i = written;
    // Each byte shows while the next one is on the line, so the window's work costs the transfer no time.
    const auto showPrevious = [&] {
      if (i > 0) showAcknowledged(i - 1);
    };
    if (!link.WriteAcknowledged(static_cast<std::uint16_t>(kBarShapeTableAddress + i),
                                BarShapeTable[static_cast<std::size_t>(i)], ack, showPrevious)) {
      link.MemoLine("#:%d D:%d Fehler bei der Lesekontrolle!", i, static_cast<int>(*ack));
      host.Beep();
      break;
    }
  }
  const bool complete = written == kBarShapeTableSize;
  if (complete) showAcknowledged(kBarShapeTableSize - 1);
  host.ProgressToMinimum();
  link.EndExchange(kUpdateClosingPauseMs);
  if (slopeAcknowledged && complete) link.MemoLine("Die Übertragung zum BC war erfolgreich!");
}

std::string FirmwareFileError(FirmwareImage::Status status) {
  switch (status) {
    case FirmwareImage::Status::CannotOpen:
      return _("Fehler: kann Datei nicht öffnen");
    case FirmwareImage::Status::TooLarge:
      return _("Fehler: Datei ist zu groß");
    case FirmwareImage::Status::Empty:
      return _("Fehler: Datei ist leer");
    case FirmwareImage::Status::ReadShort:
      return _("Fehler: Datei konnte nicht gelesen werden.");
    case FirmwareImage::Status::Ok:
      break;
  }
  return {};
}

}  // namespace

void TForm1::ConnectUpdateHandlers() {
  connect(ui->bbUpdate, &QPushButton::clicked, this, [this] { bbUpdateClick(ui->bbUpdate); });
}

void TForm1::bbUpdateClick(QObject* /*Sender*/) {
  DisabledDuringUpdate busy(this, ui->bbUpdate);
  if (app_.ui.MessageBox(_("ACHTUNG:\nSoll das -BC Update- wirklich gestartet werden?\n"), _("Info"),
                         MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
    return;
  }
  const std::optional<std::string> path = app_.ui.OpenFileDialog(dlgOpenUpdate());
  if (!path) return;

  // The whole file is checked before the unit is touched: once in its bootloader the unit has no
  // firmware to go back to, and the legends or tank reference must not be half of an update either.
  const FirmwareImage firmware = LoadFirmwareFile(*path);
  if (firmware.status != FirmwareImage::Status::Ok) {
    AddLogLine(FirmwareFileError(firmware.status));
    return;
  }

  // From the version query to the pin going high again; the clock dialog afterwards closes as usual.
  std::optional<CloseGuard::Exchange> exchange(std::in_place, app_.closeGuard);
  UnitExchanges link = Exchanges();
  std::uint8_t ack = 0;
  const int version = QueryFirmwareVersion(link);
  if (version != 0 && version < kFirstVersionWithTankReference) WriteTankReference(link, &ack);
  if (version != 0 && version <= kLastVersionWithoutLegends) WriteBarScaleLegends(link, &ack);

  if (!link.OpenForExchange()) return;
  link.BeginExchange(kStartSettleMs);
  MemoLine("Starte BC Update...");
  SetProgressColor(clBlue);
  link.SendCommandFrame(SimpleCommand(CmdStartUpdate));
  app_.clock.Sleep(kBootloaderStartMs);
  AddLogLine(*path);
  // The page protocol logs its own outcome; the clock is offered after a failed transfer too.
  PageProgrammer(app_.transport, *this).ProgramPages(app_.link.LinkHandle, firmware.pages);
  link.EndExchange(kAfterProgrammingMs);
  DisableRemoteKeys();
  exchange.reset();

  if (ui->chkUseClock->isChecked()) bbSetClkClick(ui->bbSetClk);
}

}  // namespace orvel
