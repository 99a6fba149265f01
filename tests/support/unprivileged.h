#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace orvel::testing {

// The user and group "nobody" on Debian and most other systems.
inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

namespace unprivileged_detail {

// Whether any capability is in effect: root's, or one granted to an ordinary user's program. Either
// passes file modes or TIOCEXCL.
inline bool HoldsCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return true;
  for (const auto& d : data)
    if (d.effective != 0) return true;
  return false;
}

// The steps of becoming nobody, each of which a system may refuse: without CAP_SETUID or CAP_SETGID,
// or in a user namespace that does not map nobody (EINVAL) or denies setgroups.
inline constexpr const char* kSteps[] = {"",
                                         "setgroups",
                                         "setresgid",
                                         "setresuid",
                                         "the user and group ids afterwards",
                                         "the supplementary groups afterwards",
                                         "the capabilities afterwards"};

// Turns this process into nobody, group nobody, no supplementary group, no capability left; 0 when
// that worked, otherwise the index of the step that failed. Only what is checked afterwards counts:
// a process with the right ids that kept a capability would still pass what nobody may not.
inline int BecomeNobody() {
  if (::setgroups(0, nullptr) != 0) return 1;
  if (::setresgid(kNobodyGid, kNobodyGid, kNobodyGid) != 0) return 2;
  if (::setresuid(kNobodyUid, kNobodyUid, kNobodyUid) != 0) return 3;
  uid_t ru = 0, eu = 0, su = 0;
  gid_t rg = 0, eg = 0, sg = 0;
  if (::getresuid(&ru, &eu, &su) != 0 || ::getresgid(&rg, &eg, &sg) != 0 || ru != kNobodyUid ||
      eu != kNobodyUid || su != kNobodyUid || rg != kNobodyGid || eg != kNobodyGid || sg != kNobodyGid)
    return 4;
  if (::getgroups(0, nullptr) != 0) return 5;
  if (HoldsCapabilities()) return 6;
  return 0;
}

inline pid_t WaitFor(pid_t child, int& status) {
  pid_t r;
  while ((r = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  return r;
}

}  // namespace unprivileged_detail

// Whether this process passes checks an ordinary user's program meets: it runs as root or holds a
// capability. Such a process needs another user to try what an ordinary program may do.
inline bool IsPrivileged() {
  return ::geteuid() == 0 || unprivileged_detail::HoldsCapabilities();
}

// Why code cannot run here as an ordinary user's program would, or nothing when it can. A test that
// needs that skips with this reason (GTEST_SKIP) rather than fail on the machine it runs on. An
// unprivileged process is such a program itself; a privileged one must be able to become nobody,
// which a child process tries once.
inline std::optional<std::string> WhyNoUnprivilegedUser() {
  if (!IsPrivileged()) return std::nullopt;
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    const pid_t child = ::fork();
    if (child < 0) return std::string("no process to become nobody in");
    if (child == 0) ::_exit(unprivileged_detail::BecomeNobody());
    int status = 0;
    if (unprivileged_detail::WaitFor(child, status) != child || !WIFEXITED(status))
      return std::string("the process that was to become nobody ended abnormally");
    const int step = WEXITSTATUS(status);
    if (step == 0) return std::nullopt;
    constexpr int kStepCount = static_cast<int>(std::size(unprivileged_detail::kSteps));
    return std::string("this privileged process cannot become the user nobody here (refused at ") +
           (step < kStepCount ? unprivileged_detail::kSteps[step] : "an unknown step") + ")";
  }();
  return why;
}

// Runs f as another program of an ordinary user would run it, and returns what f returned. An
// unprivileged process runs f right here. A privileged one (tests run as root in CI) runs f in a child
// process that has become nobody first. Check WhyNoUnprivilegedUser() before: should the child still
// fail to become nobody, or die, the result says so and matches nothing a test expects.
inline std::string AsUnprivilegedUser(const std::function<std::string()>& f) {
  if (!IsPrivileged()) return f();
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return "no fork";
  }
  if (child == 0) {
    ::close(out[0]);
    const int refused = unprivileged_detail::BecomeNobody();
    std::string result = refused == 0 ? f()
                                      : std::string("cannot become nobody: ") +
                                            unprivileged_detail::kSteps[refused] + " refused";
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
  if (unprivileged_detail::WaitFor(child, status) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child that ran as nobody ended abnormally after: " + result;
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
