#include "main/program.h"

#include <QApplication>
#include <initializer_list>

#include "dialogs/clock_dialog.h"
#include "dialogs/consumption_correction_dialog.h"
#include "dialogs/extra_settings_dialog.h"
#include "dialogs/logo_window.h"
#include "dialogs/obd_dialog.h"
#include "dialogs/page3_options_dialog.h"
#include "dialogs/peak_hold_dialog.h"
#include "dialogs/service_dialog.h"
#include "dialogs/tank_sensor_dialog.h"
#include "dialogs/trip_statistics_window.h"
#include "logger/logger_window.h"
#include "main/main_window.h"

namespace orvel {

struct ProgramWindows::Owned {
  // Members are constructed in declaration order and destroyed in reverse: this is the creation order.
  // The other windows have no parent: disabling the main window during an exchange must not disable
  // the window it then shows modally.
  explicit Owned(AppContext& app)
      : Form1(app),
        Form2(app),
        Form3(app),
        FormMain(app),
        Form4(app),
        Form5(app),
        Form6(app),
        Form7(app),
        Form8(app),
        Form9(app),
        Form10(app),
        Form11(app) {}

  TForm1 Form1;
  TForm2 Form2;
  TForm3 Form3;
  TFormMain FormMain;
  TForm4 Form4;
  TForm5 Form5;
  TForm6 Form6;
  TForm7 Form7;
  TForm8 Form8;
  TForm9 Form9;
  TForm10 Form10;
  TForm11 Form11;
};

ProgramWindows::ProgramWindows(AppContext& app) : owned_(std::make_unique<Owned>(app)) {
  Owned& w = *owned_;
  for (QObject* window :
       std::initializer_list<QObject*>{&w.Form1, &w.Form2, &w.Form3, &w.FormMain, &w.Form4, &w.Form5,
                                       &w.Form6, &w.Form7, &w.Form8, &w.Form9, &w.Form10, &w.Form11}) {
    app.closeGuard.Watch(window);
  }
}

ProgramWindows::~ProgramWindows() = default;

TerminationRequests::TerminationRequests(CloseGuard& guard, QWidget* mainWindow)
    : signals_([&guard, mainWindow] {
        guard.CloseWhenNoExchange([mainWindow] {
          // The other windows first, open modal ones from the top down, each by its own close path; the
          // main window last, since its close ends the link and a window closing after it (the logger
          // letting its pin go) would open the link again.
          while (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal == mainWindow || !modal->close()) break;
          }
          for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != mainWindow && window->isVisible()) window->close();
          }
          mainWindow->close();
          QCoreApplication::quit();
        });
      }) {}

}  // namespace orvel
