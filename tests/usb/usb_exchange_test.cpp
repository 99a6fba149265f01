/*
 * Runs the unit exchanges end to end over UsbTransport, with TestD2xx scripting one FT232R whose
 * serial side is a SimUnit reached through SimUnitPeer. A read that times out advances the
 * FakeClock, so the time spent waiting shows up in NowMs. The tests check the host's lines and
 * port colours, the clock's sleeps, the bit modes set on the adapter and how often it was opened.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "link/unit_protocol.h"
#include "sim/sim_unit.h"
#include "support/fake_clock.h"
#include "support/recording_host.h"
#include "usb/sim_unit_peer.h"
#include "usb/usb_transport.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;

// The unit exchanges over the USB link, the simulated unit behind a scripted FT232R.
class UsbExchangeTest : public ::testing::Test {
 protected:
  UsbExchangeTest() {
    TestD2xx::Device adapter;
    adapter.serialNumber = "BC000001";
    adapter.peer = &peer;
    devices.devices = {adapter};
    // A silent unit therefore costs the full time-out on the clock instead of real waiting.
    devices.readTimedOut = [this](std::uint32_t ms) { clock.Advance(static_cast<int>(ms)); };
    // Selects the adapter by the id AdapterIdOf derives from its serial number.
    state.PortNumber = static_cast<std::int32_t>(AdapterIdOf("BC000001"));
    // Fills addresses 128 to 245 with 7*i truncated to a byte: i = 40 gives 280, stored as 24.
    for (int i = 0; i < 118; ++i)
      unit.memory[static_cast<std::size_t>(128 + i)] = static_cast<std::uint8_t>(7 * i);
  }

  // Declaration order matters: clock takes log, peer takes unit, transport takes devices and
  // clock, and link takes all of them, so each must be declared after what it uses.
  testing::EventLog log;
  testing::FakeClock clock{&log};
  sim::SimUnit unit;
  testing::SimUnitPeer peer{unit};
  TestD2xx devices;
  UsbTransport transport{devices, clock};
  testing::RecordingHost host{&log};
  LinkState state;
  UnitExchanges link{transport, clock, host, state};
};

TEST_F(UsbExchangeTest, ASettingsReadFromEndToEnd) {
  EXPECT_EQ(InvalidLinkHandle, 0);
  EXPECT_EQ(state.LinkHandle, 0) << "a closed link is 0 in this build";

  EXPECT_EQ(link.QueryRequiredVersion(), 130);
  // Addresses 128 through 245 inclusive are the 118 bytes the constructor filled.
  EXPECT_EQ(link.ReadBlock(128, 245), 1);

  for (int i = 0; i < 118; ++i)
    EXPECT_EQ(state.ReceiveBuffer[static_cast<std::size_t>(i)], (7 * i) & 0xFF) << i;
  EXPECT_THAT(host.lines,
              ElementsAre("BC auslesen...", "BC Daten wurden richtig ausgelesen!", "BC Version -->V1.30"));
  EXPECT_THAT(host.portBoxColors, ElementsAre(clLime));
  // No pause after opening in this build; the exchanges' own pauses stay.
  EXPECT_THAT(clock.sleeps, ElementsAre(350, 200, 350, 200));
  // 1100 is 350 + 200 + 350 + 200, the sleeps alone.
  EXPECT_EQ(clock.NowMs(), 1100) << "no read ran into its time-out";
  // CBUS0 low for each exchange, high after it.
  EXPECT_THAT(devices.devices[0].bitModes, ElementsAre(0x1020, 0x1120, 0x1020, 0x1120));
  ASSERT_EQ(unit.frames.size(), 3u);
  EXPECT_EQ(testing::HexBytes(unit.frames[1].data(), 4), "08 80 76 FE");
  EXPECT_NE(state.LinkHandle, 0);
  EXPECT_EQ(devices.OpenHandles(), 1) << "one link, opened once and left open";
  EXPECT_EQ(devices.devices[0].opens, 2) << "one open to identify the adapter, one for the link";
}

TEST_F(UsbExchangeTest, ASilentUnitCostsTheReadTimeOut) {
  unit.faults.silent = true;
  EXPECT_EQ(link.QueryRequiredVersion(), 0);
  EXPECT_THAT(host.lines, ElementsAre("Fehler beim auslesen!"));
  EXPECT_EQ(host.beeps, 1);
  // The two pauses of one exchange plus the 2500 ms that readTimedOut advanced.
  EXPECT_EQ(clock.NowMs(), 350 + 2500 + 200);
}

TEST_F(UsbExchangeTest, AMissingAdapterLeavesTheLinkClosedUntilItIsThere) {
  // Copied before clearing so the same adapter can be attached again below.
  const auto adapter = devices.devices[0];
  devices.devices.clear();
  EXPECT_EQ(link.QueryRequiredVersion(), 0);
  EXPECT_THAT(host.lines, ElementsAre("Fehler beim öffnen der Schnittstelle!"));
  EXPECT_THAT(host.portBoxColors, ElementsAre(clRed));
  EXPECT_EQ(state.LinkHandle, 0);

  devices.devices = {adapter};
  EXPECT_EQ(link.QueryRequiredVersion(), 130);
  // The colours accumulate: the failed attempt left red, and the next exchange opens the link
  // without any reset.
  EXPECT_THAT(host.portBoxColors, ElementsAre(clRed, clLime));
}

TEST_F(UsbExchangeTest, AFailingPinDoesNotStopTheExchange) {
  // Every FT_SetBitMode call now fails with FT_IO_ERROR, yet the read still returns 1.
  devices.failures["FT_SetBitMode"] = FT_IO_ERROR;
  EXPECT_EQ(link.ReadBlock(128, 245), 1);
}

}  // namespace
}  // namespace orvel
