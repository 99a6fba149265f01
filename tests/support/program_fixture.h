#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "main/app_context.h"
#include "main/main_window.h"
#include "main/program.h"
#include "sim/sim_transport.h"
#include "sim/sim_unit.h"
#include "support/event_log.h"
#include "support/fake_clock.h"
#include "support/qt_app.h"
#include "support/scripted_ui.h"
#include "support/temp_settings_home.h"

namespace orvel::testing {

// The whole program against the simulated unit: fresh settings folder, in-memory transport, fake clock,
// scripted dialogs. Windows are created on demand, so a test can prepare the stored settings first.
class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture() { EnsureApplication(); }

  // Creates the twelve windows, as the program's start does.
  void CreateWindows() { windows_ = std::make_unique<ProgramWindows>(app); }
  // Creates the windows and runs the main window's first show (image, settings, controls, port search).
  void Start() {
    CreateWindows();
    app.Form1->show();
  }
  // Closes the main window (saving the settings) and destroys every window, as the program's end does.
  void Stop() {
    app.Form1->close();
    windows_.reset();
  }

  TForm1& form1() { return *app.Form1; }
  // Shows window modally; act does what the user does while it is open (not in windows it opens).
  void WithModal(QWidget* window, const std::function<void()>& act);
  // The lines of the main window's log.
  QStringList MemoLines() const;

  TempSettingsHome home;
  EventLog log;
  sim::SimUnit unit;
  FakeClock clock{&log};
  sim::SimTransport transport{unit, &clock, &log};
  ScriptedUi ui{&log};
  AppContext app{transport, clock, ui};

 private:
  std::unique_ptr<ProgramWindows> windows_;
};

}  // namespace orvel::testing
