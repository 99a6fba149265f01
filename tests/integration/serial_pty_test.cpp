/*
 * Runs the serial transport against a simulated unit behind a pseudo-terminal, with the real
 * system clock, so that line settings, port locking, port search and timed reads are checked on a
 * real terminal device. Before each test the fixture links the unit's slave side into a temporary
 * ports folder as port 7 and starts the unit. The transport then finds the unit through that
 * folder. The read-rule cases change the unit's behaviour before the link opens and bound how long
 * one four-byte read may take. The last test drives whole exchanges through UnitExchanges and
 * counts the frames the unit received.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "link/serial_transport.h"
#include "link/unit_protocol.h"
#include "sim/pty_unit.h"
#include "support/fake_device_lister.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using ::testing::ElementsAre;

constexpr std::uint32_t kPort = 7;

// Milliseconds that f took.
long long TimeOf(const std::function<void()>& f) {
  const auto start = steady_clock::now();
  f();
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
}

class SerialPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip comes before LinkInto and Start, so on a machine without a pseudo-terminal every
    // test is skipped rather than failed.
    if (!unit.ok()) GTEST_SKIP() << "no pseudo-terminal on this machine";
    ASSERT_TRUE(unit.LinkInto(folder, kPort));
    ASSERT_TRUE(unit.Start());
  }

  testing::TempDir tmp;
  // Declaration order matters here: tmp, folder, unit, clock and lister are all built before
  // transport, which takes the clock, folder and lister in its constructor.
  std::filesystem::path folder = tmp.path() / "ports";
  sim::PtyUnit unit;
  SystemClock clock;
  testing::FakeDeviceLister lister;
  SerialTransport transport{clock, folder, lister};
};

// One read scenario. setUp alters the unit before the link opens, expected is LinkRead's return
// value, and minMs..maxMs bounds how long the read takes on the wall clock.
struct ReadCase {
  const char* name;
  std::function<void(sim::PtyUnit&)> setUp;
  int expected;
  long long minMs;
  long long maxMs;
};

// Lets gtest print the case name for a failing parameter instead of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadRuleTest : public SerialPtyTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadRuleTest, ReturnsWhenAllCameOrWhenTheTimeIsUp) {
  const ReadCase& c = GetParam();
  // The fault is set before OpenLink, so the unit already behaves this way when the query arrives.
  c.setUp(unit);
  const LinkHandleValue h = transport.OpenLink(kPort, 9600);
  ASSERT_NE(h, InvalidLinkHandle);
  const Frame query = SimpleCommand(CmdGetRequiredVersion);
  ASSERT_EQ(transport.LinkWrite(h, query.data(), 4), LinkOk);
  std::uint8_t got[4] = {};
  int count = -9;
  // Only LinkRead is timed. The write before it has already returned.
  const auto ms = TimeOf([&] { count = transport.LinkRead(h, got, 4); });
  EXPECT_EQ(count, c.expected);
  EXPECT_GE(ms, c.minMs);
  EXPECT_LE(ms, c.maxMs);
  // The two leading bytes are checked whenever at least two came, so the OnlyTwo case is covered
  // too.
  if (count >= 2) {
    EXPECT_THAT(std::vector<std::uint8_t>(got, got + 2), ElementsAre('1', '3'));
  }
  transport.CloseLink(h);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReadRuleTest,
    ::testing::Values(
        ReadCase{"AllAtOnce", [](sim::PtyUnit&) {}, 4, 0, 1000},
        // In pieces: the read gathers them instead of returning with the first.
        ReadCase{"Paced", [](sim::PtyUnit& u) { u.SetByteGap(milliseconds(100)); }, 4, 250, 2000},
        ReadCase{"OnlyTwo",
                 [](sim::PtyUnit& u) { u.WithUnit([](sim::SimUnit& s) { s.faults.shortReply = 2; }); }, 2,
                 2300, 4000},
        ReadCase{"Silent",
                 [](sim::PtyUnit& u) { u.WithUnit([](sim::SimUnit& s) { s.faults.silent = true; }); }, 0,
                 2300, 4000}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST_F(SerialPtyTest, OpenSetsARaw9600LineWithoutFlowControl) {
  const LinkHandleValue h = transport.OpenLink(kPort, 9600);
  ASSERT_NE(h, InvalidLinkHandle);
  const auto t = unit.LineSettings();
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(cfgetispeed(&*t), B9600);
  EXPECT_EQ(cfgetospeed(&*t), B9600);
  EXPECT_EQ(t->c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t->c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t->c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(t->c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(t->c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t->c_oflag & OPOST, 0u);
  // With VMIN and VTIME both zero, a raw read never blocks in the terminal driver, so any waiting
  // has to come from the transport itself.
  EXPECT_EQ(t->c_cc[VMIN], 0);
  EXPECT_EQ(t->c_cc[VTIME], 0);
  EXPECT_EQ(::fcntl(h, F_GETFL) & O_NONBLOCK, 0) << "reads wait in poll, not in a busy loop";
  transport.CloseLink(h);
}

TEST_F(SerialPtyTest, APortHeldElsewhereDoesNotOpen) {
  // Held by ourselves: a second open fails until the first is closed.
  const LinkHandleValue first = transport.OpenLink(kPort, 9600);
  ASSERT_NE(first, InvalidLinkHandle);
  // first still holds the port, so a second open of the same port is refused.
  EXPECT_EQ(transport.OpenLink(kPort, 9600), InvalidLinkHandle);
  transport.CloseLink(first);

  // Held by another program.
  const int other = ::open(unit.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  // An exclusive, non-blocking flock taken on another descriptor stands for another program
  // holding the line. The transport's open must fail against it.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(transport.OpenLink(kPort, 9600), InvalidLinkHandle);
  ::close(other);

  // A rate the line cannot take fails and leaves the port free.
  EXPECT_EQ(transport.OpenLink(kPort, 9601), InvalidLinkHandle);
  // Opening at 9600 right after the refused 9601 shows that the failed open released the port and
  // its lock.
  const LinkHandleValue again = transport.OpenLink(kPort, 9600);
  EXPECT_NE(again, InvalidLinkHandle);
  transport.CloseLink(again);
}

TEST_F(SerialPtyTest, AnyNameThePortSearchCountsOpens) {
  // LinkInto made the link as com7. Renaming it to COM07 checks that the search accepts other
  // letter case and leading zeros for the same number.
  std::filesystem::rename(folder / "com7", folder / "COM07");
  std::int32_t ports[4] = {};
  ASSERT_EQ(transport.EnumeratePorts(4, ports), 1);
  ASSERT_EQ(ports[0], static_cast<std::int32_t>(kPort));
  const LinkHandleValue h = transport.OpenLink(kPort, 9600);
  EXPECT_NE(h, InvalidLinkHandle);
  transport.CloseLink(h);
}

TEST_F(SerialPtyTest, WholeExchangesReachTheUnit) {
  unit.WithUnit([](sim::SimUnit& s) {
    // QueryRequiredVersion is expected to turn this text into the integer 122.
    s.requiredVersion = "122";
    // Fills addresses 128..245 with 5*i+3 cut to a byte. For i = 60 that is 303, which is stored
    // as 47, and the check below applies the same & 0xFF.
    for (int i = 0; i < 118; ++i)
      s.memory[static_cast<std::size_t>(128 + i)] = static_cast<std::uint8_t>(5 * i + 3);
  });
  testing::RecordingHost host;
  LinkState state;
  state.PortNumber = static_cast<std::int32_t>(kPort);
  UnitExchanges link{transport, clock, host, state};

  const auto openMs = TimeOf([&] { link.EnsureLinkOpen(&state.LinkHandle, state.PortNumber, 9600); });
  ASSERT_NE(state.LinkHandle, InvalidLinkHandle);
  // The 20 ms allowance absorbs clock granularity while still proving that the open waited its
  // settle pause.
  EXPECT_GE(openMs, kOpenSettleMs - 20);
  // A successful open changes the port box colour exactly once, to lime.
  EXPECT_THAT(host.portBoxColors, ElementsAre(clLime));

  EXPECT_EQ(link.QueryRequiredVersion(), 122);
  EXPECT_EQ(link.ReadBlock(128, 245), 1);
  for (int i = 0; i < 118; ++i)
    EXPECT_EQ(state.ReceiveBuffer[static_cast<std::size_t>(i)], (5 * i + 3) & 0xFF) << i;
  EXPECT_THAT(host.lines,
              ElementsAre("BC auslesen...", "BC Daten wurden richtig ausgelesen!", "BC Version -->V1.30"));

  const auto closeMs = TimeOf([&] { transport.CloseLink(state.LinkHandle); });
  EXPECT_GE(closeMs, kCloseSettleMs - 20);
  // Counts every frame the unit received over the whole test, so an extra or missing frame from
  // the open, the query or the block read changes this count.
  EXPECT_EQ(unit.WithUnit([](sim::SimUnit& s) { return s.frames.size(); }), 3u);
}

}  // namespace
}  // namespace orvel
