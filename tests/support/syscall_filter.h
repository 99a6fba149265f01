#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvel::testing {

// What a system call gets in a child of RunWithSyscallRules, to play a kernel or file system that
// answers otherwise: one without fallocate (the call fails with EOPNOTSUPP), one that claims room it does
// not have (error 0: the call returns 0 and does nothing), or one where something else happens just
// before the call (ask).
struct SyscallRule {
  long call;  // SYS_...
  // The errno the call fails with, without running; 0 makes it return 0, still without running.
  int error = 0;
  // Instead of error: the call waits till the answer function of RunWithSyscallRules has answered.
  bool ask = false;
};

// Answers a call a rule asks about (its number nr and its args): the errno it fails with without
// running, or 0 to let it run. It is called in a thread of its own, to which no rule applies, while the
// call waits.
using SyscallAnswer = std::function<int(const seccomp_data& call)>;

namespace syscall_filter_detail {

// Filters see the numbers of one system call table; that of the machine's own calls.
#if defined(__x86_64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
inline constexpr std::uint32_t kArch = 0;
#endif

inline bool Asks(const std::vector<SyscallRule>& rules) {
  return std::any_of(rules.begin(), rules.end(), [](const SyscallRule& rule) { return rule.ask; });
}

// Installs the rules for this thread and the threads it starts after; returns the descriptor on which
// asked calls arrive (0 when no rule asks), or -1 with errno set.
inline int Install(const std::vector<SyscallRule>& rules) {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      // A call through another table (a 32-bit one) has other numbers: it passes untouched.
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (const SyscallRule& rule : rules) {
    const std::uint32_t action =
        rule.ask ? SECCOMP_RET_USER_NOTIF
                 : SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(rule.error) & SECCOMP_RET_DATA);
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(rule.call), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog fprog{static_cast<unsigned short>(program.size()), program.data()};
  // Without privileges a filter is only taken from a process that can gain none (set-id programs).
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  const long r = ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                           Asks(rules) ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0UL, &fprog);
  return r < 0 ? -1 : static_cast<int>(r);
}

// Answers the calls arriving on listener till stop is signalled.
inline void Answer(int listener, int stop, const SyscallAnswer& answer) {
  for (;;) {
    pollfd fds[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0 || (fds[0].revents & (POLLHUP | POLLERR)) != 0) return;
    seccomp_notif request;
    std::memset(&request, 0, sizeof request);  // the kernel takes only a zeroed one
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) continue;  // the caller went away
    const int error = answer ? answer(request.data) : 0;
    seccomp_notif_resp response;
    std::memset(&response, 0, sizeof response);
    response.id = request.id;
    if (error == 0)
      response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    else
      response.error = -error;
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response) != 0 && error == 0) {
      // A kernel before 5.5 cannot let the call run; failing it beats leaving it waiting for good.
      response.flags = 0;
      response.error = -ENOSYS;
      static_cast<void>(::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response));
    }
  }
}

inline constexpr int kNotInstalled = 124;

// The child's part of RunWithSyscallRules.
inline int RunFiltered(const std::vector<SyscallRule>& rules, const std::function<int()>& act,
                       const SyscallAnswer& answer) {
  if (!Asks(rules)) return Install(rules) < 0 ? kNotInstalled : act();
  const int stop = ::eventfd(0, EFD_CLOEXEC);
  if (stop < 0) return kNotInstalled;
  // The answering thread starts before the rules are in force, so that none applies to it.
  std::promise<int> listener;
  std::thread answering([&stop, &answer, heard = listener.get_future()]() mutable {
    const int fd = heard.get();
    if (fd >= 0) Answer(fd, stop, answer);
  });
  const int fd = Install(rules);
  listener.set_value(fd);
  const int result = fd < 0 ? kNotInstalled : act();
  // A call asked about after the join would wait for good: stop stays open till the child ends.
  const std::uint64_t one = 1;
  static_cast<void>(::write(stop, &one, sizeof one));
  answering.join();
  return result;
}

}  // namespace syscall_filter_detail

// Runs act in a child process in which the rules apply to act (a filter cannot be taken off again, hence
// the child). Calls that a rule asks about wait till answer, in another thread of the child, has said
// what they get. Returns act's result as the child's exit code, or -1 when the child died (124 when the
// rules could not be installed). Check WhyNoSyscallFilter() before.
inline int RunWithSyscallRules(const std::vector<SyscallRule>& rules, const std::function<int()>& act,
                               const SyscallAnswer& answer = {}) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(syscall_filter_detail::RunFiltered(rules, act, answer));
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (child < 0 || r != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Why system calls cannot be filtered here, or nothing when they can. A test that needs filters skips
// with this reason (GTEST_SKIP): a kernel built without seccomp, or a container that forbids it.
inline std::optional<std::string> WhyNoSyscallFilter() {
  if (syscall_filter_detail::kArch == 0) return std::string("no system call table known for this machine");
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    // A rule of each kind on calls the check makes itself: getppid fails, getpgrp and getsid are asked
    // about; getpgrp is failed, getsid runs (the session is the parent's).
    const pid_t session = ::getsid(0);
    const int result = RunWithSyscallRules(
        {{SYS_getppid, EPERM, false}, {SYS_getpgrp, 0, true}, {SYS_getsid, 0, true}},
        [session] {
          if (::syscall(SYS_getppid) != -1 || errno != EPERM) return 1;
          if (::syscall(SYS_getpgrp) != -1 || errno != EDOM) return 2;
          return ::syscall(SYS_getsid, 0) == session ? 0 : 3;
        },
        [](const seccomp_data& call) { return call.nr == SYS_getpgrp ? EDOM : 0; });
    if (result == 0) return std::nullopt;
    if (result == syscall_filter_detail::kNotInstalled)
      return std::string(
          "this process may install no seccomp filter with a listener (a kernel without seccomp, or a "
          "container that forbids it)");
    if (result == 3) return std::string("this kernel cannot let a call asked about run (before 5.5)");
    return "a seccomp filter does not answer as it was told (" + std::to_string(result) + ")";
  }();
  return why;
}

}  // namespace orvel::testing
