#include <QComboBox>
#include <QPushButton>
#include <array>

#include "logger/logger_window.h"
#include "main/main_window.h"
#include "ui_logger_window.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

// How many ports the search lists at most.
constexpr int kMaxPorts = 50;

}  // namespace

void TForm1::ConnectLinkHandlers() {
  connect(ui->bbSearchPort, &QPushButton::clicked, this, [this] { bbSearchPortClick(ui->bbSearchPort); });
  // Only the user's choice raises the change; the search selects by program and calls the handler itself.
  connect(ui->cbCom, &QComboBox::activated, this, [this] { cbComChange(ui->cbCom); });
}

void TForm1::bbSearchPortClick(QObject* /*Sender*/) {
  std::array<std::int32_t, kMaxPorts> ports{};
  const int n = app_.transport.EnumeratePorts(kMaxPorts, ports.data());
  MemoLine("------ Suche Ports ------");
  MemoLine("%d Ports gefunden:", n);
  ui->cbCom->clear();
  for (int k = 0; k < n; ++k) {
    if (kUsbBuild) {
      MemoLine("%d. port-ID: %lu", k + 1, static_cast<unsigned long>(static_cast<std::uint32_t>(ports[k])));
    } else {
      MemoLine("%d. port: COM%lu", k + 1, static_cast<unsigned long>(static_cast<std::uint32_t>(ports[k])));
    }
    ui->cbCom->addItem(QString::number(ports[k]));
  }
  AddLogLine("-----------------------------------");

  // The seven buttons that need a port, in the order they are switched.
  QPushButton* const linkButtons[] = {ui->bbReadBC, ui->bbSendBC,  ui->bbReadMore,
                                      ui->bbUpdate, ui->bbSetClk, ui->bbService,
                                      app_.Form10 ? app_.Form10->ui->bbFile : nullptr};
  const bool found = ui->cbCom->count() > 0;
  // The list was just cleared, so no port counts as chosen yet (Qt's combo box picks the first item by
  // itself as items arrive): select the first port and run the change as a user's choice would.
  if (found) {
    ui->cbCom->setCurrentIndex(0);
    cbComChange(ui->cbCom);
  }
  for (QPushButton* button : linkButtons) {
    if (button) button->setEnabled(found);
  }
}

void TForm1::cbComChange(QObject* /*Sender*/) {
  if (app_.link.LinkHandle != InvalidLinkHandle) {
    app_.transport.CloseLink(app_.link.LinkHandle);
    app_.link.LinkHandle = InvalidLinkHandle;
  }
  if (ui->cbCom->currentIndex() >= 0) {
    bool ok = false;
    const int port = ui->cbCom->currentText().toInt(&ok, 10);
    if (ok) app_.link.PortNumber = port;
  }
}

}  // namespace orvel
