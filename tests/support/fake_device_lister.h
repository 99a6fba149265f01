#pragma once

#include <string>
#include <vector>

#include "link/serial_transport.h"

namespace orvel::testing {

// Stands in for the host's device enumeration: reports exactly the devices a test names.
class FakeDeviceLister final : public SerialDeviceLister {
 public:
  std::vector<std::string> ListDevices() override { return devices; }
  std::vector<std::string> devices;
};

}  // namespace orvel::testing
