#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "dialogs/extra_settings_dialog.h"
#include "dialogs/obd_dialog.h"
#include "main/app_context.h"
#include "main/main_window.h"
#include "sim/sim_transport.h"
#include "sim/sim_unit.h"
#include "support/fake_clock.h"
#include "support/scripted_ui.h"

namespace orvel::testing {

// Byte positions and values laid over an image.
using ByteValues = std::initializer_list<std::pair<int, std::uint8_t>>;

// The main window with the two dialogs its mapping reaches (extra settings, OBD), created as the program
// creates them but never shown: showing would run the start-up with its registry and port search.
// Base first, so the application exists before the first widget member is built.
struct ApplicationFirst {
  ApplicationFirst();
};

class MainWindowTest : public ::testing::Test, private ApplicationFirst {
 protected:
  // Defaults with the given bytes laid over them, loaded into the controls.
  void Load(ByteValues bytes);
  // The image's settings block after the controls are stored into it.
  ConfigImageBytes Stored();

  sim::SimUnit unit;
  FakeClock clock;
  sim::SimTransport transport{unit, &clock};
  ScriptedUi dialogs;
  AppContext app{transport, clock, dialogs};
  TForm1 form1{app};
  TForm2 form2{app, &form1};
  TForm7 form7{app, &form1};
  Ui::TForm1& ui = *form1.ui;
};

// Mouse input as the window's event filter sees it, without showing the window.
void Click(QWidget* widget);
void DoubleClick(QWidget* widget);

}  // namespace orvel::testing
