#include <QPushButton>
#include <algorithm>

#include "dialogs/service_dialog.h"
#include "dialogs/trip_statistics_window.h"
#include "link/unit_data_area.h"
#include "main/main_window.h"
#include "platform/controls/busy_button.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

// Pauses of the settings send.
constexpr int kSendSettleMs = 350;
constexpr int kSendClosingPauseMs = 750;

// How far the area rgBC selects lies above the current settings area.
int SettingsAreaOffset(const RadioGroup& area) {
  return area.itemIndex() == 0 ? 0 : kSettingsCopyOffset;
}

}  // namespace

void TForm1::ConnectTransferHandlers() {
  connect(ui->bbReadBC, &QPushButton::clicked, this, [this] { bbReadBCClick(ui->bbReadBC); });
  connect(ui->bbSendBC, &QPushButton::clicked, this, [this] { bbSendBCClick(ui->bbSendBC); });
  connect(ui->bbReadMore, &QPushButton::clicked, this, [this] { bbReadMoreClick(ui->bbReadMore); });
  connect(ui->bbService, &QPushButton::clicked, this, [this] { bbServiceClick(ui->bbService); });
}

void TForm1::bbReadBCClick(QObject* /*Sender*/) {
  BusyButton busy(this, ui->bbReadBC, _("Lese..."));
  const CloseGuard::Exchange exchange(app_.closeGuard);
  const int offset = SettingsAreaOffset(*ui->rgBC);
  UnitExchanges link = Exchanges();
  if (link.ApplyVersionGate(link.QueryRequiredVersion()) != VersionGateResult::Pass) return;
  const auto first = static_cast<std::uint16_t>(kSettingsAddress + offset);
  if (link.ReadBlock(first, static_cast<std::uint16_t>(first + kSettingsBlockSize - 1)) != 1) return;
  // Only a block whose sum matched reaches the image.
  std::copy_n(app_.link.ReceiveBuffer.begin(), kSettingsBlockSize, app_.ConfigImage.begin());
  ImageToControls();
}

void TForm1::bbSendBCClick(QObject* /*Sender*/) {
  if (app_.ui.MessageBox(_("ACHTUNG:\nSollen alle Einstellungen zum BC übertragen werden?\n"), _("Info"),
                         MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
    return;
  }
  BusyButton busy(this, ui->bbSendBC, "...");
  const CloseGuard::Exchange exchange(app_.closeGuard);
  UnitExchanges link = Exchanges();
  if (link.ApplyVersionGate(link.QueryRequiredVersion()) != VersionGateResult::Pass) return;

  SetProgressColor(clRed);
  if (!link.OpenForExchange()) {
    link.ReportOpenFailure();
    return;
  }
  link.BeginExchange(kSendSettleMs);
  MemoLine("Übertrage alle Einstellungen zum BC...");
  bool good = true;
  ControlsToImage();
  SetProgressMaximum(kSettingsBlockSize - 1);
  const int offset = SettingsAreaOffset(*ui->rgBC);
  // Holds the last acknowledge; before the first one nothing came, which the failure line shows as 0.
  std::uint8_t ack = 0;
  for (int i = 0; i < kSettingsBlockSize; ++i) {
    const int address = ((i + kSettingsAddress) & kUnitAddressMask) + offset;
    // The window paints the previous byte's progress while this byte is on the line.
    if (!link.WriteAcknowledged(static_cast<std::uint16_t>(address),
                                app_.ConfigImage[static_cast<std::size_t>(i)], &ack,
                                [this] { ProcessMessages(); })) {
      MemoLine("#:%d D:%d Fehler bei der Lesekontrolle!", i, static_cast<int>(ack));
      Beep();
      good = false;
      break;
    }
    SetProgressPosition(i);
  }
  // The unit finishes its writes also after a failure: what was written stays written.
  link.SendCommandFrame(SimpleCommand(CmdWritesDone));
  ProgressToMinimum();
  link.EndExchange(kSendClosingPauseMs);
  DisableRemoteKeys();
  if (good) MemoLine("Die Übertragung zum BC war erfolgreich!");
}

void TForm1::bbReadMoreClick(QObject* /*Sender*/) {
  BusyButton busy(this, ui->bbReadMore, _("Lese..."));
  {
    // The statistics window shown afterwards closes as usual.
    const CloseGuard::Exchange exchange(app_.closeGuard);
    UnitExchanges link = Exchanges();
    if (link.ApplyVersionGate(link.QueryRequiredVersion()) != VersionGateResult::Pass) return;
    link.SendRefreshCommand();
    if (link.ReadBlock(0, UnitDataArea::kStatisticsLast) != 1) return;
  }
  busy.Restore();
  app_.ui.ShowModal(app_.Form3);
}

void TForm1::bbServiceClick(QObject* /*Sender*/) {
  setEnabled(false);
  bool read = false;
  {
    // The service dialog shown afterwards closes as usual.
    const CloseGuard::Exchange exchange(app_.closeGuard);
    UnitExchanges link = Exchanges();
    link.SendRefreshCommand();
    read = link.ReadBlock(0, UnitDataArea::kServiceLast) == 1;
  }
  if (read) app_.ui.ShowModal(app_.Form8);
  setEnabled(true);
}

}  // namespace orvel
