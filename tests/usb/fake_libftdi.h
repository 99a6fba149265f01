#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stand-ins for the libftdi1 and libusb calls of the libftdi layer, linked in their place: attached
// devices to edit at will, and a record of what the layer asked of the library.

struct libusb_device {
  std::uint8_t bus = 1;
  std::uint8_t address = 1;
  // Port path from the root hub, as sysfs names the device.
  std::vector<std::uint8_t> ports;
  std::uint16_t vendor = 0x0403;
  std::uint16_t product = 0x6001;
  std::uint16_t bcdDevice = 0x0600;
  std::string serialNumber;
  std::string description;
  // Another program has claimed it: libftdi cannot open it.
  bool claimed = false;
};

struct libusb_device_handle {
  libusb_device* device;
};

namespace orvel::testing {

struct FakeUsb {
  // What the bus has, in the order libusb lists it.
  std::vector<libusb_device*> attached;
  // "open 1/5 detach 2", "close 1/5": every open and close with the bus location.
  std::vector<std::string> calls;
  // Contexts made and not yet freed.
  int contexts = 0;
};

// The one bus of the stand-in; a test sets it up and empties it again.
FakeUsb& Usb();

}  // namespace orvel::testing
