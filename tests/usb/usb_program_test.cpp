/*
 * Drives the main window end to end over USB: a scripted D2xx driver stands in for the adapters,
 * the second of them wired to a simulated unit, and a fake clock stands in for time-outs. After
 * the window is shown, the port search has filled the log and the port box. The box picks the
 * adapter, and the read button fetches the unit's settings through the transport. Each test then
 * checks the log lines, the widget state and which driver handles are still open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "main/config_image.h"
#include "main/main_window.h"
#include "main/program.h"
#include "sim/sim_unit.h"
#include "support/fake_clock.h"
#include "support/qt_app.h"
#include "support/scripted_ui.h"
#include "support/temp_settings_home.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"
#include "usb/sim_unit_peer.h"
#include "usb/usb_transport.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;

// The whole USB program: two scripted adapters, the simulated unit behind the second.
class UsbProgramTest : public ::testing::Test {
 protected:
  UsbProgramTest() {
    testing::EnsureApplication();
    // The spare keeps the device's default type, which the port search still lists. Only the unit
    // adapter gets a peer, so only it answers.
    TestD2xx::Device spare, unitAdapter;
    spare.serialNumber = "SPARE001";
    unitAdapter.type = FT_DEVICE_X_SERIES;
    unitAdapter.serialNumber = "BC000001";
    unitAdapter.peer = &peer;
    devices.devices = {spare, unitAdapter};
    // A read that times out moves the fake clock on by the time-out, so waits take no real time.
    devices.readTimedOut = [this](std::uint32_t ms) { clock.Advance(static_cast<int>(ms)); };
    // Places the default settings block at unit offset 128. Byte 6 (address 134) becomes 100, so a
    // read that reaches the unit can be told apart from the default image.
    for (int i = 0; i < kSettingsBlockSize; ++i)
      unit.memory[static_cast<std::size_t>(128 + i)] = DefaultImage[static_cast<std::size_t>(i)];
    unit.memory[128 + 6] = 100;
  }

  void Start() {
    // Once the main form is shown, the log already holds the port search, so tests read it
    // straight after this.
    windows_ = std::make_unique<ProgramWindows>(app);
    app.Form1->show();
  }
  TForm1& form1() { return *app.Form1; }
  std::vector<std::string> Log() const { return testing::MemoLines(*app.Form1->ui->Memo1); }
  // Chooses the port at this index of the port box, as the user does.
  void Choose(int index) {
    form1().ui->cbCom->setCurrentIndex(index);
    // Sets the index, then calls the change handler itself, so the choice takes effect at once.
    form1().cbComChange(form1().ui->cbCom);
  }

  // Ids follow from serial numbers, so they are known before any search runs.
  const std::uint32_t spareId = AdapterIdOf("SPARE001");
  const std::uint32_t unitId = AdapterIdOf("BC000001");

  // Members are built in declaration order: devices and clock exist before the transport, and
  // transport, clock and ui exist before the app context that takes them.
  testing::TempSettingsHome home;
  testing::FakeClock clock;
  sim::SimUnit unit;
  testing::SimUnitPeer peer{unit};
  TestD2xx devices;
  UsbTransport transport{devices, clock};
  testing::ScriptedUi ui;
  AppContext app{transport, clock, ui};

 private:
  // Declared last, so the windows are destroyed before the app context, transport and devices they
  // were built on.
  std::unique_ptr<ProgramWindows> windows_;
};

TEST_F(UsbProgramTest, PortSearchNamesAdaptersByTheirIds) {
  Start();
  EXPECT_THAT(
      Log(),
      ElementsAre("------ Suche Ports ------", "2 Ports gefunden:", "1. port-ID: " + std::to_string(spareId),
                  "2. port-ID: " + std::to_string(unitId), "-----------------------------------"));
  ASSERT_EQ(form1().ui->cbCom->count(), 2);
  EXPECT_EQ(form1().ui->cbCom->itemText(1).toStdString(), std::to_string(unitId));
  // With no choice made, the link names the first listed adapter.
  EXPECT_EQ(app.link.PortNumber, static_cast<std::int32_t>(spareId));
  EXPECT_TRUE(form1().ui->bbReadBC->isEnabled());
}

TEST_F(UsbProgramTest, SettingsReadThroughTheChosenAdapterAndTheLinkClosesToZero) {
  Start();
  Choose(1);
  EXPECT_EQ(app.link.PortNumber, static_cast<std::int32_t>(unitId));

  form1().ui->bbReadBC->click();
  EXPECT_THAT(Log(), ::testing::IsSupersetOf({"BC Daten wurden richtig ausgelesen!", "BC Version -->V1.30"}));
  // Byte 6 holds the 100 placed at unit address 134, so the settings came from the unit.
  EXPECT_EQ(app.ConfigImage[6], 100);
  EXPECT_NE(app.link.LinkHandle, 0);
  EXPECT_EQ(devices.DeviceOf(static_cast<FT_HANDLE>(app.link.LinkHandle)), &devices.devices[1]);

  // Choosing a port closes the open link; the next exchange opens the new one.
  Choose(0);
  EXPECT_EQ(app.link.LinkHandle, 0);
  EXPECT_EQ(devices.OpenHandles(), 0);

  form1().ui->bbReadBC->click();
  ASSERT_NE(app.link.LinkHandle, 0);
  form1().close();
  EXPECT_EQ(app.link.LinkHandle, 0) << "closing the window closes the link";
  EXPECT_EQ(devices.OpenHandles(), 0);
}

TEST_F(UsbProgramTest, NoAdapterDisablesTheLinkButtons) {
  devices.devices.clear();
  Start();
  EXPECT_THAT(Log(), ElementsAre("------ Suche Ports ------",
                                 "0 Ports gefunden:", "-----------------------------------"));
  // With no adapter listed, the read button is disabled.
  EXPECT_FALSE(form1().ui->bbReadBC->isEnabled());
}

}  // namespace
}  // namespace orvel
