#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace orvel::testing {

// The user and group "nobody" on Debian and most other systems.
inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

// Runs f as another program of an ordinary user would run it, and returns what f returned. Root (with
// CAP_SYS_ADMIN) passes file modes and TIOCEXCL, and tests run as root in CI: there f runs in a child
// process that has become nobody first. Anyone else runs f right here.
inline std::string AsUnprivilegedUser(const std::function<std::string()>& f) {
  if (::geteuid() != 0) return f();
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(out[0]);
    std::string result = "cannot become nobody";
    if (::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGid) == 0 && ::setuid(kNobodyUid) == 0) result = f();
    const char* p = result.data();
    for (std::size_t left = result.size(); left > 0;) {
      const ssize_t r = ::write(out[1], p, left);
      if (r <= 0) break;
      p += r;
      left -= static_cast<std::size_t>(r);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string result;
  char buffer[256];
  for (ssize_t r; (r = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (r > 0)
      result.append(buffer, static_cast<std::size_t>(r));
    else if (errno != EINTR)
      break;
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return result;
}

// What a plain open() of path by another user's program meets: "opened", or the error's name.
inline std::string PlainOpenBy(const std::string& path) {
  return AsUnprivilegedUser([&path] {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return std::string("opened");
    }
    const int error = errno;
    return std::string(error == EBUSY    ? "EBUSY"
                       : error == EACCES ? "EACCES"
                                         : "errno " + std::to_string(error));
  });
}

}  // namespace orvel::testing
