/*
 * Connects six of the main window's buttons to click handlers, each of which opens another window
 * through app_.ui.ShowModal. The bbSetClk and bbBMsetup handlers also disable the main window
 * around that call.
 */
#include <QPushButton>

#include "dialogs/clock_dialog.h"
#include "dialogs/consumption_correction_dialog.h"
#include "dialogs/extra_settings_dialog.h"
#include "dialogs/obd_dialog.h"
#include "dialogs/page3_options_dialog.h"
#include "logger/logger_window.h"
#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

// Each call adds another set of connections, so it must run only once per window. Because this is
// the context object, the connections end when the window is destroyed.
void TForm1::ConnectWindowButtons() {
  connect(ui->bbSpezial, &QPushButton::clicked, this, [this] { bbSpezialClick(ui->bbSpezial); });
  connect(ui->bbSetClk, &QPushButton::clicked, this, [this] { bbSetClkClick(ui->bbSetClk); });
  connect(ui->bbBMsetup, &QPushButton::clicked, this, [this] { bbBMsetupClick(ui->bbBMsetup); });
  connect(ui->bbOBD, &QPushButton::clicked, this, [this] { bbOBDClick(ui->bbOBD); });
  connect(ui->bbLogger, &QPushButton::clicked, this, [this] { bbLoggerClick(ui->bbLogger); });
  connect(ui->bbSteigung, &QPushButton::clicked, this, [this] { bbSteigungClick(ui->bbSteigung); });
}

void TForm1::bbSpezialClick(QObject* /*Sender*/) { app_.ui.ShowModal(app_.Form2); }

// The clock and the data page 3 options grey out the main window while they are open.
void TForm1::bbSetClkClick(QObject* /*Sender*/) {
  // Disabled before the dialog is shown, so clicks on the main window go nowhere until ShowModal
  // returns and the window is enabled again.
  setEnabled(false);
  app_.ui.ShowModal(app_.Form4);
  setEnabled(true);
}

void TForm1::bbBMsetupClick(QObject* /*Sender*/) {
  setEnabled(false);
  app_.ui.ShowModal(app_.Form6);
  setEnabled(true);
}

void TForm1::bbOBDClick(QObject* /*Sender*/) { app_.ui.ShowModal(app_.Form7); }

void TForm1::bbLoggerClick(QObject* /*Sender*/) { app_.ui.ShowModal(app_.Form10); }

void TForm1::bbSteigungClick(QObject* /*Sender*/) { app_.ui.ShowModal(app_.Form11); }

}  // namespace orvel
