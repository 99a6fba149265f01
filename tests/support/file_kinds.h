#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace orvel::testing {

// What a path picked in a file dialog may name. Every window that reads or writes a file is run over
// all of them.
enum class PathKind { Missing, Folder, Fifo, Device, Socket, Regular };

struct PathKindCase {
  const char* name;
  PathKind kind;
};

inline constexpr PathKindCase kPathKinds[] = {{"Missing", PathKind::Missing}, {"Folder", PathKind::Folder},
                                              {"Fifo", PathKind::Fifo},       {"Device", PathKind::Device},
                                              {"Socket", PathKind::Socket},   {"Regular", PathKind::Regular}};

enum class Use { Read, Write };

// The slave side of a pseudo-terminal this test program holds open till it ends: a device that takes
// what is written to it, in a folder (devpts) where no file can be made, so a writer that took it for
// a file could neither put a file in its place nor reach a device of the machine.
inline std::string WritableDevice() {
  static const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128] = {};
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, name, sizeof name) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  return name;
}

// A path of that kind in folder, named name. The FIFO has neither reader nor writer, so a blocking open
// of it would never return. The device is /dev/zero to read from (it never ends) and a pseudo-terminal
// to write to (see WritableDevice); no test writes to a device of the machine. The socket is a name
// nothing listens on. A regular file holds contents.
inline std::string MakePath(const std::filesystem::path& folder, PathKind kind, Use use,
                            const std::string& name, const std::string& contents = "old contents\r\n") {
  const std::filesystem::path path = folder / name;
  switch (kind) {
    case PathKind::Missing:
      break;
    case PathKind::Folder:
      std::filesystem::create_directory(path);
      break;
    case PathKind::Fifo:
      // Each kind must really be there: a missing one would pass every check made of it.
      if (::mkfifo(path.c_str(), 0666) != 0)
        ADD_FAILURE() << "no FIFO " << path << ": " << std::strerror(errno);
      break;
    case PathKind::Device:
      return use == Use::Read ? "/dev/zero" : WritableDevice();
    case PathKind::Socket: {
      // A bound socket leaves its name in the folder after it is closed.
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.string().size() >= sizeof address.sun_path) {
        ADD_FAILURE() << "a socket cannot be named " << path << ": too long for sockaddr_un";
        break;
      }
      path.string().copy(address.sun_path, sizeof address.sun_path - 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "no socket " << path << ": " << std::strerror(errno);
      if (fd >= 0) ::close(fd);
      break;
    }
    case PathKind::Regular:
      std::ofstream(path, std::ios::binary) << contents;
      break;
  }
  return path.string();
}

// Within act of RunWithFileSizeLimit: no file may grow beyond limit bytes from now on. Only the soft
// limit, so that act can lift it again (LiftFileSizeLimit).
inline bool SetFileSizeLimit(std::uint64_t limit) {
  rlimit small{};
  if (::getrlimit(RLIMIT_FSIZE, &small) != 0) return false;
  small.rlim_cur = limit;
  return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

// Runs act in a child process in which no file may grow beyond limit bytes: a write past it fails
// (EFBIG) as on a full disk. Returns act's result as the child's exit code, or -1 when the child died
// (125 when the limit could not be set).
inline int RunWithFileSizeLimit(std::uint64_t limit, const std::function<int()>& act) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::_exit(SetFileSizeLimit(limit) ? act() : 125);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Within act of RunWithFileSizeLimit: files may grow again as the disk has room once more.
inline bool LiftFileSizeLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = limit.rlim_max;
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace orvel::testing
