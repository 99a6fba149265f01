#include "usb/libftdi_d2xx.h"

#include <fcntl.h>
#include <ftdi.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "usb/fake_libftdi.h"
#include "usb/kernel_tty.h"
#include "usb/usb_transport.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Usb;

// A pseudo-terminal standing in for an adapter's ttyUSBn; the test plays the programs that hold it.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 &&
        ::ptsname_r(master_, name, sizeof name) == 0)
      slave_ = name;
  }
  ~Pty() {
    if (holder_ >= 0) ::close(holder_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return !slave_.empty(); }
  const std::string& slave() const { return slave_; }
  // Another program opens the port, as a serial terminal would: with flock, with TIOCEXCL or plainly.
  enum class Hold { Flock, Exclusive, Plain };
  void HeldBy(Hold how) {
    holder_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder_, 0);
    if (how == Hold::Flock) {
      ASSERT_EQ(::flock(holder_, LOCK_EX | LOCK_NB), 0);
    } else if (how == Hold::Exclusive) {
      ASSERT_EQ(::ioctl(holder_, TIOCEXCL), 0);
    }
  }
  void Release() {
    if (holder_ >= 0) {
      ::ioctl(holder_, TIOCNXCL);
      ::close(holder_);
    }
    holder_ = -1;
  }

 private:
  int master_ = -1;
  int holder_ = -1;
  std::string slave_;
};

// sysfs and /dev in small: the interface folder of a USB device, a ttyUSBn in it, and its node.
class KernelPortsTest : public ::testing::Test {
 protected:
  // Puts ttyName under the interface folder interfaceName and makes its node lead to pty.
  void KernelPort(const std::string& interfaceName, const std::string& ttyName, const Pty& pty) {
    fs::create_directories(sysfs / interfaceName / ttyName / "tty" / ttyName);
    fs::create_directories(dev);
    fs::create_symlink(pty.slave(), dev / ttyName);
  }

  testing::TempDir tmp;
  fs::path sysfs = tmp.path() / "sys/bus/usb/devices";
  fs::path dev = tmp.path() / "dev";
};

TEST_F(KernelPortsTest, APortIsHeldWhenItsHolderLockedItOrMadeItExclusive) {
  const struct {
    const char* name;
    bool listed;
    bool node;
    std::optional<Pty::Hold> hold;
    bool held;
  } cases[] = {
      {"NoKernelPort", false, false, std::nullopt, false},
      {"Free", true, true, std::nullopt, false},
      {"Locked", true, true, Pty::Hold::Flock, true},
      {"Exclusive", true, true, Pty::Hold::Exclusive, true},
      // Linux does not tell us about a plain open; the adapter counts as free.
      {"OpenedPlainly", true, true, Pty::Hold::Plain, false},
      {"NoNode", true, false, std::nullopt, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal on this machine";
    const std::string interfaceName = "1-" + std::to_string(++n) + ":1.0";
    const std::string tty = "ttyUSB" + std::to_string(n);
    fs::create_directories(sysfs / interfaceName / "power");
    if (c.listed) fs::create_directories(sysfs / interfaceName / tty / "tty" / tty);
    fs::create_directories(dev);
    if (c.node) fs::create_symlink(pty.slave(), dev / tty);
    if (c.hold) {
      ASSERT_NO_FATAL_FAILURE(pty.HeldBy(*c.hold));
    }
    EXPECT_EQ(KernelTtyHeld(sysfs / interfaceName, dev), c.held);
    if (c.hold == Pty::Hold::Flock) {
      // Looking must not take the port: the holder's lock is still the only one.
      const int again = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      ASSERT_GE(again, 0);
      EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);
      EXPECT_EQ(errno, EWOULDBLOCK) << "refused for the lock, not for another reason";
      ::close(again);
    }
  }
  EXPECT_FALSE(KernelTtyHeld(sysfs / "9-9:1.0", dev)) << "no such device";
}

// The libftdi layer over a stand-in for libftdi1 and libusb.
class LibFtdiTest : public KernelPortsTest {
 protected:
  LibFtdiTest() { Usb() = {}; }
  ~LibFtdiTest() override {
    d2xx.reset();
    Usb() = {};
  }

  libusb_device* Attach(std::uint8_t address, std::vector<std::uint8_t> ports, std::uint16_t bcdDevice,
                        std::string serial) {
    auto device = std::make_unique<libusb_device>();
    device->bus = 1;
    device->address = address;
    device->ports = std::move(ports);
    device->bcdDevice = bcdDevice;
    device->product = bcdDevice == 0x1000 ? 0x6015 : 0x6001;
    device->serialNumber = std::move(serial);
    Usb().attached.push_back(device.get());
    devices.push_back(std::move(device));
    return devices.back().get();
  }
  std::uint32_t List() {
    std::uint32_t n = 0;
    EXPECT_EQ(d2xx->FT_CreateDeviceInfoList(&n), FT_OK);
    return n;
  }
  // Flags and handle of the listed device at index.
  std::pair<std::uint32_t, FT_HANDLE> Detail(std::uint32_t index) {
    std::uint32_t flags = 0xFF;
    FT_HANDLE handle = 0xFF;
    EXPECT_EQ(
        d2xx->FT_GetDeviceInfoDetail(index, &flags, nullptr, nullptr, nullptr, nullptr, nullptr, &handle),
        FT_OK);
    return {flags, handle};
  }

  std::vector<std::unique_ptr<libusb_device>> devices;
  std::unique_ptr<LibFtdiD2xx> d2xx = std::make_unique<LibFtdiD2xx>(sysfs, dev);
};

TEST_F(LibFtdiTest, TheDeviceReleaseTellsTheChip) {
  // Device type numbers of the D2XX interface by USB device release (bcdDevice).
  const struct {
    std::uint16_t bcdDevice;
    std::uint32_t type;
  } cases[] = {
      {0x0200, 1},  // FT232AM
      {0x0400, 0},  // FT232BM
      {0x0500, 4},  // FT2232C
      {0x0600, 5},  // FT232R
      {0x0700, 6},  // FT2232H
      {0x0800, 7},  // FT4232H
      {0x0900, 8},  // FT232H
      {0x1000, 9},  // FT-X series
      {0x0300, 3},  // none of them
      {0x0601, 3},
  };
  for (const auto& c : cases)
    Attach(static_cast<std::uint8_t>(Usb().attached.size() + 2), {1}, c.bcdDevice, "S");
  ASSERT_EQ(List(), std::size(cases));
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    std::uint32_t type = 0xFF, id = 0, locId = 0;
    ASSERT_EQ(d2xx->FT_GetDeviceInfoDetail(i, nullptr, &type, &id, &locId, nullptr, nullptr, nullptr), FT_OK);
    EXPECT_EQ(type, cases[i].type) << std::hex << cases[i].bcdDevice;
    EXPECT_EQ(locId, 0x10000u + i + 2);
  }
  std::uint32_t id = 0;
  d2xx->FT_GetDeviceInfoDetail(3, nullptr, nullptr, &id, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(id, 0x04036001u);
  d2xx->FT_GetDeviceInfoDetail(7, nullptr, nullptr, &id, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(id, 0x04036015u);
}

TEST_F(LibFtdiTest, AnOpenAdapterGoesBackToTheKernelDriverWhenClosed) {
  Attach(4, {2}, 0x0600, "A1");
  ASSERT_EQ(List(), 1u);
  FT_HANDLE h = 0;
  ASSERT_EQ(d2xx->FT_Open(0, &h), FT_OK);
  ASSERT_EQ(d2xx->FT_Close(h), FT_OK);
  // Detach mode 2 detaches the kernel's driver and binds it again on close; 0, libftdi's default,
  // leaves the adapter without its driver until it is plugged in again.
  static_assert(AUTO_DETACH_REATACH_SIO_MODULE == 2);
  EXPECT_THAT(Usb().calls, ElementsAre("open 1/4 detach 2", "close 1/4"));
}

TEST_F(LibFtdiTest, AnOpenHandleFollowsItsAdapterAcrossNewLists) {
  Attach(4, {2}, 0x0600, "A1");
  libusb_device* b = Attach(7, {3}, 0x1000, "B2");
  ASSERT_EQ(List(), 2u);
  FT_HANDLE h = 0;
  ASSERT_EQ(d2xx->FT_Open(0, &h), FT_OK);
  ASSERT_NE(h, 0u);

  // Another adapter is plugged in and the bus lists it first: ours is now the last.
  libusb_device* c = Attach(9, {4}, 0x0600, "C3");
  Usb().attached = {c, b, Usb().attached[0]};
  ASSERT_EQ(List(), 3u);
  EXPECT_EQ(Detail(0), std::make_pair(0u, FT_HANDLE{0}));
  EXPECT_EQ(Detail(1), std::make_pair(0u, FT_HANDLE{0}));
  EXPECT_EQ(Detail(2), std::make_pair(FT_FLAGS_OPENED, h));

  FT_HANDLE other = 0;
  EXPECT_EQ(d2xx->FT_Open(2, &other), FT_DEVICE_NOT_OPENED) << "ours already";
  EXPECT_EQ(d2xx->FT_Open(0, &other), FT_OK) << "a different adapter at our old index";
  Usb().calls.clear();
  EXPECT_EQ(d2xx->FT_Close(h), FT_OK);
  EXPECT_EQ(d2xx->FT_Close(other), FT_OK);
  EXPECT_THAT(Usb().calls, ElementsAre("close 1/4", "close 1/9"));
}

// The port search takes no adapter whose kernel serial port another program holds: the listing opens
// every adapter, and an open would take it from that program.
TEST_F(LibFtdiTest, TheListingSkipsAnAdapterWhoseKernelPortIsHeld) {
  Pty held, free;
  if (!held.ok() || !free.ok()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  Attach(4, {1, 2}, 0x0600, "A1");
  Attach(7, {3}, 0x1000, "B2");
  KernelPort("1-1.2:1.0", "ttyUSB0", held);
  KernelPort("1-3:1.0", "ttyUSB1", free);
  ASSERT_NO_FATAL_FAILURE(held.HeldBy(Pty::Hold::Flock));

  testing::FakeClock clock;
  UsbTransport transport{*d2xx, clock};
  std::array<std::int32_t, 4> ids{};
  EXPECT_EQ(transport.EnumeratePorts(4, ids.data()), 1);
  EXPECT_EQ(ids[0], static_cast<std::int32_t>(AdapterIdOf("B2")));
  EXPECT_THAT(Usb().calls, ElementsAre("open 1/7 detach 2", "close 1/7")) << "the held adapter is left alone";
  EXPECT_EQ(transport.OpenLink(AdapterIdOf("A1"), 9600), InvalidLinkHandle);

  held.Release();
  Usb().calls.clear();
  EXPECT_EQ(transport.EnumeratePorts(4, ids.data()), 2);
  EXPECT_THAT(Usb().calls, ElementsAre("open 1/4 detach 2", "close 1/4", "open 1/7 detach 2", "close 1/7"));
}

TEST_F(LibFtdiTest, AnAdapterAnotherProgramClaimedIsNotListed) {
  Attach(4, {2}, 0x0600, "A1")->claimed = true;
  testing::FakeClock clock;
  UsbTransport transport{*d2xx, clock};
  std::array<std::int32_t, 2> ids{};
  EXPECT_EQ(transport.EnumeratePorts(2, ids.data()), 0);
  EXPECT_EQ(Usb().contexts, 1) << "only the list's own context stays";
}

}  // namespace
}  // namespace orvel
