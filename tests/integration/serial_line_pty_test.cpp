#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link/serial_transport.h"
#include "link/unit_protocol.h"
#include "support/fake_clock.h"
#include "support/fake_device_lister.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;

constexpr std::uint32_t kPort = 4;

// A bare pseudo-terminal: the test plays the far end of the line itself and may hang it up.
class SerialLinePtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0)
      GTEST_SKIP() << "no pseudo-terminal on this machine";
    slave = name;
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(slave, folder / ("com" + std::to_string(kPort)));
  }
  void TearDown() override {
    if (master >= 0) ::close(master);
  }

  // Reads n bytes from the master end, waiting up to a second for each piece.
  std::vector<std::uint8_t> TakeFromLine(std::size_t n) const {
    std::vector<std::uint8_t> got;
    while (got.size() < n) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) break;
      std::uint8_t b[64];
      const ssize_t r = ::read(master, b, std::min(sizeof b, n - got.size()));
      if (r <= 0) break;
      got.insert(got.end(), b, b + r);
    }
    return got;
  }

  int master = -1;
  std::string slave;
  testing::TempDir tmp;
  std::filesystem::path folder = tmp.path() / "ports";
  testing::FakeClock clock;
  testing::FakeDeviceLister lister;
  SerialTransport transport{clock, folder, lister};
};

// Waits until the reader of fd has taken sent off the line: the bytes stand in its buffer at
// destination and none wait in the line's input queue. A hang-up throws away what was not read yet,
// so the far end may only hang up after this. The input queue alone cannot tell: it is empty as well
// before the bytes have reached it. False when it has not happened within ten seconds.
bool ReaderTook(int fd, const std::uint8_t* destination, const std::vector<std::uint8_t>& sent) {
  // The reader's read() fills destination on another thread; read it afresh each time.
  const volatile std::uint8_t* seen = destination;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    int waiting = -1;
    bool arrived = true;
    for (std::size_t i = 0; i < sent.size(); ++i) arrived = arrived && seen[i] == sent[i];
    if (arrived && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool ExclusiveFlag(int fd) {
  int exclusive = 0;
  EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  return exclusive != 0;
}

// Other programs' opens are refused while we hold the port (EBUSY from TIOCEXCL), and work again once
// we closed it. Root passes TIOCEXCL, so as root the plain opens come from a child that became nobody.
TEST_F(SerialLinePtyTest, WhileWeHoldThePortOtherProgramsCannotOpenIt) {
  if (const auto why = testing::WhyNoUnprivilegedUser()) GTEST_SKIP() << *why;
  // Readable and writable for anyone: only the exclusive hold may keep another user's program out.
  ASSERT_EQ(::chmod(slave.c_str(), 0666), 0);
  ASSERT_EQ(testing::PlainOpenBy(slave), "opened");

  const LinkHandleValue h = transport.OpenLink(kPort, 9600);
  ASSERT_NE(h, InvalidLinkHandle);
  EXPECT_TRUE(ExclusiveFlag(h));
  EXPECT_EQ(testing::PlainOpenBy(slave), "EBUSY");

  transport.CloseLink(h);
  EXPECT_EQ(testing::PlainOpenBy(slave), "opened") << "the exclusive hold must end with the link";
  const int other = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  EXPECT_FALSE(ExclusiveFlag(other));
  ::close(other);
}

// A port another program holds stays refused, whether it holds it by flock or by TIOCEXCL alone, even
// for root, whom TIOCEXCL does not stop at the open; and a refused open leaves the holder's flag alone.
TEST_F(SerialLinePtyTest, APortHeldExclusivelyByAnotherProgramDoesNotOpen) {
  const int other = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::ioctl(other, TIOCEXCL), 0);
  EXPECT_EQ(transport.OpenLink(kPort, 9600), InvalidLinkHandle);
  EXPECT_TRUE(ExclusiveFlag(other));
  ASSERT_EQ(::ioctl(other, TIOCNXCL), 0);

  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(transport.OpenLink(kPort, 9600), InvalidLinkHandle);
  EXPECT_FALSE(ExclusiveFlag(other));
  ::close(other);

  const LinkHandleValue h = transport.OpenLink(kPort, 9600);
  EXPECT_NE(h, InvalidLinkHandle);
  if (h != InvalidLinkHandle) transport.CloseLink(h);
}

// The unit's side hangs up after five bytes of a 119-byte block: the read keeps the five, so the block
// read reports a wrong sum instead of no reply at all.
TEST_F(SerialLinePtyTest, AReplyCutByAHangUpKeepsWhatCame) {
  testing::RecordingHost host;
  LinkState state;
  state.PortNumber = static_cast<std::int32_t>(kPort);
  UnitExchanges link{transport, clock, host, state};
  link.EnsureLinkOpen(&state.LinkHandle, state.PortNumber, 9600);
  ASSERT_NE(state.LinkHandle, InvalidLinkHandle);

  std::vector<std::uint8_t> request;
  std::thread unit([&] {
    request = TakeFromLine(4);
    const std::vector<std::uint8_t> part = {0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(::write(master, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    EXPECT_TRUE(ReaderTook(state.LinkHandle, state.ReceiveBuffer.data(), part))
        << "the read never took the five bytes";
    ::close(master);
    master = -1;
  });
  const int result = link.ReadBlock(128, 245);
  unit.join();

  EXPECT_THAT(request, ElementsAre(0x08, 0x80, 0x76, 0xFE));
  EXPECT_EQ(result, 0);
  EXPECT_THAT(host.lines, ElementsAre("BC auslesen...", "BC Daten wurden falsch ausgelesen!"));
  EXPECT_THAT(std::vector<std::uint8_t>(state.ReceiveBuffer.begin(), state.ReceiveBuffer.begin() + 5),
              ElementsAre(0x11, 0x22, 0x33, 0x44, 0x55));
  transport.CloseLink(state.LinkHandle);
}

// Straight at the transport: what came before the hang-up is the result, nothing came gives 0.
TEST_F(SerialLinePtyTest, ReadAcrossAHangUpReturnsTheCountThatCame) {
  const LinkHandleValue h = transport.OpenLink(kPort, 9600);
  ASSERT_NE(h, InvalidLinkHandle);
  std::uint8_t got[4] = {};
  std::thread unit([&] {
    const std::vector<std::uint8_t> part = {'1', '3'};
    EXPECT_EQ(::write(master, part.data(), part.size()), 2);
    EXPECT_TRUE(ReaderTook(h, got, part)) << "the read never took the two bytes";
    ::close(master);
    master = -1;
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(transport.LinkRead(h, got, 4), 2);
  unit.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kLinkReadTimeoutMs))
      << "a hung-up line has nothing more to wait for";
  EXPECT_EQ(got[0], '1');
  EXPECT_EQ(got[1], '3');
  EXPECT_EQ(transport.LinkRead(h, got, 4), 0);
  transport.CloseLink(h);
}

}  // namespace
}  // namespace orvel
