/*
 * Tests the serial transport's port search, port opening and byte I/O without a serial line. The
 * port search works on a folder of links named like COMn. The fixture points the transport at a
 * temporary folder and a fake device lister, and tests either make links there by hand or let the
 * transport create links for listed devices. A fake clock records pauses instead of waiting.
 * SerialIoTest reuses the same fixture on a pipe, so the read, write and close loops run on real
 * descriptors.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/serial_transport.h"
#include "support/fake_clock.h"
#include "support/fake_device_lister.h"
#include "support/closed_device.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Creates a one-byte regular file, making parent folders as needed, to stand in for a device node.
void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p);
  out.put('x').flush();
  EXPECT_TRUE(out.good()) << "could not make " << p;
}

class SerialPortsTest : public ::testing::Test {
 protected:
  testing::TempDir tmp;
  fs::path folder = tmp.path() / "ports";
  testing::FakeClock clock;
  testing::FakeDeviceLister lister;
  SerialTransport transport{clock, folder, lister};

  std::vector<std::int32_t> Enumerate(int max) {
    // One slot beyond max is filled with -7, so a write past the returned count is caught by the
    // check below.
    std::vector<std::int32_t> ports(static_cast<std::size_t>(std::max(max, 0)) + 1, -7);
    const int count = transport.EnumeratePorts(max, ports.data());
    EXPECT_GE(count, 0);
    EXPECT_LE(count, std::max(max, 0));
    EXPECT_EQ(ports[static_cast<std::size_t>(count)], -7) << "wrote past the count";
    ports.resize(static_cast<std::size_t>(count));
    return ports;
  }

  // Hand-made entries: the port search only looks at the names.
  void AddEntries(const std::vector<std::string>& names) {
    fs::create_directories(folder);
    // Targets under /nonexistent never resolve, so these links can only be judged by their names.
    for (const auto& name : names) fs::create_symlink("/nonexistent/" + name, folder / name);
  }

  // The folder's links as name -> target.
  std::map<std::string, std::string> Links() {
    std::map<std::string, std::string> links;
    for (const auto& e : fs::directory_iterator(folder))
      links[e.path().filename().string()] = fs::read_symlink(e.path()).string();
    return links;
  }
};

// The cases show the rule. A case-insensitive COM prefix must come first, followed by decimal
// digits; leading zeros are allowed, trailing text is ignored, and the result must lie in 1..255.
// No digits, a sign or space, 0, a value above 255 or an overflowing number all give 0.
TEST(ComPortNumberTest, ReadsTheComNameRule) {
  const struct {
    const char* name;
    int port;
  } cases[] = {
      {"LPT1", 0},
      {"COM3", 3},
      {"com12", 12},
      {"COM0", 0},
      {"COM256", 0},
      {"COMX", 0},
      {"cOm255", 255},
      {"Com1", 1},
      {"COM", 0},
      {"CO", 0},
      {"", 0},
      {"XCOM3", 0},
      {"COM-3", 0},
      {"COM 3", 0},
      {"COM+3", 0},
      {"COM007", 7},
      {"COM7x", 7},
      {"com12.old", 12},
      {"COM99999999999999999999", 0},
      {"COM0255", 255},
  };
  for (const auto& c : cases) EXPECT_EQ(ComPortNumber(c.name), c.port) << c.name;
}

TEST_F(SerialPortsTest, ListsMatchingNamesInAscendingOrder) {
  // COM0, COM256, COMX and the non-COM names are left out. The rest come back sorted by number,
  // whatever their order or letter case.
  AddEntries({"LPT1", "com12", "COM3", "COM0", "COM256", "COMX", "com7", "readme"});
  EXPECT_THAT(Enumerate(50), ElementsAre(3, 7, 12));
  EXPECT_THAT(Enumerate(2), ElementsAre(3, 7));
  EXPECT_THAT(Enumerate(0), IsEmpty());
  // A null output array gives a count of 0.
  EXPECT_EQ(transport.EnumeratePorts(5, nullptr), 0);
}

TEST_F(SerialPortsTest, MaxCutsALongListAfterTheLowestNumbers) {
  std::vector<std::string> names;
  std::vector<std::int32_t> first50;
  // The names are added in descending order, so the cut at 50 must happen after sorting, not
  // follow folder order.
  for (int n = 60; n >= 1; --n) names.push_back("com" + std::to_string(n));
  for (int n = 1; n <= 50; ++n) first50.push_back(n);
  AddEntries(names);
  EXPECT_THAT(Enumerate(50), ElementsAreArray(first50));
}

TEST_F(SerialPortsTest, TwoNamesOfOnePortCountOnce) {
  // All three names give 3, so 3 appears once.
  AddEntries({"com3", "COM3", "com03"});
  EXPECT_THAT(Enumerate(50), ElementsAre(3));
}

TEST_F(SerialPortsTest, NoFolderAndNoDevicesGiveNoPorts) {
  EXPECT_THAT(Enumerate(50), IsEmpty());
  // With no devices the search does not create the folder.
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(SerialPortsTest, NewDevicesGetTheLowestFreeNumbersOnce) {
  const fs::path dev = tmp.path() / "dev";
  for (const char* name : {"ttyUSB0", "ttyACM0", "ttyS5"}) Touch(dev / name);
  fs::create_directories(dev / "by-id");
  fs::create_symlink(dev / "ttyUSB0", dev / "by-id" / "usb-adapter");
  AddEntries({"com1"});
  fs::create_symlink(dev / "ttyACM0", folder / "com3");

  // gone does not exist and is skipped. ttyACM0 already has com3, so ttyUSB0 takes com2, the
  // lowest free number after com1, and ttyS5 takes com4.
  lister.devices = {(dev / "ttyUSB0").string(), (dev / "ttyACM0").string(), (dev / "gone").string(),
                    (dev / "by-id" / ".." / "ttyS5").string()};
  EXPECT_THAT(Enumerate(50), ElementsAre(1, 2, 3, 4));
  const auto first = Links();
  EXPECT_EQ(first.at("com2"), (dev / "ttyUSB0").string());
  EXPECT_EQ(first.at("com3"), (dev / "ttyACM0").string()) << "an already linked device keeps its link";
  // The link keeps the path exactly as the lister gave it, including the .. step.
  EXPECT_EQ(first.at("com4"), (dev / "by-id" / ".." / "ttyS5").string());
  EXPECT_EQ(first.size(), 4u);

  // The same devices again, one of them under another name of the same node: nothing new.
  lister.devices.push_back((dev / "by-id" / "usb-adapter").string());
  // usb-adapter resolves to ttyUSB0, which already has com2, so no link is added.
  EXPECT_THAT(Enumerate(50), ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(Links(), first);
}

TEST_F(SerialPortsTest, TheFirstDeviceCreatesTheFolder) {
  Touch(tmp.path() / "ttyUSB1");
  lister.devices = {(tmp.path() / "ttyUSB1").string()};
  EXPECT_THAT(Enumerate(50), ElementsAre(1));
  EXPECT_EQ(fs::read_symlink(folder / "com1"), tmp.path() / "ttyUSB1");
}

TEST_F(SerialPortsTest, AFullFolderLinksNoMore) {
  std::vector<std::string> names;
  for (int n = 1; n <= 255; ++n) names.push_back("com" + std::to_string(n));
  AddEntries(names);
  Touch(tmp.path() / "ttyUSB1");
  lister.devices = {(tmp.path() / "ttyUSB1").string()};
  // Numbers stop at 255, so with every number taken the new device gets none.
  EXPECT_EQ(Enumerate(300).size(), 255u);
  EXPECT_EQ(Links().size(), 255u);
}

int OpenFds() {
  int count = 0;
  // Each entry in /proc/self/fd is an open descriptor. The iterator's own descriptor is counted in
  // both calls alike.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_F(SerialPortsTest, OpenFailsWithoutAUsableDevice) {
  fs::create_directories(folder);
  fs::create_symlink(tmp.path() / "gone", folder / "com2");
  fs::create_symlink("/dev/null", folder / "com4");  // opens, but is no serial line
  Touch(folder / "com5");
  const int fdsBefore = OpenFds();
  // 0 and 1 have no link, 2 dangles, 4 is not a terminal, 5 is a regular file, and 256 and
  // 0xFFFFFFFF lie beyond any COM number.
  for (std::uint32_t port : {0u, 1u, 2u, 4u, 5u, 256u, 0xFFFFFFFFu})
    EXPECT_EQ(transport.OpenLink(port, 9600), InvalidLinkHandle) << port;
  EXPECT_EQ(OpenFds(), fdsBefore) << "a failed open must not keep its descriptor";
  EXPECT_FALSE(transport.LastOpenRefusal().has_value()) << "none of these is a matter of permission";
}

// A device the user may not open: the refusal names the device and the group that may open it. Root
// opens any file, so as root the open runs in a child that became nobody, on a device of group dialout.
TEST_F(SerialPortsTest, ADeviceWeMayNotOpenNamesItsGroup) {
  const fs::path device = tmp.path() / "dev" / "ttyUSB0";
  Touch(device);
  fs::create_directories(folder);
  fs::create_symlink(device, folder / "com3");
  // CloseDevice prepares the device so that the open is refused for lack of permission, or it
  // returns a reason to skip.
  const testing::ClosedDevice closed = testing::CloseDevice(device, tmp.path(), folder);
  if (!closed.skipReason.empty()) GTEST_SKIP() << closed.skipReason;
  ASSERT_FALSE(::testing::Test::HasFailure()) << "the device could not be closed";

  const std::string seen = testing::AsUnprivilegedUser([this] {
    if (transport.OpenLink(3, 9600) != InvalidLinkHandle) return std::string("opened");
    const auto refusal = transport.LastOpenRefusal();
    return refusal ? refusal->device + " | " + refusal->group : std::string("no refusal");
  });
  // The refusal names the device by its resolved path, not by the com3 link.
  EXPECT_EQ(seen, fs::canonical(device).string() + " | " + closed.group);

  // The next open that fails for another reason forgets it.
  fs::remove(device);
  // With the device gone the open fails for a missing file, and that failure clears the earlier
  // refusal.
  EXPECT_EQ(transport.OpenLink(3, 9600), InvalidLinkHandle);
  EXPECT_FALSE(transport.LastOpenRefusal().has_value());
}

TEST_F(SerialPortsTest, PinCannotBeDriven) {
  // Every handle, valid or not, and every mask and value give LinkCallFailed.
  for (LinkHandleValue h : {InvalidLinkHandle, 0, 3})
    for (std::uint8_t mask : {0, 1, 0xFF})
      for (std::uint8_t value : {0, 1})
        EXPECT_EQ(transport.SetLinkPin(h, mask, value), LinkCallFailed) << h << " " << +mask << " " << +value;
}

class ScopedEnv {
 public:
  // Saves the old value before changing it, and a null value unsets the variable. Only the pointer
  // to name is kept, so that string must outlive this object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Puts the saved value back, or unsets the variable if it had none before.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPortsFolderTest, FollowsTheUsersConfigFolder) {
  testing::TempDir tmp;
  const auto config = tmp.path() / "config";
  const auto home = tmp.path() / "home";
  const struct {
    const char* xdg;
    fs::path expected;
  } cases[] = {
      {config.c_str(), config / "vexorium/OrvelSetup/ports"},
      {nullptr, home / ".config/vexorium/OrvelSetup/ports"},
      {"", home / ".config/vexorium/OrvelSetup/ports"},
  };
  // HOME is set once for all cases, so both the unset and the empty XDG_CONFIG_HOME fall back to
  // home/.config.
  ScopedEnv homeEnv("HOME", home.c_str());
  for (const auto& c : cases) {
    // Set for each case and restored at the end of each loop iteration.
    ScopedEnv xdgEnv("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(DefaultPortsFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

// Reads and writes on a pipe: the loops of the transport without a serial line and without waiting.
class SerialIoTest : public SerialPortsTest {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(fds), 0); }
  // An end that is already closed is marked -1 and skipped, so no descriptor number is closed
  // twice.
  void TearDown() override {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  void CloseWriteEnd() {
    ::close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST_F(SerialIoTest, ReadReturnsAsSoonAsTheBytesAreThere) {
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(transport.LinkWrite(fds[1], bytes, 6), LinkOk);
  std::uint8_t got[8] = {};
  // Four bytes are asked for while six are waiting, so the read returns four and leaves two for
  // the next call.
  EXPECT_EQ(transport.LinkRead(fds[0], got, 4), 4);
  EXPECT_EQ(transport.LinkRead(fds[0], got + 4, 2), 2);
  EXPECT_THAT(std::vector<std::uint8_t>(got, got + 6), ElementsAre(1, 2, 3, 4, 5, 6));
  // A zero-length read returns 0.
  EXPECT_EQ(transport.LinkRead(fds[0], got, 0), 0);
}

TEST_F(SerialIoTest, AHungUpLineEndsTheReadWithWhatCame) {
  const std::uint8_t bytes[] = {9, 8};
  ASSERT_EQ(transport.LinkWrite(fds[1], bytes, 2), LinkOk);
  CloseWriteEnd();
  std::uint8_t got[4] = {};
  // The write end is closed, so the read returns the two bytes that came instead of waiting for
  // four, and the next read returns 0.
  EXPECT_EQ(transport.LinkRead(fds[0], got, 4), 2);
  EXPECT_EQ(transport.LinkRead(fds[0], got, 4), 0);
}

TEST_F(SerialIoTest, AWriteLargerThanTheLineTakesAtOnceArrivesWhole) {
  // Non-blocking and larger than the pipe: the write goes out in parts.
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
  std::vector<std::uint8_t> out(256 * 1024);
  // The i/256 term shifts the pattern for each 256-byte block, so a repeated or skipped chunk
  // would not match.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  std::vector<std::uint8_t> in;
  // The reader drains the pipe until end of file, which comes once the write end is closed after
  // LinkWrite returns.
  std::thread reader([&] {
    std::uint8_t chunk[4096];
    ssize_t r;
    while ((r = ::read(fds[0], chunk, sizeof chunk)) > 0) in.insert(in.end(), chunk, chunk + r);
  });
  EXPECT_EQ(transport.LinkWrite(fds[1], out.data(), static_cast<int>(out.size())), LinkOk);
  CloseWriteEnd();
  reader.join();
  EXPECT_TRUE(in == out);
}

TEST_F(SerialIoTest, BadHandlesAndCountsReportByResult) {
  int closedFd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(closedFd, 0);
  ::close(closedFd);
  std::uint8_t buf[4] = {};
  // closedFd names a descriptor that was closed just above.
  for (LinkHandleValue h : {InvalidLinkHandle, closedFd}) {
    EXPECT_EQ(transport.LinkRead(h, buf, 4), LinkCallFailed) << h;
    // A failed call that wrote too little reports the short write; with nothing to write, the failure.
    EXPECT_EQ(transport.LinkWrite(h, buf, 4), LinkShortWrite) << h;
    EXPECT_EQ(transport.LinkWrite(h, buf, 0), LinkCallFailed) << h;
  }
  // A negative count fails on both calls even with a good handle, while a zero-length write on a
  // good handle succeeds.
  EXPECT_EQ(transport.LinkRead(fds[0], buf, -1), LinkCallFailed);
  EXPECT_EQ(transport.LinkWrite(fds[1], buf, -1), LinkCallFailed);
  EXPECT_EQ(transport.LinkWrite(fds[1], buf, 0), LinkOk);
}

TEST_F(SerialIoTest, CloseWaitsItsPauseAndReleasesTheHandle) {
  transport.CloseLink(fds[1]);
  // The fake clock records a single kCloseSettleMs pause instead of waiting.
  EXPECT_THAT(clock.sleeps, ElementsAre(kCloseSettleMs));
  EXPECT_EQ(::fcntl(fds[1], F_GETFD), -1) << "the handle is closed";
  // Marked as closed so that TearDown does not close the same number again.
  fds[1] = -1;
}

}  // namespace
}  // namespace orvel
