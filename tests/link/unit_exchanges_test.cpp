/*
 * Drives UnitExchanges against a simulated unit and transport, a fake clock and a recording host.
 * All four write into one EventLog, so tests can assert the exact order of opens, pin changes,
 * sleeps, frames, replies and host messages. The fixture shares one LinkState between the exchange
 * object and the test. A successful open stores the handle there, and later exchanges reuse it.
 * Faults and reply texts are set on the simulated unit before the call they should affect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "link/unit_protocol.h"
#include "sim/sim_transport.h"
#include "sim/sim_unit.h"
#include "support/fake_clock.h"
#include "support/recording_host.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Members are initialised in declaration order: log first, since clock, transport and host take
// its address, then link last, because it holds references to all the others.
class UnitExchangesTest : public ::testing::Test {
 protected:
  testing::EventLog log;
  testing::FakeClock clock{&log};
  sim::SimUnit unit;
  sim::SimTransport transport{unit, &clock, &log};
  testing::RecordingHost host{&log};
  LinkState state;
  UnitExchanges link{transport, clock, host, state};

  // Fills unit memory 128..245, which is 118 bytes, with (3i + 1) mod 256. That is the block
  // ReadBlock(128, 245) fetches, so each received byte can be checked by its index.
  void FillSettingsArea() {
    for (int i = 0; i < 118; ++i)
      unit.memory[static_cast<std::size_t>(128 + i)] = static_cast<std::uint8_t>(3 * i + 1);
  }
};

TEST_F(UnitExchangesTest, FirstQueryOpensWaitsAndRunsTheWholeSequence) {
  // Every frame in these tests ends with the mod-256 sum of its first three bytes, for example
  // 0x20 + 0x00 + 0x0A = 0x2A. A first exchange opens at 9600 baud, waits 800 ms, drops pin 1,
  // waits 350 ms, then exchanges the frame. It closes with a 200 ms pause, raises the pin and
  // resets the progress bar.
  EXPECT_EQ(link.QueryRequiredVersion(), 130);
  EXPECT_THAT(log.events,
              ElementsAre("open 1 9600", "sleep 800", "pin 1/0", "sleep 350", "progress max",
                          "write 20 00 0A 2A", "read 4 -> 4", "sleep 200", "pin 1/1", "progress min"));
  EXPECT_THAT(host.portBoxColors, ElementsAre(clLime));
  EXPECT_THAT(host.progressColors, ElementsAre(clGreen));
  EXPECT_EQ(host.remoteKeysDisabled, 0);
  EXPECT_THAT(host.lines, IsEmpty());
}

// The handle stays in state, so the second query starts directly with the pin change and the
// transport is opened only once.
TEST_F(UnitExchangesTest, AnOpenLinkIsReusedWithoutTheOpenPause) {
  link.QueryRequiredVersion();
  log.Clear();
  EXPECT_EQ(link.QueryRequiredVersion(), 130);
  EXPECT_EQ(transport.opens, 1);
  EXPECT_EQ(log.events.front(), "pin 1/0");
}

// PortNumber goes to the transport's open, and the returned handle is kept in LinkState.
TEST_F(UnitExchangesTest, OpenUsesPortNumber) {
  state.PortNumber = 12;
  link.QueryRequiredVersion();
  EXPECT_THAT(transport.openedPorts, ElementsAre(12u));
  EXPECT_EQ(state.LinkHandle, transport.nextHandle);
}

// Each exchange retries the open and reports the failure with a message, a beep and a red port
// box. No frame is sent and no pause is taken. opens counts the failed attempts as well, which is
// why it reaches 3 after the one successful retry.
TEST_F(UnitExchangesTest, FailedOpenReportsAndTheNextExchangeTriesAgain) {
  transport.openFails = true;
  EXPECT_EQ(link.QueryRequiredVersion(), 0);
  EXPECT_EQ(link.ReadBlock(128, 245), 0);
  EXPECT_THAT(host.lines,
              ElementsAre("Fehler beim öffnen der Schnittstelle!", "Fehler beim öffnen der Schnittstelle!"));
  EXPECT_EQ(host.beeps, 2);
  EXPECT_THAT(host.portBoxColors, ElementsAre(clRed, clRed));
  EXPECT_EQ(state.LinkHandle, InvalidLinkHandle);
  EXPECT_TRUE(unit.frames.empty());
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(host.remoteKeysDisabled, 0) << "a read without link leaves the remote keys alone";

  transport.openFails = false;
  EXPECT_EQ(link.QueryRequiredVersion(), 130);
  EXPECT_EQ(transport.opens, 3);
}

// When the transport supplies refusal details, the permission message follows the general open
// error, ahead of the beep, for each of the two failed exchanges.
TEST_F(UnitExchangesTest, AnOpenRefusedForLackOfPermissionNamesTheGroupThatMayOpen) {
  transport.openFails = true;
  transport.refusal = AccessRefusal{"/dev/ttyUSB0", "dialout"};
  EXPECT_EQ(link.ReadBlock(128, 245), 0);
  EXPECT_EQ(link.QueryRequiredVersion(), 0);
  const char* refusal =
      "Keine Berechtigung für /dev/ttyUSB0: nur Mitglieder der Gruppe dialout dürfen die Schnittstelle "
      "öffnen.";
  EXPECT_THAT(host.lines, ElementsAre("Fehler beim öffnen der Schnittstelle!", refusal,
                                      "Fehler beim öffnen der Schnittstelle!", refusal));
  EXPECT_EQ(host.beeps, 2);
  EXPECT_THAT(log.events, ElementsAre("open 1 9600", "log Fehler beim öffnen der Schnittstelle!",
                                      std::string("log ") + refusal, "beep", "open 1 9600",
                                      "log Fehler beim öffnen der Schnittstelle!",
                                      std::string("log ") + refusal, "beep"));
}

// A query with no reply returns 0, and the gate treats that as no connection. The only beep comes
// from the read error, and the progress bar is not left at maximum.
TEST_F(UnitExchangesTest, SilentUnitGivesZeroAndTheGateSaysNoConnection) {
  unit.faults.silent = true;
  const int v = link.QueryRequiredVersion();
  EXPECT_EQ(v, 0);
  EXPECT_EQ(link.ApplyVersionGate(v), VersionGateResult::NoConnection);
  EXPECT_THAT(host.lines, ElementsAre("Fehler beim auslesen!", "Keine Verbindung!"));
  EXPECT_EQ(host.beeps, 1);
  EXPECT_FALSE(host.progressAtMaximum);
}

// The three reply characters are weighted 100, 10 and 1 by their code minus '0'. ':' counts as 10,
// so "1:0" gives 100 + 100 + 0 = 200. A reply cut to 3 bytes yields 0.
TEST_F(UnitExchangesTest, ThreeDigitsAreTakenAsTheyCome) {
  unit.requiredVersion = "122";
  EXPECT_EQ(link.QueryRequiredVersion(), 122);
  unit.requiredVersion = "1:0";  // not a digit: read by its code all the same
  EXPECT_EQ(link.QueryRequiredVersion(), 200);
  unit.faults.shortReply = 3;
  EXPECT_EQ(link.QueryRequiredVersion(), 0);
}

struct GateCase {
  int required;
  VersionGateResult result;
  std::vector<std::string> lines;
};

class VersionGateTest : public UnitExchangesTest, public ::testing::WithParamInterface<GateCase> {};

// 130 passes. 0 or any negative value means no connection. Any other value, lower or higher, is a
// wrong version, reported as V, then the hundreds digit, a point and the last two digits: 122
// gives V1.22.
TEST_P(VersionGateTest, ComparesWithOurOwnVersion) {
  const auto& c = GetParam();
  EXPECT_EQ(link.ApplyVersionGate(c.required), c.result);
  EXPECT_EQ(host.lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, VersionGateTest,
    ::testing::Values(GateCase{130, VersionGateResult::Pass, {}},
                      GateCase{0, VersionGateResult::NoConnection, {"Keine Verbindung!"}},
                      GateCase{-7, VersionGateResult::NoConnection, {"Keine Verbindung!"}},
                      GateCase{122,
                               VersionGateResult::WrongVersion,
                               {"Falsche Version!", "Benötigte Windows Version -->V1.22"}},
                      GateCase{131,
                               VersionGateResult::WrongVersion,
                               {"Falsche Version!", "Benötigte Windows Version -->V1.31"}},
                      GateCase{209,
                               VersionGateResult::WrongVersion,
                               {"Falsche Version!", "Benötigte Windows Version -->V2.09"}}),
    [](const auto& param_info) {
      // Test names cannot carry a minus sign, so negative requirements print as 0. The appended
      // index keeps 0 and -7 from colliding.
      return "required_" + std::to_string(param_info.param.required < 0 ? 0 : param_info.param.required) +
             "_" + std::to_string(param_info.index);
    });

// The 119-byte reply is the 118 data bytes plus their sum at index 118. A successful read then
// requests the firmware version, which comes as a 5-byte reply. After the closing pin change it
// disables the remote keys, before the progress bar is reset.
TEST_F(UnitExchangesTest, ReadBlockFillsTheBufferAndLogsTheFirmwareVersion) {
  FillSettingsArea();
  EXPECT_EQ(link.ReadBlock(128, 245), 1);
  for (int i = 0; i < 118; ++i)
    EXPECT_EQ(state.ReceiveBuffer[static_cast<std::size_t>(i)], (3 * i + 1) & 0xFF) << i;
  EXPECT_EQ(state.ReceiveBuffer[118], ByteSum(state.ReceiveBuffer.data(), 118));
  EXPECT_THAT(host.lines,
              ElementsAre("BC auslesen...", "BC Daten wurden richtig ausgelesen!", "BC Version -->V1.30"));
  EXPECT_THAT(log.events, ElementsAre("open 1 9600", "sleep 800", "pin 1/0", "sleep 350", "progress max",
                                      "write 08 80 76 FE", "log BC auslesen...", "read 119 -> 119",
                                      "log BC Daten wurden richtig ausgelesen!", "write 20 00 05 25",
                                      "read 5 -> 5", "log BC Version -->V1.30", "sleep 200", "pin 1/1",
                                      "disable remote keys", "progress min"));
  EXPECT_THAT(host.progressColors, ElementsAre(clGreen));
}

// Each ReadBlock sends a block request and then a version request, so the block frames are at
// indexes 0 and 2. Start address 256 sets the low bit of the first byte (09), and the third byte
// is the byte count: 0x76 = 118 for 256..373 and 0x9D = 157 for 0..156.
TEST_F(UnitExchangesTest, ReadBlockOfTheCopyAreaAndTheDataArea) {
  link.ReadBlock(256, 373);
  link.ReadBlock(0, 156);
  ASSERT_EQ(unit.frames.size(), 4u);
  EXPECT_EQ(testing::HexBytes(unit.frames[0].data(), 4), "09 00 76 7F");
  EXPECT_EQ(testing::HexBytes(unit.frames[2].data(), 4), "08 00 9D A5");
}

// A wrong sum makes the read return 0 without a beep. The firmware version is still requested and
// the remote keys are still disabled.
TEST_F(UnitExchangesTest, WrongSumFailsButStillAsksForTheFirmwareVersion) {
  FillSettingsArea();
  unit.faults.wrongSum = true;
  EXPECT_EQ(link.ReadBlock(128, 245), 0);
  EXPECT_THAT(host.lines,
              ElementsAre("BC auslesen...", "BC Daten wurden falsch ausgelesen!", "BC Version -->V1.30"));
  EXPECT_EQ(host.beeps, 0);
  EXPECT_EQ(host.remoteKeysDisabled, 1);
}

// Without a reply the read beeps, asks no firmware version and keeps only the 800, 350 and 200 ms
// pauses. Because the open succeeded, the remote keys are still disabled.
TEST_F(UnitExchangesTest, NoReplyBeepsAndSkipsTheFirmwareVersion) {
  unit.faults.silent = true;
  EXPECT_EQ(link.ReadBlock(128, 245), 0);
  EXPECT_THAT(host.lines, ElementsAre("BC auslesen...", "Fehler beim auslesen!"));
  EXPECT_EQ(host.beeps, 1);
  EXPECT_THAT(unit.commands, IsEmpty());
  EXPECT_EQ(host.remoteKeysDisabled, 1) << "the read found a link";
  EXPECT_EQ(clock.sleeps, (std::vector<int>{800, 350, 200}));
}

// A short reply must fail even when the buffer still holds an earlier read of the same block whose
// bytes and sum would check out.
class ShortReplyTest : public UnitExchangesTest, public ::testing::WithParamInterface<std::size_t> {};

// The first read leaves valid data and a valid sum in ReceiveBuffer. Every tested length is below
// the full 119 bytes, so each short reply must be reported as a wrong read.
TEST_P(ShortReplyTest, StaleBufferContentsNeverPass) {
  FillSettingsArea();
  ASSERT_EQ(link.ReadBlock(128, 245), 1);
  host.lines.clear();
  unit.faults.shortReply = GetParam();
  EXPECT_EQ(link.ReadBlock(128, 245), 0);
  EXPECT_EQ(host.lines.at(1), "BC Daten wurden falsch ausgelesen!");
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortReplyTest, ::testing::Values(1u, 50u, 117u, 118u),
                         [](const auto& param_info) { return "bytes_" + std::to_string(param_info.param); });

// A firmware reply of only three characters adds no version line, and the block read itself still
// returns 1.
TEST_F(UnitExchangesTest, ShortFirmwareVersionReplyLogsNothing) {
  unit.firmwareVersion = "1.3";
  EXPECT_EQ(link.ReadBlock(0, 99), 1);
  EXPECT_THAT(host.lines, ElementsAre("BC auslesen...", "BC Daten wurden richtig ausgelesen!"));
}

// Characters 0, 2 and 3 form the version, so the point is skipped and the fifth character is
// ignored.
TEST_F(UnitExchangesTest, FirmwareVersionDigitsSkipThePoint) {
  unit.firmwareVersion = "2.15x";
  link.ReadBlock(0, 99);
  EXPECT_EQ(host.lines.back(), "BC Version -->V2.15");
}

// The write frame is 0x18, the low address byte, the value and the sum: 0x18 + 0xAC + 0x64 =
// 0x128, which gives 28. Exactly one acknowledge byte is read into *ack.
TEST_F(UnitExchangesTest, WriteAcknowledgedSendsTheFrameAndReadsOneByte) {
  ASSERT_TRUE(link.OpenForExchange());
  log.Clear();
  std::uint8_t ack = 0x5A;
  EXPECT_TRUE(link.WriteAcknowledged(172, 100, &ack));
  EXPECT_EQ(ack, 100) << "the simulated unit echoes the value";
  EXPECT_THAT(log.events, ElementsAre("write 18 AC 64 28", "read 1 -> 1"));
  EXPECT_EQ(unit.memory[172], 100);

  // Without acknowledge the buffer keeps the previous byte; a write to the copy area sets address bit 8.
  unit.faults.noAckAtAddress = 0x100;
  // Without an acknowledge the call returns false, leaves *ack unchanged, and neither beeps nor
  // logs.
  EXPECT_FALSE(link.WriteAcknowledged(0x100, 7, &ack));
  EXPECT_EQ(ack, 100);
  EXPECT_EQ(testing::HexBytes(unit.frames.back().data(), 4), "19 00 07 20");
  EXPECT_EQ(host.beeps, 0) << "what a missing acknowledge means is the caller's business";
  EXPECT_THAT(host.lines, IsEmpty());
}

// The window's own work runs while the frame is on the line: after the write, before the read, with the
// previous acknowledge still in the buffer.
TEST_F(UnitExchangesTest, WriteAcknowledgedDoesTheWindowsWorkWhileTheFrameTravels) {
  // The callback runs between the write and the one-byte read, so it still sees the old buffer
  // value 0x5A = 90.
  ASSERT_TRUE(link.OpenForExchange());
  log.Clear();
  std::uint8_t ack = 0x5A;
  EXPECT_TRUE(
      link.WriteAcknowledged(172, 100, &ack, [&] { log.Add("meanwhile, ack " + std::to_string(ack)); }));
  EXPECT_THAT(log.events, ElementsAre("write 18 AC 64 28", "meanwhile, ack 90", "read 1 -> 1"));
  EXPECT_EQ(ack, 100);
}

// Refresh reuses the open link. It waits a full second after the command before raising the pin,
// and unlike a block read it leaves the remote keys alone.
TEST_F(UnitExchangesTest, RefreshSendsTheCommandAndWaitsASecond) {
  link.QueryRequiredVersion();
  log.Clear();
  link.SendRefreshCommand();
  EXPECT_THAT(log.events, ElementsAre("pin 1/0", "sleep 350", "write 20 00 0C 2C",
                                      "log Aktualisiere BC Daten...", "sleep 1000", "pin 1/1"));
  EXPECT_EQ(unit.refreshes, 1);
  EXPECT_EQ(host.remoteKeysDisabled, 0);
}

// Unlike a query, a refresh that cannot open only turns the port box red, with no message and no
// beep.
TEST_F(UnitExchangesTest, RefreshWithoutLinkIsSilent) {
  transport.openFails = true;
  link.SendRefreshCommand();
  EXPECT_THAT(host.lines, IsEmpty());
  EXPECT_EQ(host.beeps, 0);
  EXPECT_THAT(host.portBoxColors, ElementsAre(clRed));
}

}  // namespace
}  // namespace orvel
