#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <string>

namespace orvel {

// While a handler that talks to the unit runs, its window is disabled and its button shows what happens;
// both come back however the handler ends.
class BusyButton {
 public:
  BusyButton(QWidget* window, QPushButton* button, const std::string& caption)
      : window_(window), button_(button), caption_(button->text()) {
    window_->setEnabled(false);
    button_->setText(QString::fromStdString(caption));
    button_->setEnabled(false);
  }
  ~BusyButton() {
    window_->setEnabled(true);
    Restore();
    button_->setEnabled(true);
  }
  BusyButton(const BusyButton&) = delete;
  BusyButton& operator=(const BusyButton&) = delete;

  void Restore() { button_->setText(caption_); }

 private:
  QWidget* window_;
  QPushButton* button_;
  QString caption_;
};

}  // namespace orvel
