#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "main/app_context.h"

namespace Ui {
class TForm3;
}

namespace orvel {

// Window "Daten": the unit's trip statistics, decoded from ReceiveBuffer when the window is shown (the
// main window opens it only right after a good read of unit addresses 0..156), and saved as a text or
// ";"-separated file. It never talks to the unit.
class TForm3 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm3(AppContext& app, QWidget* parent = nullptr);
  ~TForm3() override;

  Ui::TForm3* ui;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void bSaveDataClick(QObject* Sender);
  void bbOKClick(QObject* Sender);

  // The unsigned 32-bit big-endian value at ReceiveBuffer[offset..offset+3].
  std::uint32_t StatValue(std::uint16_t offset) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The edit texts in file order: CSV with headings, or one per line.
  std::vector<std::string> CsvLines() const;
  std::vector<std::string> AsciiLines() const;

  AppContext& app_;
};

}  // namespace orvel
