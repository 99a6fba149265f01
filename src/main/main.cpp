#include <QApplication>
#include <exception>

#include "link/libserialport_lister.h"
#include "link/serial_transport.h"
#include "main/main_window.h"
#include "main/program.h"
#include "platform/clock.h"
#include "platform/qt_ui_services.h"

namespace {

// An exception thrown inside an event handler is shown and the message loop goes on.
class OrvelApplication final : public QApplication {
 public:
  OrvelApplication(int& argc, char** argv, orvel::UiServices& ui) : QApplication(argc, argv), ui_(ui) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      ui_.ShowError(e.what());
    }
    return false;
  }

 private:
  orvel::UiServices& ui_;
};

}  // namespace

int main(int argc, char** argv) {
  orvel::QtUiServices ui;
  OrvelApplication application(argc, argv, ui);
  try {
    QApplication::setApplicationName(orvel::kApplicationTitle);
    orvel::SystemClock clock;
    orvel::LibSerialPortLister lister;
    orvel::SerialTransport transport(clock, orvel::DefaultPortsFolder(), lister);
    orvel::AppContext app(transport, clock, ui);
    orvel::ProgramWindows windows(app);
    app.Form1->show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    ui.ShowError(e.what());
  }
  return 0;
}
