/*
 * Drives the whole program, built from AppContext and ProgramWindows, through a settings read from
 * a simulated unit on port 5 behind a pseudo-terminal, using the real transport and the system
 * clock. The unit's settings block is preset before the unit starts. The test then clicks the read
 * button and compares the program's configuration image, two form fields and the log memo with
 * what the unit holds.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QPlainTextEdit>
#include <algorithm>

#include "link/serial_transport.h"
#include "main/main_window.h"
#include "main/program.h"
#include "sim/pty_unit.h"
#include "support/fake_device_lister.h"
#include "support/qt_app.h"
#include "support/scripted_ui.h"
#include "support/temp_settings_home.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

// The whole program reading the settings of a unit on a serial line: port search, real transport, real
// pauses, the simulated unit on the far end of a pseudo-terminal.
TEST(SettingsReadPtyTest, ReadFillsTheImageFromTheUnit) {
  testing::EnsureApplication();
  sim::PtyUnit unit;
  if (!unit.ok()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  testing::TempSettingsHome home;
  const std::filesystem::path ports = home.filePath("ports").toStdString();
  ASSERT_TRUE(unit.LinkInto(ports, 5));
  unit.WithUnit([](sim::SimUnit& u) {
    // Every block byte is set from DefaultImage first and then three are overwritten, so the whole
    // block has known contents.
    for (int i = 0; i < kSettingsBlockSize; ++i) u.memory[kSettingsAddress + i] = DefaultImage[i];
    u.memory[kSettingsAddress + 1] = 2;    // diesel
    u.memory[kSettingsAddress + 14] = 77;  // automatic reset of statistic S after 77 h
    u.memory[kSettingsAddress + 117] = 0xF6;
    return 0;
  });
  ASSERT_TRUE(unit.Start());

  SystemClock clock;
  testing::FakeDeviceLister lister;
  SerialTransport transport(clock, ports, lister);
  testing::ScriptedUi ui;
  AppContext app(transport, clock, ui);
  ProgramWindows windows(app);
  app.Form1->show();
  // Building the windows has already run the port search and chosen port 5, the only linked port.
  ASSERT_EQ(app.link.PortNumber, 5);

  // The click runs the whole read before returning, since the checks below follow without any
  // waiting.
  app.Form1->ui->bbReadBC->click();

  std::array<std::uint8_t, kSettingsBlockSize> expected{};
  // The expected bytes are copied from the unit after the read, so the comparison uses what the
  // unit held when it was asked.
  unit.WithUnit([&](sim::SimUnit& u) {
    std::copy_n(u.memory.begin() + kSettingsAddress, kSettingsBlockSize, expected.begin());
    return 0;
  });
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), app.ConfigImage.begin()));
  // Offset 1 was set to 2 and shows as index 2 of the type group. Offset 14 was set to 77 and
  // shows as 77 hours.
  EXPECT_EQ(app.Form1->ui->rgTyp->itemIndex(), 2);
  EXPECT_EQ(app.Form1->ui->edAutoReset->text(), "77Std");
  const std::vector<std::string> lines = testing::MemoLines(*app.Form1->ui->Memo1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "BC Daten wurden richtig ausgelesen!"), lines.end());
  app.Form1->close();
}

}  // namespace
}  // namespace orvel
