#pragma once

#include <string>
#include <vector>

#include "link/serial_transport.h"

namespace orvel {

// The serial devices libserialport knows on this system (enumeration only; the line itself is ours).
class LibSerialPortLister final : public SerialDeviceLister {
 public:
  std::vector<std::string> ListDevices() override;
};

}  // namespace orvel
