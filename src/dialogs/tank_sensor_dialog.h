#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "link/unit_protocol.h"
#include "main/app_context.h"

class QShowEvent;

namespace Ui {
class TForm5;
}

namespace orvel {

// Window "Tankgeber": reads and sets the tank sender's raw reading at a full tank (unit address 0). It
// talks to the unit itself, through a buffer of its own; the configuration image is not involved.
class TForm5 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm5(AppContext& app, QWidget* parent = nullptr);
  ~TForm5() override;

  Ui::TForm5* ui;

  void FormCreate(QObject* Sender);
  void bbReadTankClick(QObject* Sender);
  void bbWriteTankClick(QObject* Sender);
  void bbAbbruchClick(QObject* Sender);

  // Reads unit addresses first..last into TankBuffer (data, then the sum); 1 when the sum matched, else 0.
  int ReadTankBlock(std::uint16_t first, std::uint16_t last);

  // The dialog's own receive buffer and frame: a read's data and sum, a write's acknowledge at index 0.
  std::array<std::uint8_t, 255> TankBuffer{};
  Frame TankFrame{};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void WriteTankValue(std::uint8_t value);

  AppContext& app_;
};

}  // namespace orvel
