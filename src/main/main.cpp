#include <QApplication>
#include <clocale>
#include <csignal>
#include <exception>

#include "main/main_window.h"
#include "main/program.h"
#include "platform/clock.h"
#include "platform/qt_ui_services.h"
#ifdef ORVEL_USB_BUILD
#include "usb/libftdi_d2xx.h"
#include "usb/usb_transport.h"
#else
#include "link/libserialport_lister.h"
#include "link/serial_transport.h"
#endif

namespace {

// An exception thrown inside an event handler is shown and the message loop goes on.
class OrvelApplication final : public QApplication {
 public:
  OrvelApplication(int& argc, char** argv, orvel::UiServices& ui) : QApplication(argc, argv), ui_(ui) {
    // Qt takes the C library's locale from the environment; printf numbers must keep the point whatever
    // the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
  }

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
  // A file that reaches the user's file-size limit fails its write, which the windows report and
  // clean up after, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  orvel::QtUiServices ui;
  OrvelApplication application(argc, argv, ui);
  try {
    QApplication::setApplicationName(orvel::kApplicationTitle);
    orvel::SystemClock clock;
#ifdef ORVEL_USB_BUILD
    orvel::LibFtdiD2xx adapters;
    orvel::UsbTransport transport(adapters, clock);
#else
    orvel::LibSerialPortLister lister;
    orvel::SerialTransport transport(clock, orvel::DefaultPortsFolder(), lister);
#endif
    orvel::AppContext app(transport, clock, ui);
    orvel::ProgramWindows windows(app);
    orvel::TerminationRequests terminations(app.closeGuard, app.Form1);
    app.Form1->show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    ui.ShowError(e.what());
  }
  return 0;
}
