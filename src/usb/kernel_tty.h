#pragma once

#include <filesystem>

namespace orvel {

// Whether another program holds the kernel's serial port of a USB adapter. interfaceFolder is the
// adapter's interface in sysfs (/sys/bus/usb/devices/1-1.2:1.0); the kernel's driver puts a ttyUSBn
// there while it drives the adapter, and devFolder/ttyUSBn is its node. Held means what Linux lets us
// tell: another program holds the node's flock or made it exclusive (TIOCEXCL). A node we may not open
// tells nothing and counts as free.
bool KernelTtyHeld(const std::filesystem::path& interfaceFolder, const std::filesystem::path& devFolder);

}  // namespace orvel
