/*
 * Checks UsbTransport against TestD2xx, a scripted D2xx driver whose devices count opens and
 * closes, record the line settings they receive and can be made to fail call by call. The port
 * search lists accepted adapters under an id derived from the serial number. OpenLink finds the
 * adapter by that id again, opens it and sets up the line. Reads, writes, pin changes and closing
 * then run on the returned handle. The fake clock and the read-time-out hook let the tests see
 * every sleep and wait without real time passing.
 */
#include "usb/usb_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "usb/test_d2xx.h"

namespace orvel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

TestD2xx::Device Adapter(std::uint32_t type, std::string serial) {
  TestD2xx::Device d;
  d.type = type;
  d.serialNumber = std::move(serial);
  return d;
}

class UsbTransportTest : public ::testing::Test {
 protected:
  UsbTransportTest() {
    // Records each time-out a read sat through, so the read tests can tell a full answer from one
    // cut short.
    devices.readTimedOut = [this](std::uint32_t ms) { readWaits.push_back(ms); };
  }

  std::vector<std::int32_t> Enumerate(int max) {
    // One slot past max, all filled with -7. The slot right after the returned count must still
    // hold -7; e.g. max 2 and count 2 leave slot 2 untouched.
    std::vector<std::int32_t> ids(static_cast<std::size_t>(max) + 1, -7);
    const int count = transport.EnumeratePorts(max, ids.data());
    EXPECT_EQ(ids[static_cast<std::size_t>(count)], -7) << "wrote past the count";
    ids.resize(static_cast<std::size_t>(count));
    return ids;
  }
  // Ids are compared as int32, the form EnumeratePorts writes them in.
  static std::int32_t Id(const std::string& serial) { return static_cast<std::int32_t>(AdapterIdOf(serial)); }
  // Opens the adapter of device 0.
  LinkHandleValue OpenFirst() {
    devices.devices = {Adapter(FT_DEVICE_232R, "FT1")};
    const auto h = transport.OpenLink(AdapterIdOf("FT1"), 9600);
    EXPECT_NE(h, InvalidLinkHandle);
    // Clears the calls made while opening, so later checks see only their own.
    devices.calls.clear();
    return h;
  }

  TestD2xx devices;
  testing::EventLog log;
  testing::FakeClock clock{&log};
  UsbTransport transport{devices, clock};
  std::vector<std::uint32_t> readWaits;
};

TEST_F(UsbTransportTest, ListsTheAcceptedAdaptersInDeviceOrderAndOpensEachOnce) {
  // The 2232H is passed over without being opened; the 232R and the X-series adapter are listed in
  // device order.
  devices.devices = {Adapter(FT_DEVICE_2232H, "OTHER"), Adapter(FT_DEVICE_232R, "A9K2LX01"),
                     Adapter(FT_DEVICE_X_SERIES, "DN04XQ7B")};
  EXPECT_THAT(Enumerate(50), ElementsAre(Id("A9K2LX01"), Id("DN04XQ7B")));
  EXPECT_EQ(devices.devices[0].opens, 0) << "a device of another type is not opened";
  for (int i : {1, 2}) {
    EXPECT_EQ(devices.devices[static_cast<std::size_t>(i)].opens, 1);
    EXPECT_EQ(devices.devices[static_cast<std::size_t>(i)].closes, 1);
  }
  EXPECT_EQ(devices.OpenHandles(), 0);
}

TEST_F(UsbTransportTest, ListingStopsAtMax) {
  devices.devices = {Adapter(FT_DEVICE_232R, "S1"), Adapter(FT_DEVICE_232R, "S2"),
                     Adapter(FT_DEVICE_232R, "S3")};
  // With max 2, the third adapter is never opened, and max 0 lists nothing.
  EXPECT_THAT(Enumerate(2), ElementsAre(Id("S1"), Id("S2")));
  EXPECT_EQ(devices.devices[2].opens, 0);
  EXPECT_THAT(Enumerate(0), IsEmpty());
}

TEST_F(UsbTransportTest, DevicesThatCannotBeIdentifiedAreLeftOut) {
  devices.devices = {Adapter(FT_DEVICE_232R, "GOOD1"), Adapter(FT_DEVICE_232R, "BUSY"),
                     Adapter(FT_DEVICE_232R, "NOINFO"), Adapter(FT_DEVICE_232R, ""),
                     Adapter(FT_DEVICE_232R, "GOOD2")};
  // BUSY refuses the open and NOINFO fails the info call, so neither yields an id. The empty
  // serial is opened but gives no id and is closed again.
  devices.devices[1].openStatus = FT_DEVICE_NOT_OPENED;
  devices.devices[2].infoStatus = FT_IO_ERROR;
  EXPECT_THAT(Enumerate(50), ElementsAre(Id("GOOD1"), Id("GOOD2")));
  EXPECT_EQ(devices.devices[3].closes, 1) << "an adapter without serial number is closed again";
  EXPECT_EQ(devices.OpenHandles(), 0);
}

TEST_F(UsbTransportTest, AFailedDeviceListMeansNoAdapters) {
  devices.devices = {Adapter(FT_DEVICE_232R, "S1")};
  devices.listStatus = FT_IO_ERROR;
  EXPECT_THAT(Enumerate(50), IsEmpty());
  // With no device list, OpenLink cannot find the id and opens nothing.
  EXPECT_EQ(transport.OpenLink(AdapterIdOf("S1"), 9600), 0);
  EXPECT_EQ(devices.devices[0].opens, 0);
}

struct QueryCase {
  const char* name;
  TestD2xx::Device device;
  FT_STATUS status;
  int opens;
};

class QueryAdapterTest : public UsbTransportTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryAdapterTest, ReturnsTheDriversStatus) {
  // The id starts at 12345 and must keep that value unless the status is FT_OK.
  const auto& c = GetParam();
  devices.devices = {c.device};
  std::uint32_t id = 12345;
  EXPECT_EQ(transport.QueryAdapter(0, &id), c.status);
  EXPECT_EQ(devices.devices[0].opens, c.opens);
  EXPECT_EQ(devices.OpenHandles(), 0);
  EXPECT_EQ(id, c.status == FT_OK ? AdapterIdOf(c.device.serialNumber) : 12345u);
}

// Sets one status field of an otherwise good adapter through a pointer to member, so one case can
// fail the info call and another the open.
TestD2xx::Device Failing(FT_STATUS TestD2xx::Device::*field, FT_STATUS status) {
  auto d = Adapter(FT_DEVICE_232R, "S1");
  d.*field = status;
  return d;
}

// Only FT232R and X-series adapters pass. Other types get FT_NOT_SUPPORTED without being opened,
// so the type is judged before any open, and a failing info call also stops before the open. An
// empty serial is opened, then refused with FT_OTHER_ERROR and closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryAdapterTest,
    ::testing::Values(QueryCase{"ft232r", Adapter(FT_DEVICE_232R, "S1"), FT_OK, 1},
                      QueryCase{"ftx", Adapter(FT_DEVICE_X_SERIES, "S1"), FT_OK, 1},
                      QueryCase{"ft2232h", Adapter(FT_DEVICE_2232H, "S1"), FT_NOT_SUPPORTED, 0},
                      QueryCase{"ft232h", Adapter(FT_DEVICE_232H, "S1"), FT_NOT_SUPPORTED, 0},
                      QueryCase{"bm", Adapter(FT_DEVICE_BM, "S1"), FT_NOT_SUPPORTED, 0},
                      QueryCase{"info_fails", Failing(&TestD2xx::Device::infoStatus, FT_IO_ERROR),
                                FT_IO_ERROR, 0},
                      QueryCase{"open_fails", Failing(&TestD2xx::Device::openStatus, FT_DEVICE_NOT_OPENED),
                                FT_DEVICE_NOT_OPENED, 0},
                      QueryCase{"no_serial", Adapter(FT_DEVICE_232R, ""), FT_OTHER_ERROR, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(UsbTransportTest, QueryOfAnIndexPastTheListFails) {
  std::uint32_t id = 0;
  EXPECT_NE(transport.QueryAdapter(3, &id), FT_OK);
}

// Ids stay under 2^31, so they fit a positive int32 port number. Each is the same on every call,
// and no two of these serials share one.
TEST_F(UsbTransportTest, AdapterIdsAreStableBelow2To31AndTellAdaptersApart) {
  const std::vector<std::string> serials = {"A9K2LX01", "A9K2LX02", "DN04XQ7B", "FTDI", "0",
                                            "AL00AAAA", "ZZZZZZZZ", "A50285BI", "FT1",  "FT2"};
  std::vector<std::uint32_t> ids;
  for (const auto& s : serials) {
    const auto id = AdapterIdOf(s);
    EXPECT_LT(id, 0x80000000u) << s;
    EXPECT_EQ(id, AdapterIdOf(s));
    EXPECT_THAT(ids, Not(Contains(id))) << s;
    ids.push_back(id);
  }
}

// B is device 2 but only the second adapter listed, so the link must open it by its own device
// index, not by its place in the list.
TEST_F(UsbTransportTest, OpenLinkOpensTheAdapterByItsOwnIndexAndSetsTheLine) {
  devices.devices = {Adapter(FT_DEVICE_2232H, "OTHER"), Adapter(FT_DEVICE_232R, "A"),
                     Adapter(FT_DEVICE_X_SERIES, "B")};
  const LinkHandleValue h = transport.OpenLink(AdapterIdOf("B"), 9600);
  ASSERT_NE(h, InvalidLinkHandle);
  EXPECT_EQ(devices.DeviceOf(static_cast<FT_HANDLE>(h)), &devices.devices[2]);
  const auto& b = devices.devices[2];
  EXPECT_EQ(b.baudRate, 9600u);
  EXPECT_EQ(b.wordLength, FT_BITS_8);
  EXPECT_EQ(b.stopBits, FT_STOP_BITS_1);
  EXPECT_EQ(b.parity, FT_PARITY_NONE);
  EXPECT_EQ(b.flowControl, FT_FLOW_NONE);
  EXPECT_EQ(b.xon, 0);
  EXPECT_EQ(b.xoff, 0);
  // Reads give up after 2500 ms, the wait the read tests expect.
  EXPECT_EQ(b.readTimeout, 2500u);
  EXPECT_EQ(b.writeTimeout, 0u) << "writes have no time-out";
  EXPECT_THAT(b.bitModes, IsEmpty()) << "opening leaves the pin alone";
  EXPECT_EQ(devices.OpenHandles(), 1) << "the listing closed what it opened";
}

TEST_F(UsbTransportTest, OpenLinkFailsForAnUnknownIdOrARefusedOpen) {
  devices.devices = {Adapter(FT_DEVICE_232R, "A")};
  EXPECT_EQ(transport.OpenLink(AdapterIdOf("gone"), 9600), 0);
  EXPECT_EQ(devices.OpenHandles(), 0);

  // Listed, then taken by another program before the link opens it.
  devices.devices[0].opensAllowed = 1;
  EXPECT_EQ(transport.OpenLink(AdapterIdOf("A"), 9600), 0);
  // The count of opens stays 1 and nothing is left open after the refused open.
  EXPECT_EQ(devices.devices[0].opens, 1);
  EXPECT_EQ(devices.OpenHandles(), 0);
}

TEST_F(UsbTransportTest, SetterFailuresGoUnnoticed) {
  devices.devices = {Adapter(FT_DEVICE_232R, "A")};
  for (const char* call :
       {"FT_SetBaudRate", "FT_SetDataCharacteristics", "FT_SetFlowControl", "FT_SetTimeouts"})
    devices.failures[call] = FT_IO_ERROR;
  // Failures of the four setup calls still yield a handle.
  EXPECT_NE(transport.OpenLink(AdapterIdOf("A"), 9600), 0);
}

TEST_F(UsbTransportTest, OnlyTheFirst20AdaptersCanBeOpened) {
  for (int i = 1; i <= 21; ++i) devices.devices.push_back(Adapter(FT_DEVICE_232R, "S" + std::to_string(i)));
  EXPECT_EQ(Enumerate(50).size(), 21u) << "the port search lists all";
  // The search lists all 21, but OpenLink looks only through the first 20. S21 is never opened
  // again, while S20 still opens.
  EXPECT_EQ(transport.OpenLink(AdapterIdOf("S21"), 9600), 0);
  EXPECT_EQ(devices.devices[20].opens, 1) << "only the port search opened it";
  EXPECT_NE(transport.OpenLink(AdapterIdOf("S20"), 9600), 0);
}

TEST_F(UsbTransportTest, AReconnectedAdapterIsFoundAtItsNewIndex) {
  devices.devices = {Adapter(FT_DEVICE_232R, "A"), Adapter(FT_DEVICE_232R, "B")};
  const auto first = transport.OpenLink(AdapterIdOf("B"), 9600);
  EXPECT_EQ(devices.DeviceOf(static_cast<FT_HANDLE>(first)), &devices.devices[1]);
  transport.CloseLink(first);
  // Swapping the order moves B to index 0; the id follows the serial, not the position.
  devices.devices = {Adapter(FT_DEVICE_232R, "B"), Adapter(FT_DEVICE_232R, "A")};
  const auto again = transport.OpenLink(AdapterIdOf("B"), 9600);
  EXPECT_EQ(devices.DeviceOf(static_cast<FT_HANDLE>(again)), &devices.devices[0]);
}

TEST_F(UsbTransportTest, CloseWaitsForTheTransmitQueueThenPausesAndCloses) {
  const auto h = OpenFirst();
  // With drainPolls 3, the first three status calls report bytes still queued and the fourth an
  // empty queue. The close then waits 150 ms and calls FT_Close.
  devices.devices[0].drainPolls = 3;
  devices.calls.clear();
  log.Clear();
  // Clock events go into the call list, so the sleep shows in its place among the driver calls.
  log.onEvent = [this](const std::string& e) { devices.calls.push_back(e); };
  transport.CloseLink(h);
  EXPECT_THAT(devices.calls, ElementsAre("FT_GetStatus 0", "FT_GetStatus 0", "FT_GetStatus 0",
                                         "FT_GetStatus 0", "sleep 150", "FT_Close 0"));
  EXPECT_EQ(devices.OpenHandles(), 0);
}

TEST_F(UsbTransportTest, AFailingStatusEndsTheWait) {
  const auto h = OpenFirst();
  devices.devices[0].drainPolls = 1000;
  // The failing status call ends the polling after one call, but the 150 ms pause and the close
  // still happen.
  devices.failures["FT_GetStatus"] = FT_IO_ERROR;
  transport.CloseLink(h);
  EXPECT_THAT(devices.calls, ElementsAre("FT_GetStatus 0", "FT_Close 0"));
  EXPECT_THAT(clock.sleeps, ElementsAre(150));
}

struct WriteCase {
  const char* name;
  FT_STATUS status;
  int limit;  // bytes the device takes per call, -1 all
  int n;
  int result;
};

class LinkWriteTest : public UsbTransportTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(LinkWriteTest, MapsStatusAndCount) {
  const auto& c = GetParam();
  const auto h = OpenFirst();
  devices.devices[0].writeLimit = c.limit;
  if (c.status != FT_OK) devices.failures["FT_Write"] = c.status;
  const std::uint8_t bytes[4] = {0x20, 0x00, 0x0A, 0x2A};
  EXPECT_EQ(transport.LinkWrite(h, bytes, c.n), c.result);
}

// 4 bytes into a device that takes 3 per call gives LinkShortWrite, so the rest is not sent. A
// failing call with bytes to write is also a short write; only a failing call of zero bytes, or a
// negative count, is LinkCallFailed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkWriteTest,
    ::testing::Values(WriteCase{"all_written", FT_OK, -1, 4, LinkOk},
                      WriteCase{"nothing_to_write", FT_OK, -1, 0, LinkOk},
                      WriteCase{"short", FT_OK, 3, 4, LinkShortWrite},
                      WriteCase{"failed_call_wrote_nothing", FT_IO_ERROR, -1, 4, LinkShortWrite},
                      WriteCase{"failed_call_of_nothing", FT_IO_ERROR, -1, 0, LinkCallFailed},
                      WriteCase{"negative_count", FT_OK, -1, -1, LinkCallFailed}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(UsbTransportTest, WriteOnAClosedHandleFails) {
  const std::uint8_t byte = 0;
  // A closed handle 0 gives LinkShortWrite for a write but LinkCallFailed for a read or a pin
  // change.
  EXPECT_EQ(transport.LinkWrite(0, &byte, 1), LinkShortWrite);
  EXPECT_EQ(transport.LinkRead(0, nullptr, 0), LinkCallFailed);
  EXPECT_EQ(transport.SetLinkPin(0, 1, 0), LinkCallFailed);
}

// Serves a fixed reply.
class ReplyPeer final : public AdapterPeer {
 public:
  // Keeps every byte the transport writes.
  void Receive(const std::uint8_t* bytes, std::size_t n) override {
    received.insert(received.end(), bytes, bytes + n);
  }
  // Hands out at most max bytes of the reply and removes them, so later reads see only what is
  // left.
  std::vector<std::uint8_t> TakeOutput(std::size_t max) override {
    const auto n = std::min(max, reply.size());
    std::vector<std::uint8_t> out(reply.begin(), reply.begin() + static_cast<long>(n));
    reply.erase(reply.begin(), reply.begin() + static_cast<long>(n));
    return out;
  }
  std::vector<std::uint8_t> received;
  std::vector<std::uint8_t> reply;
};

struct ReadCase {
  std::size_t available;
  int result;
  bool waited;
};

class LinkReadTest : public UsbTransportTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(LinkReadTest, ReturnsWhatCameWithinTheTimeout) {
  const auto& c = GetParam();
  const auto h = OpenFirst();
  ReplyPeer peer;
  // Fills the reply with 0x31 bytes, so any byte written past n would show in buffer[4].
  peer.reply.assign(c.available, 0x31);
  devices.devices[0].peer = &peer;
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(transport.LinkRead(h, buffer, 4), c.result);
  // 4 or 6 bytes available fill the 4 asked for without a wait. 2 or 0 return what there is after
  // one 2500 ms time-out.
  EXPECT_EQ(readWaits, c.waited ? std::vector<std::uint32_t>{2500} : std::vector<std::uint32_t>{});
  EXPECT_EQ(buffer[4], 0) << "nothing past n";
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkReadTest,
                         ::testing::Values(ReadCase{4, 4, false}, ReadCase{6, 4, false}, ReadCase{2, 2, true},
                                           ReadCase{0, 0, true}),
                         [](const auto& param_info) {
                           return "available_" + std::to_string(param_info.param.available);
                         });

TEST_F(UsbTransportTest, AFailedReadIsCallFailed) {
  const auto h = OpenFirst();
  devices.failures["FT_Read"] = FT_IO_ERROR;
  std::uint8_t buffer[4];
  // A failing FT_Read is reported as LinkCallFailed.
  EXPECT_EQ(transport.LinkRead(h, buffer, 4), LinkCallFailed);
}

struct PinCase {
  std::uint8_t mask;
  std::uint8_t value;
  std::uint16_t bitMode;  // (pin byte << 8) | mode
};

class SetLinkPinTest : public UsbTransportTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(SetLinkPinTest, DrivesTheCbusPinsInBitBangMode) {
  const auto& c = GetParam();
  const auto h = OpenFirst();
  EXPECT_EQ(transport.SetLinkPin(h, c.mask, c.value), LinkOk);
  EXPECT_THAT(devices.devices[0].bitModes, ElementsAre(c.bitMode));
}

// The pin byte is (mask & 0x0F) << 4 | (value & mask & 0x0F), with mode 0x20 in the low byte. E.g.
// mask 0x13 and value 0x02 give 0x32, so 0x3220. Value 0xF1 under mask 1 is cut to 0x11.
INSTANTIATE_TEST_SUITE_P(Cases, SetLinkPinTest,
                         ::testing::Values(PinCase{1, 0, 0x1020}, PinCase{1, 1, 0x1120},
                                           PinCase{1, 0xF1, 0x1120}, PinCase{0x0F, 0x0A, 0xFA20},
                                           PinCase{0x13, 0x02, 0x3220}),
                         [](const auto& param_info) { return "case_" + std::to_string(param_info.index); });

TEST_F(UsbTransportTest, AFailedPinCallIsReported) {
  const auto h = OpenFirst();
  devices.failures["FT_SetBitMode"] = FT_IO_ERROR;
  // A failing FT_SetBitMode is reported as LinkCallFailed.
  EXPECT_EQ(transport.SetLinkPin(h, 1, 0), LinkCallFailed);
}

}  // namespace
}  // namespace orvel
