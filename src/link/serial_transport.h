#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/transport.h"
#include "platform/clock.h"

namespace orvel {

// Which serial devices the system has. The real one asks libserialport; tests hand in their own list so
// that no test ever sees the host's ports.
class SerialDeviceLister {
 public:
  virtual ~SerialDeviceLister() = default;
  // Device node paths, e.g. "/dev/ttyUSB0".
  virtual std::vector<std::string> ListDevices() = 0;
};

// Lowest and highest port number a COM name can carry.
inline constexpr int kFirstComPort = 1;
inline constexpr int kLastComPort = 255;

// The COM name rule: "COM" in any case, then decimal digits read up to the first other character, giving
// n with 1 <= n <= 255. Returns n, or 0 when the name is no port name.
int ComPortNumber(std::string_view name);

// $XDG_CONFIG_HOME/vexorium/OrvelSetup/ports, or ~/.config/vexorium/OrvelSetup/ports.
std::filesystem::path DefaultPortsFolder();

// The serial line on POSIX. A port n is the symbolic link comN in the ports folder, pointing at a device
// node; the folder's link names are the port names the program lists.
class SerialTransport final : public Transport {
 public:
  SerialTransport(Clock& clock, std::filesystem::path portsFolder, SerialDeviceLister& lister)
      : clock_(clock), portsFolder_(std::move(portsFolder)), lister_(lister) {}

  // Links new devices first, then lists the ports of the folder in ascending order.
  int EnumeratePorts(int max, std::int32_t* ports) override;
  // Opens comN exclusively (flock and TIOCEXCL): raw, baud, 8N1, no flow control.
  LinkHandleValue OpenLink(std::uint32_t port, int baud) override;
  // Waits until every byte written has left, pauses 150 ms, gives up the exclusive hold, closes.
  void CloseLink(LinkHandleValue handle) override;
  int LinkWrite(LinkHandleValue handle, const std::uint8_t* bytes, int n) override;
  int LinkRead(LinkHandleValue handle, std::uint8_t* buffer, int n) override;
  // The serial line has no pin we drive: always LinkCallFailed.
  int SetLinkPin(LinkHandleValue handle, std::uint8_t mask, std::uint8_t value) override;
  std::optional<AccessRefusal> LastOpenRefusal() const override { return refusal_; }

  const std::filesystem::path& portsFolder() const { return portsFolder_; }

 private:
  // Gives every listed device that no link points to yet a link comN with the lowest free N.
  void LinkNewDevices();
  // The folder entry for port n: comN, else the first other name the COM name rule reads as n.
  std::filesystem::path PortPath(int port) const;

  Clock& clock_;
  std::filesystem::path portsFolder_;
  SerialDeviceLister& lister_;
  std::optional<AccessRefusal> refusal_;
};

}  // namespace orvel
