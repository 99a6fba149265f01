#pragma once

#include "main/app_context.h"
#include "main/program.h"
#include "sim/sim_transport.h"
#include "sim/sim_unit.h"
#include "support/event_log.h"
#include "support/fake_clock.h"
#include "support/qt_app.h"
#include "support/scripted_ui.h"

namespace orvel::testing {

// The whole program's windows over the simulated unit: in-memory transport, fake clock and scripted
// dialogs. Each test gets fresh windows and fresh global state. Link with orvel_forms.
struct ProgramHarness {
  // Widgets need the application before the first of them is made.
  struct Application {
    Application() { EnsureApplication(); }
  } application;

  EventLog log;
  FakeClock clock{&log};
  sim::SimUnit unit;
  sim::SimTransport transport{unit, &clock, &log};
  ScriptedUi ui{&log};
  AppContext app{transport, clock, ui};
  ProgramWindows windows{app};
};

}  // namespace orvel::testing
