/*
 * Checks, for each listed main-window button, that clicking it shows exactly one modal window, the
 * one the case picks from the application context, and that the main window is enabled or disabled
 * while that window is open as the case says. The fixture's ui hook records each modal window and
 * runs onShowModal at the moment of showing, so the enabled state is read then and not after the
 * click has returned.
 */
#include <QPushButton>

#include "dialogs/clock_dialog.h"
#include "dialogs/consumption_correction_dialog.h"
#include "dialogs/extra_settings_dialog.h"
#include "dialogs/obd_dialog.h"
#include "dialogs/page3_options_dialog.h"
#include "logger/logger_window.h"
#include "support/program_fixture.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

struct WindowButtonCase {
  const char* button;
  // Picks the expected window from the context once the program has started; the captureless
  // lambdas in the cases convert to this function pointer.
  QWidget* (*window)(AppContext&);
  bool mainWindowDisabled;
};

class WindowButtonsTest : public testing::ProgramFixture,
                          public ::testing::WithParamInterface<WindowButtonCase> {};

TEST_P(WindowButtonsTest, ButtonShowsItsWindowModally) {
  Start();
  QWidget* expected = GetParam().window(app);
  std::optional<bool> enabledWhileOpen;
  ui.onShowModal = [&](QWidget*) { enabledWhileOpen = form1().isEnabled(); };

  form1().findChild<QPushButton*>(GetParam().button)->click();

  ASSERT_EQ(ui.modalWindows.size(), 1u);
  EXPECT_EQ(ui.modalWindows[0], expected);
  EXPECT_EQ(enabledWhileOpen, !GetParam().mainWindowDisabled);
  EXPECT_TRUE(form1().isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    All, WindowButtonsTest,
    ::testing::Values(
        WindowButtonCase{"bbSpezial", [](AppContext& a) -> QWidget* { return a.Form2; }, false},
        WindowButtonCase{"bbSetClk", [](AppContext& a) -> QWidget* { return a.Form4; }, true},
        WindowButtonCase{"bbBMsetup", [](AppContext& a) -> QWidget* { return a.Form6; }, true},
        WindowButtonCase{"bbOBD", [](AppContext& a) -> QWidget* { return a.Form7; }, false},
        WindowButtonCase{"bbLogger", [](AppContext& a) -> QWidget* { return a.Form10; }, false},
        WindowButtonCase{"bbSteigung", [](AppContext& a) -> QWidget* { return a.Form11; }, false}),
    [](const ::testing::TestParamInfo<WindowButtonCase>& param_info) { return param_info.param.button; });

}  // namespace
}  // namespace orvel
