#pragma once

#include <QDateTime>
#include <QDialog>
#include <QPalette>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/unit_protocol.h"
#include "logger/live_record.h"
#include "main/app_context.h"
#include "platform/controls/up_down.h"

class QCheckBox;
class QLabel;
class QTimer;

namespace Ui {
class TForm10;
}

namespace orvel {

// Window "Datenlogger": chooses the live values, the poll interval and the output, and runs the logging:
// every tick of Timer1 fetches one live record, shows it in lbl0..lbl20 and appends it to an ASCII or CSV
// file. Shown modally by the main window, whose port search enables bbFile.
class TForm10 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm10(AppContext& app, QWidget* parent = nullptr);
  ~TForm10() override;

  Ui::TForm10* ui;
  // The poll timer; its timeout runs Timer1Timer.
  QTimer* Timer1;
  // Where columns 1 and 2 read the PC's clock.
  std::function<QDateTime()> CurrentDateTime = [] { return QDateTime::currentDateTime(); };
  // The file dialog's filter and proposed name as the last start left them.
  std::string dlgNameFilter = "OrvelLogger (*.csv)|*.csv";
  std::string dlgNameFileName;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void FormClose(QObject* Sender);
  void udIntervallClick(QObject* Sender, UpDown::Button Button);
  void rgDatenClick(QObject* Sender);
  void bbFileClick(QObject* Sender);
  void bbStopClick(QObject* Sender);
  void bbBeendenClick(QObject* Sender);
  // One poll tick; never runs inside another.
  void Timer1Timer(QObject* Sender);

  void LoadLoggerOptions();
  void SaveLoggerOptions();

  std::array<QCheckBox*, kLiveColumnCount> ValueBoxes() const;
  std::array<QLabel*, kLiveColumnCount> ValueLabels() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the window as the close box does.
  void reject() override;

 private:
  // The link exchanges, logging through the main window; none without it.
  std::optional<UnitExchanges> Link();
  // Opens the link for a start or a tick; why it did not open stays in view until it opens.
  bool OpenForRun(UnitExchanges& link);
  void ReleasePin(UnitExchanges& link);
  void LockOptions(bool locked);
  void PollOnce();
  void ShowRecord();
  void WriteRecord();
  // Shows the run's failures below: their texts in lblStatus, the file name marked, stale values greyed.
  void ShowStatus();
  // Stop and save, once per closing whichever way the window closes.
  void CloseSteps();

  AppContext& app_;
  QPalette standardPalette_;
  bool tickRunning_ = false;
  // The file the last record could not be written to; empty once a record reaches the file or a run
  // starts.
  std::string failedPath_;
  // Why the last start or tick found no link; empty once a link opens or a run starts.
  std::vector<std::string> openFailure_;
  bool closeStepsDone_ = false;
};

}  // namespace orvel
