#pragma once

#include <array>
#include <csignal>

namespace orvel::testing {

inline constexpr std::array<int, 3> kTerminationSignals{SIGTERM, SIGHUP, SIGINT};

// Sets SIGTERM, SIGHUP and SIGINT to `handler` for the life of a test and puts back what it found, so a
// test starts alike whatever its runner ignores and leaves no handler of its own behind.
class TerminationDispositions {
 public:
  explicit TerminationDispositions(void (*handler)(int) = SIG_DFL) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i)
      ::sigaction(kTerminationSignals[i], &action, &saved_[i]);
  }
  ~TerminationDispositions() {
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i)
      ::sigaction(kTerminationSignals[i], &saved_[i], nullptr);
  }
  TerminationDispositions(const TerminationDispositions&) = delete;
  TerminationDispositions& operator=(const TerminationDispositions&) = delete;

 private:
  std::array<struct sigaction, kTerminationSignals.size()> saved_{};
};

// The handler signal has now; raise a signal only where it is caught, else it ends the test program.
inline void (*Disposition(int signal))(int) {
  struct sigaction action {};
  ::sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

}  // namespace orvel::testing
