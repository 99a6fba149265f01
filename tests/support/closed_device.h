#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/unprivileged.h"

namespace orvel::testing {

// A device file closed to the user that AsUnprivilegedUser runs as, and the group whose members alone
// may open it.
struct ClosedDevice {
  std::string group;
  // Set where this machine cannot close a device that way; the test then skips.
  std::string skipReason;
};

// Closes device, which lies in a folder below top, to the unprivileged user; ports is the folder of
// port links that user must read. Root opens any file, so a privileged test runs the open as nobody:
// the device goes to group dialout with mode 0660, and the test's folders stay passable to nobody.
// An ordinary user meets a device of their own group with mode 0. A step that fails fails the test.
inline ClosedDevice CloseDevice(const std::filesystem::path& device, const std::filesystem::path& top,
                                const std::filesystem::path& ports) {
  if (const auto why = WhyNoUnprivilegedUser()) return {"", *why};
  if (!IsPrivileged()) {
    EXPECT_EQ(::chmod(device.c_str(), 0), 0);
    const struct group* own = ::getgrgid(::getegid());
    EXPECT_NE(own, nullptr);
    return {own != nullptr ? own->gr_name : "", ""};
  }
  const struct group* dialout = ::getgrnam("dialout");
  if (dialout == nullptr) return {"", "no group dialout on this machine"};
  if (::chown(device.c_str(), static_cast<uid_t>(-1), dialout->gr_gid) != 0)
    return {"", std::string("cannot give a file to group dialout here: ") + std::strerror(errno)};
  EXPECT_EQ(::chmod(device.c_str(), 0660), 0);
  // nobody may pass the test's folders; only the device itself is closed to it.
  EXPECT_EQ(::chmod(top.c_str(), 0711), 0);
  EXPECT_EQ(::chmod(device.parent_path().c_str(), 0711), 0);
  EXPECT_EQ(::chmod(ports.c_str(), 0755), 0);
  const std::string reached = AsUnprivilegedUser([&] {
    const bool both =
        ::access(ports.c_str(), R_OK | X_OK) == 0 && ::access(device.parent_path().c_str(), X_OK) == 0;
    return std::string(both ? "reached" : "not reached");
  });
  if (reached == "not reached")
    return {"", "nobody cannot reach " + top.string() + ": TMPDIR must lead to a folder anyone may enter"};
  EXPECT_EQ(reached, "reached");
  return {"dialout", ""};
}

}  // namespace orvel::testing
