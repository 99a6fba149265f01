/*
 * Runs the real serial transport's port search against a ports folder in a temporary home, where
 * numbered links lead to simulated units on pseudo-terminals. The tests check the log lines, the
 * port list, the chosen port and the buttons that need a link. The main window is shown in Start,
 * and the tests expect the search's log lines right after it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "link/serial_transport.h"
#include "logger/logger_window.h"
#include "main/main_window.h"
#include "main/program.h"
#include "sim/pty_unit.h"
#include "support/fake_clock.h"
#include "support/fake_device_lister.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/scripted_ui.h"
#include "support/temp_settings_home.h"
#include "ui_logger_window.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

// The port search of the real program: the serial transport over a ports folder whose links lead to
// simulated units on pseudo-terminals.
class PortSearchTest : public ::testing::Test {
 protected:
  // The Qt application must exist before Start builds any window.
  PortSearchTest() { testing::EnsureApplication(); }

  void Start() {
    // Windows are built only in Start, so a test can link its ports first.
    windows_ = std::make_unique<ProgramWindows>(app);
    app.Form1->show();
  }
  TForm1& form1() { return *app.Form1; }
  QStringList MemoLines() const { return app.Form1->ui->Memo1->toPlainText().split('\n'); }
  // All of these are on the main window except bbFile on Form10.
  std::vector<QPushButton*> LinkButtons() {
    return {form1().ui->bbReadBC, form1().ui->bbSendBC, form1().ui->bbReadMore, form1().ui->bbUpdate,
            form1().ui->bbSetClk, form1().ui->bbService, app.Form10->ui->bbFile};
  }

  testing::TempSettingsHome home;
  testing::FakeClock clock;
  testing::FakeDeviceLister lister;
  // Declared after home, clock and lister and before app, so those exist when the transport is
  // built, and the transport exists when app takes it.
  SerialTransport transport{clock, std::filesystem::path(home.filePath("ports").toStdString()), lister};
  testing::ScriptedUi ui;
  AppContext app{transport, clock, ui};

 private:
  std::unique_ptr<ProgramWindows> windows_;
};

TEST_F(PortSearchTest, FindsTwoPortsAndSelectsTheFirst) {
  sim::PtyUnit unit3, unit7;
  if (!unit3.ok() || !unit7.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  // Port 7 is linked before port 3, so the expected listing does not simply follow the order in
  // which the links were made.
  ASSERT_TRUE(unit7.LinkInto(transport.portsFolder(), 7));
  ASSERT_TRUE(unit3.LinkInto(transport.portsFolder(), 3));
  Start();

  EXPECT_EQ(MemoLines(), QStringList({"------ Suche Ports ------", "2 Ports gefunden:", "1. port: COM3",
                                      "2. port: COM7", "-----------------------------------"}));
  EXPECT_EQ(form1().ui->cbCom->count(), 2);
  // The list shows the bare number, while the log names it COM3.
  EXPECT_EQ(form1().ui->cbCom->currentText(), "3");
  EXPECT_EQ(app.link.PortNumber, 3);
  for (QPushButton* b : LinkButtons()) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

  // Choosing the other port closes the open link and selects it for the next exchange.
  form1().Exchanges().EnsureLinkOpen(&app.link.LinkHandle, app.link.PortNumber, 9600);
  ASSERT_NE(app.link.LinkHandle, InvalidLinkHandle);
  form1().ui->cbCom->setCurrentIndex(1);
  // The change handler is called by hand, with the list as sender, after the index is set.
  form1().cbComChange(form1().ui->cbCom);
  EXPECT_EQ(app.link.LinkHandle, InvalidLinkHandle);
  EXPECT_EQ(app.link.PortNumber, 7);

  // A new search closes the link again and goes back to the first port, whatever was chosen.
  form1().Exchanges().EnsureLinkOpen(&app.link.LinkHandle, app.link.PortNumber, 9600);
  ASSERT_NE(app.link.LinkHandle, InvalidLinkHandle);
  form1().ui->bbSearchPort->click();
  EXPECT_EQ(app.link.LinkHandle, InvalidLinkHandle);
  EXPECT_EQ(app.link.PortNumber, 3);
  EXPECT_EQ(form1().ui->cbCom->count(), 2);
}

TEST_F(PortSearchTest, FindingNothingDisablesTheLinkButtons) {
  Start();
  EXPECT_EQ(MemoLines(), QStringList({"------ Suche Ports ------", "0 Ports gefunden:",
                                      "-----------------------------------"}));
  EXPECT_EQ(form1().ui->cbCom->count(), 0);
  for (QPushButton* b : LinkButtons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

}  // namespace
}  // namespace orvel
