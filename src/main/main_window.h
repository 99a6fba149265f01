#pragma once

#include <QWidget>
#include <memory>

#include "link/link_host.h"
#include "link/unit_protocol.h"
#include "main/app_context.h"
#include "platform/controls/up_down.h"

namespace Ui {
class TForm1;
}

namespace orvel {

// The main window: the settings controls, the link buttons and the log. It is also the link's host:
// exchanges log into Memo1, colour the port box and drive pbAktiv.
class TForm1 : public QWidget, public LinkHost {
  Q_OBJECT

 public:
  // Construction is the window's create step: translation set-up and wiring of the handlers.
  explicit TForm1(AppContext& app, QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, by the names the handlers use.
  Ui::TForm1* ui;

  AppContext& app() { return app_; }
  // The exchanges with the unit, logging into this window.
  UnitExchanges Exchanges() { return UnitExchanges(app_.transport, app_.clock, *this, app_.link); }

  // Translates a log text, fills it printf style and adds it to the log.
  template <typename... Args>
  void MemoLine(const char* text, Args... args) {
    AddLogLine(FormatText(_(text), args...));
  }

  // Start-up and close.
  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void FormClose(QObject* Sender);

  // Image mapping.
  void ImageToControls();
  void ControlsToImage();
  void rgTypClick(QObject* Sender);

  // Display handlers of the settings controls.
  void UpDownTrimmenClick(QObject* Sender, UpDown::Button Button);
  void UpDownAutoResetClick(QObject* Sender, UpDown::Button Button);
  void UpDownKmClick(QObject* Sender, UpDown::Button Button);
  void UpDownDaysClick(QObject* Sender, UpDown::Button Button);
  void UpDownScanClick(QObject* Sender, UpDown::Button Button);
  void UpDownKleinesInfoFeldClick(QObject* Sender, UpDown::Button Button);
  void UpDownLCDClick(QObject* Sender, UpDown::Button Button);
  void edScanClick(QObject* Sender);
  void edKleinesInfoFeldClick(QObject* Sender);
  void Memo1Click(QObject* Sender);
  void rgGradClick(QObject* Sender);
  void FillIceWarningItems();
  void cbBalkenChange(QObject* Sender);
  void imgBClick(int n);  // imgB1Click .. imgB13Click: picture n of 1..13
  void UpdateBarShapePreview();

  // Port selection and settings transfer.
  void bbSearchPortClick(QObject* Sender);
  void cbComChange(QObject* Sender);
  void bbReadBCClick(QObject* Sender);
  void bbSendBCClick(QObject* Sender);
  void bbReadMoreClick(QObject* Sender);
  void bbServiceClick(QObject* Sender);

  // Buttons that open the option and data windows.
  void bbSpezialClick(QObject* Sender);
  void bbSetClkClick(QObject* Sender);
  void bbBMsetupClick(QObject* Sender);
  void bbOBDClick(QObject* Sender);
  void bbLoggerClick(QObject* Sender);
  void bbSteigungClick(QObject* Sender);

  // Firmware update.
  void bbUpdateClick(QObject* Sender);

  // Remote keys.
  void cbEnableClick(QObject* Sender);
  void bbTastLMouseDown(QObject* Sender);
  void bbTastLMouseUp(QObject* Sender);
  void bbTastRMouseDown(QObject* Sender);
  void bbTastRMouseUp(QObject* Sender);
  void bbMenueClick(QObject* Sender);

  // Settings persistence.
  void LoadRegistrySettings();
  void SaveRegistrySettings();
  void bSaveClick(QObject* Sender);
  void bLoadClick(QObject* Sender);

  // LinkHost
  void AddLogLine(const std::string& line) override;
  void ClearLog() override;
  void Beep() override;
  void SetPortBoxColor(ColorRef color) override;
  void SetProgressColor(ColorRef color) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void ProgressToMaximum() override;
  void ProgressToMinimum() override;
  void DisableRemoteKeys() override;
  void ProcessMessages() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Each group of handlers wires its own controls.
  void ConnectMappingHandlers();
  void ConnectDisplayHandlers();
  void ConnectLinkHandlers();
  void ConnectTransferHandlers();
  void ConnectPersistenceHandlers();
  void ConnectWindowButtons();
  void ConnectUpdateHandlers();
  void ConnectRemoteKeyHandlers();
  void ShowRemoteKeyButtons(bool visible);
  // One key command of the remote-key mode, logged with logText (translated).
  void SendKeyCommand(std::uint8_t command, const char* logText);

  AppContext& app_;
  bool shown_ = false;
};

}  // namespace orvel
