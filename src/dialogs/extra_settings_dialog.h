#pragma once

#include <QDialog>
#include <array>

#include "main/app_context.h"
#include "platform/controls/loaded_state.h"
#include "platform/controls/up_down.h"

class QEvent;
class QLabel;
class QLineEdit;
class QShowEvent;
class QSlider;

namespace Ui {
class TForm2;
}

namespace orvel {

class DropDownList;

// Window "Weitere Einstellungen": the settings bytes the main window does not edit. Every show fills the
// controls from ConfigImage; "Einstellungen übernehmen" writes back what the user changed, anything else
// writes nothing (only a chosen engine-speed scale reaches the image at once, through the main window's
// engine type).
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(AppContext& app, QWidget* parent = nullptr);
  ~TForm2() override;

  Ui::TForm2* ui;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void LoadFromImage();
  void bbOKClick(QObject* Sender);
  void bbAbbruchClick(QObject* Sender);

  // Windows opened on top of this one.
  void bbLogoClick(QObject* Sender);
  void bbTankManuellClick(QObject* Sender);
  void bbBMsetupClick(QObject* Sender);

  void edAutoExitClick(QObject* Sender);
  void cbMaxAutoSearchClick(QObject* Sender);
  void cbStandbyLightClick(QObject* Sender);
  void rgStarterClick(QObject* Sender);
  void udStarterClick(QObject* Sender, UpDown::Button Button);

  // Bar contents and the unit label's position in the bar.
  void cbRPMInhaltChange(QObject* Sender);
  void cbLadedruckInhaltChange(QObject* Sender);
  void cbOeltempInhaltChange(QObject* Sender);
  void cbOeldruckInhaltChange(QObject* Sender);
  void tbRPMChange(QObject* Sender);
  void tbBarChange(QObject* Sender);
  void tbOelTempChange(QObject* Sender);
  void tbOelDruckChange(QObject* Sender);

  // Value displays: each rewrites the edit beside its up-down.
  void UpDownWasserMaxClick(QObject* Sender, UpDown::Button Button);
  void UpDownWasserBalkenMaxClick(QObject* Sender, UpDown::Button Button);
  void UpDownWasserBalkenMarkTopClick(QObject* Sender, UpDown::Button Button);
  void UpDownWasserBalkenMarkBottonClick(QObject* Sender, UpDown::Button Button);
  void UpDownAutoExitClick(QObject* Sender, UpDown::Button Button);
  void UpDownRestKmDivClick(QObject* Sender, UpDown::Button Button);
  void UpDownRestKmDiv5Click(QObject* Sender, UpDown::Button Button);
  void upTachoDivClick(QObject* Sender, UpDown::Button Button);
  void UpDownRPMendClick(QObject* Sender, UpDown::Button Button);
  void UpDownOelTempEndClick(QObject* Sender, UpDown::Button Button);
  void UpDownOelDruckEndClick(QObject* Sender, UpDown::Button Button);
  void UpDownRPMMarkClick(QObject* Sender, UpDown::Button Button);
  void UpDownBarMarkClick(QObject* Sender, UpDown::Button Button);
  void UpDownOelTempMarkClick(QObject* Sender, UpDown::Button Button);
  void UpDownOelDruckMarkClick(QObject* Sender, UpDown::Button Button);
  void UpDownTankMarkMitteClick(QObject* Sender, UpDown::Button Button);
  void UpDownTankMarkBottonClick(QObject* Sender, UpDown::Button Button);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls of one of the four bars.
  struct BarRow {
    DropDownList* content;
    QSlider* track;
    QLabel* positionLabel;
    QLabel* scale;
    UpDown* range;  // none for the boost bar
    int contentByte;
    void (TForm2::*positionChange)(QObject*);
  };
  std::array<BarRow, 4> Bars() const;
  // What every content handler does; returns the index it acted on (-1: nothing selected).
  int ShowBarContent(const BarRow& bar);
  void ShowUnitPosition(const BarRow& bar);

  void ConnectHandlers();
  void DrawPictures();
  void StoreToImage();
  void SetAutoExit(int position);
  void ShowTankMark(QLineEdit* edit, int litres);

  AppContext& app_;
  LoadedState loaded_;
};

}  // namespace orvel
