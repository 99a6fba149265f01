#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace orvel::testing {

// A device file closed to the user that AsUnprivilegedUser runs as, and the group whose members alone
// may open it.
struct ClosedDevice {
  std::string group;
  // Set where this machine cannot close a device that way; the test then skips.
  std::string skipReason;
};

// Closes device to the unprivileged user. Root opens any file, so there the open runs as nobody: the
// device goes to group dialout with mode 0660, and top, the test's folder above it, stays passable to
// nobody. Anyone else meets a device of their own group with mode 0. A step that fails fails the test.
inline ClosedDevice CloseDevice(const std::filesystem::path& device, const std::filesystem::path& top) {
  if (::geteuid() == 0) {
    const struct group* dialout = ::getgrnam("dialout");
    if (dialout == nullptr) return {"", "no group dialout on this machine"};
    EXPECT_EQ(::chown(device.c_str(), 0, dialout->gr_gid), 0);
    EXPECT_EQ(::chmod(device.c_str(), 0660), 0);
    EXPECT_EQ(::chmod(top.c_str(), 0711), 0);
    return {"dialout", ""};
  }
  EXPECT_EQ(::chmod(device.c_str(), 0), 0);
  const struct group* own = ::getgrgid(::getegid());
  EXPECT_NE(own, nullptr);
  return {own != nullptr ? own->gr_name : "", ""};
}

}  // namespace orvel::testing
