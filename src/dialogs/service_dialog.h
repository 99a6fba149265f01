#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

#include "main/app_context.h"

class QLineEdit;
class QShowEvent;

namespace Ui {
class TForm8;
}

namespace orvel {

// Window "Service": the unit's record of the last service, decoded from ReceiveBuffer when shown (the main
// window opens it right after reading unit addresses 0..99), edited, stored back into the same cells and
// written to the unit byte by byte.
class TForm8 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm8(AppContext& app, QWidget* parent = nullptr);
  ~TForm8() override;

  Ui::TForm8* ui;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void bbOKClick(QObject* Sender);
  void bbAbbruchClick(QObject* Sender);

  // The two numbers between decoding and encoding.
  std::uint32_t ServiceKm = 0;
  std::uint16_t ServiceDays = 0;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Reads edit as a decimal number of at most maximum; otherwise tells the user and gives nothing.
  std::optional<std::uint32_t> EnteredNumber(QLineEdit* edit, const QString& field, std::uint32_t maximum);
  void SendServiceRecord();

  AppContext& app_;
};

}  // namespace orvel
