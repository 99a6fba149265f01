#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "dialogs/extra_settings_dialog.h"
#include "dialogs/obd_dialog.h"
#include "main/app_context.h"
#include "main/main_window.h"
#include "support/program_fixture.h"

namespace orvel::testing {

// Byte positions and values laid over an image.
using ByteValues = std::initializer_list<std::pair<int, std::uint8_t>>;

// The program's windows created as the program creates them, but never shown: showing would run the
// start-up with its stored settings and port search. Tests work on the main window's controls.
class MainWindowTest : public ProgramFixture {
 protected:
  // Defaults with the given bytes laid over them, loaded into the controls.
  void Load(ByteValues bytes);
  // The image's settings block after the controls are stored into it.
  ConfigImageBytes Stored();

  TForm1& form1 = CreatedMainWindow();
  TForm2& form2 = *app.Form2;
  TForm7& form7 = *app.Form7;
  Ui::TForm1& controls = *form1.ui;

 private:
  TForm1& CreatedMainWindow() {
    CreateWindows();
    return *app.Form1;
  }
};

// Mouse input as the window's event filter sees it, without showing the window.
void Click(QWidget* widget);
void DoubleClick(QWidget* widget);

}  // namespace orvel::testing
