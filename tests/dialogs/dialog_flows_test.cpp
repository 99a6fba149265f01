#include <QPushButton>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/consumption_correction_dialog.h"
#include "dialogs/extra_settings_dialog.h"
#include "dialogs/obd_dialog.h"
#include "dialogs/page3_options_dialog.h"
#include "dialogs/peak_hold_dialog.h"
#include "option_dialog_fixture.h"
#include "support/mapping_table.h"

namespace orvel::testing {
namespace {

// A dialog opened as the user opens it, a change made in it, and the byte that change is for.
struct DialogFlow {
  const char* name;
  const char* opener;  // button of the main window
  QWidget* (*dialog)(AppContext&);
  // The dialog whose bbBMsetup button opens this one, if the main window does not open it.
  QWidget* (*via)(AppContext&);
  std::vector<std::pair<const char*, int>> changes;
  int byte;
  std::uint8_t loaded;
  std::uint8_t stored;
};

const DialogFlow kFlows[] = {
    {"extra settings",
     "bbSpezial",
     [](AppContext& a) -> QWidget* { return a.Form2; },
     nullptr,
     {{"cbPfeile", 0}},
     114,
     2,
     0},
    {"data page 3 options",
     "bbBMsetup",
     [](AppContext& a) -> QWidget* { return a.Form6; },
     nullptr,
     {{"UpDownMax", 150}},
     82,
     100,
     150},
    {"OBD page",
     "bbOBD",
     [](AppContext& a) -> QWidget* { return a.Form7; },
     nullptr,
     {{"chkClrError", 1}},
     97,
     0,
     0x80},
    {"peak hold",
     "bbSpezial",
     [](AppContext& a) -> QWidget* { return a.Form9; },
     [](AppContext& a) -> QWidget* { return a.Form2; },
     {{"rgRPM", 2}},
     110,
     10,
     0x8A},
    {"consumption correction",
     "bbSteigung",
     [](AppContext& a) -> QWidget* { return a.Form11; },
     nullptr,
     {{"cbSteigungVerbrauch", 1}, {"udSteigungVerbrauch", 120}},
     44,
     100,
     120},
};

class DialogFlowTest : public OptionDialogFixture {
 protected:
  DialogFlowTest() { app.Form1->ImageToControls(); }

  // Opens the flow's dialog from the main window, makes its changes and leaves it with button.
  void Run(const DialogFlow& f, const char* button) {
    QWidget* dialog = f.dialog(app);
    QWidget* via = f.via ? f.via(app) : nullptr;
    ui.onShowModal = [&](QWidget* shown) {
      if (shown == via) via->findChild<QPushButton*>("bbBMsetup")->click();
      if (shown != dialog) return;
      for (const auto& [control, state] : f.changes) SetAsUser(dialog->findChild<QObject*>(control), state);
      dialog->findChild<QPushButton*>(button)->click();
    };
    app.Form1->findChild<QPushButton*>(f.opener)->click();
    ui.onShowModal = nullptr;
    ASSERT_TRUE(std::find(ui.modalWindows.begin(), ui.modalWindows.end(), dialog) != ui.modalWindows.end())
        << "the dialog was not shown";
  }
};

TEST_F(DialogFlowTest, OkStoresTheChange) {
  for (const DialogFlow& f : kFlows) {
    SCOPED_TRACE(f.name);
    ApplyDefaultImage(app.ConfigImage);
    ASSERT_EQ(Byte(f.byte), f.loaded);
    Run(f, "bbOK");
    EXPECT_EQ(Byte(f.byte), f.stored);
  }
}

TEST_F(DialogFlowTest, CancelStoresNothing) {
  for (const DialogFlow& f : kFlows) {
    SCOPED_TRACE(f.name);
    ApplyDefaultImage(app.ConfigImage);
    const ConfigImageBytes before = app.ConfigImage;
    Run(f, "bbAbbruch");
    EXPECT_EQ(Byte(f.byte), f.loaded);
    EXPECT_EQ(ChangedBytes(before, app.ConfigImage), std::vector<int>{});
  }
}

}  // namespace
}  // namespace orvel::testing
