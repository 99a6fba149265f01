#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/build_constants.h"

namespace orvel {

// Handle of an open link: a file descriptor in the serial build, a device slot in the USB build.
using LinkHandleValue = std::int32_t;

// The handle value that means "no link is open".
inline constexpr LinkHandleValue InvalidLinkHandle = kUsbBuild ? 0 : -1;

// Results of LinkWrite / LinkRead / SetLinkPin.
inline constexpr int LinkOk = 0;
inline constexpr int LinkCallFailed = -1;
inline constexpr int LinkShortWrite = -2;

// A device that refused to open for lack of permission, and the group whose members may open it.
struct AccessRefusal {
  std::string device;
  std::string group;
};

// The six operations through which the program reaches the unit. They report by result and never
// throw, log or show anything.
class Transport {
 public:
  virtual ~Transport() = default;

  // Fills ports[0 .. count-1] with at most max port numbers and returns the count.
  virtual int EnumeratePorts(int max, std::int32_t* ports) = 0;
  // An open handle, or InvalidLinkHandle.
  virtual LinkHandleValue OpenLink(std::uint32_t port, int baud) = 0;
  virtual void CloseLink(LinkHandleValue handle) = 0;
  // LinkOk, LinkCallFailed or LinkShortWrite.
  virtual int LinkWrite(LinkHandleValue handle, const std::uint8_t* bytes, int n) = 0;
  // Returns when n bytes came, or 2500 ms after the read began with what came; LinkCallFailed on error.
  virtual int LinkRead(LinkHandleValue handle, std::uint8_t* buffer, int n) = 0;
  // Drives the adapter's output pins selected by mask; LinkOk or LinkCallFailed.
  virtual int SetLinkPin(LinkHandleValue handle, std::uint8_t mask, std::uint8_t value) = 0;

  // After a failed OpenLink: set when the device refused us for lack of permission, something the user
  // can mend by joining the device's group.
  virtual std::optional<AccessRefusal> LastOpenRefusal() const { return std::nullopt; }
};

// How long a read waits for the bytes it asked for.
inline constexpr int kLinkReadTimeoutMs = 2500;
// Pause between draining the line and closing it.
inline constexpr int kCloseSettleMs = 150;

}  // namespace orvel
