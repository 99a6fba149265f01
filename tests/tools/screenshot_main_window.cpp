// Renders the main window offscreen, as it looks after a start that found one port, and saves it as a
// PNG:  screenshot_main_window <file.png>
#include <QApplication>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "main/main_window.h"
#include "main/program.h"
#include "sim/sim_transport.h"
#include "sim/sim_unit.h"
#include "support/fake_clock.h"
#include "support/scripted_ui.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir settingsHome;
  // Without it the program's settings would go to the real user's folder.
  if (!settingsHome.isValid()) {
    std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(settingsHome.errorString()));
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
  QApplication application(argc, argv);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome.path());

  orvel::sim::SimUnit unit;
  orvel::testing::FakeClock clock;
  orvel::sim::SimTransport transport(unit, &clock);
  transport.ports = {3};
  orvel::testing::ScriptedUi ui;
  orvel::AppContext app(transport, clock, ui);
  orvel::ProgramWindows windows(app);
  app.Form1->show();
  QApplication::processEvents();
  if (!app.Form1->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
