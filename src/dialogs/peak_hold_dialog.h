#pragma once

#include <QDialog>
#include <array>

#include "main/app_context.h"
#include "platform/controls/loaded_state.h"
#include "platform/controls/up_down.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QShowEvent;

namespace Ui {
class TForm9;
}

namespace orvel {

class DropDownList;
class RadioGroup;

// Window "Balkenoptionen (Peak Hold)", opened from the extra settings: how the four bars show their peak
// (bytes 106..109) and how long they hold it (110..113). Confirming writes those bytes at once.
class TForm9 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm9(AppContext& app, QWidget* parent = nullptr);
  ~TForm9() override;

  Ui::TForm9* ui;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void bbOKClick(QObject* Sender);
  void bbAbbruchClick(QObject* Sender);

  // Hold time texts.
  void udRPMClick(QObject* Sender, UpDown::Button Button);
  void udLadedruckClick(QObject* Sender, UpDown::Button Button);
  void udOeltempClick(QObject* Sender, UpDown::Button Button);
  void udOeldruckClick(QObject* Sender, UpDown::Button Button);
  // "Anzeigeverhalten": the hold time only for "Zeit".
  void rgRPMClick(QObject* Sender);
  void rgLadedruckClick(QObject* Sender);
  void rgOeltempClick(QObject* Sender);
  void rgOeldruckClick(QObject* Sender);
  // "Anzeige als": marker rows or the number picture.
  void rgAusgabeRPMClick(QObject* Sender);
  void rgAusgabeLadedruckClick(QObject* Sender);
  void rgAusgabeOeltempClick(QObject* Sender);
  void rgAusgabeOeldruckClick(QObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static constexpr int kMarkerRows = 7;
  // The controls of one bar, left to right: engine speed, boost, oil temperature, oil pressure.
  struct PeakBar {
    QLabel* markerLabel;
    std::array<QCheckBox*, kMarkerRows> rows;
    QLabel* barPicture;
    QLabel* numberPicture;
    RadioGroup* display;
    RadioGroup* behaviour;
    QLineEdit* holdEdit;
    UpDown* hold;
  };
  std::array<PeakBar, 4> Bars() const;
  // The extra settings' content list of each bar, whose "Skala" rules out a number.
  std::array<const DropDownList*, 4> ContentLists() const;
  void ShowHoldTime(const PeakBar& bar);
  void ShowBehaviour(const PeakBar& bar);
  void ShowDisplayMode(const PeakBar& bar);
  void ConnectHandlers();
  void DrawPictures();

  AppContext& app_;
  LoadedState loaded_;
};

}  // namespace orvel
