#pragma once

#include <QDialog>
#include <array>

#include "main/app_context.h"
#include "platform/controls/loaded_state.h"
#include "platform/controls/up_down.h"

class QCheckBox;
class QShowEvent;

namespace Ui {
class TForm6;
}

namespace orvel {

// Window "Optionen Datenseite 3": acceleration measurement, the values the right key steps through, and
// the consumption graph. Loads image bytes 79, 81, 82, 95, 100 and 101 at every show and stores them on OK.
class TForm6 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm6(AppContext& app, QWidget* parent = nullptr);
  ~TForm6() override;

  Ui::TForm6* ui;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void UpDownMinClick(QObject* Sender, UpDown::Button Button);
  void UpDownMaxClick(QObject* Sender, UpDown::Button Button);
  void cbMarkChange(QObject* Sender);
  void cbLiterMaxChange(QObject* Sender);
  void UpdateMarkLabel();
  void bbOKClick(QObject* Sender);
  void bbAbbruchClick(QObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // CheckBox1..CheckBox8, one per bit of byte 95.
  std::array<QCheckBox*, 8> HoldKeyBoxes() const;
  // The main window's consumption unit and gallon choice as they stand now.
  int ConsumptionUnit() const;
  int GallonsIndex() const;

  AppContext& app_;
  LoadedState loaded_;
};

}  // namespace orvel
