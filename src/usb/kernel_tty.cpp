/*
 * Tells whether a ttyUSB node of a USB interface is held elsewhere: each ttyUSB entry of the
 * interface folder names a node in devFolder, which is opened without waiting and checked for
 * another's flock or TIOCEXCL.
 */
#include "usb/kernel_tty.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace orvel {

namespace {

bool NodeHeld(const std::filesystem::path& node) {
  // Other open failures (no node, no access) count as not held.
  const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // EBUSY: its holder set TIOCEXCL.
  if (fd < 0) return errno == EBUSY;
  // Only a refusal with EWOULDBLOCK counts; a lock we do get ends with the close.
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
#ifdef TIOCGEXCL
  // Root gets past TIOCEXCL at the open; the flag still tells.
  int exclusive = 0;
  held = held || (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0);
#endif
  ::close(fd);
  return held;
}

}  // namespace

bool KernelTtyHeld(const std::filesystem::path& interfaceFolder, const std::filesystem::path& devFolder) {
  std::error_code ec;
  // A folder that cannot be read, or a failing step, ends the walk with false.
  for (std::filesystem::directory_iterator it(interfaceFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("ttyUSB", 0) == 0 && NodeHeld(devFolder / name)) return true;
  }
  return false;
}

}  // namespace orvel
