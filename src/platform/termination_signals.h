#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace orvel {

// Brings the signals that ask a program to end (SIGTERM from the session's end or kill, SIGHUP from a
// closed terminal, SIGINT from Ctrl+C) into the GUI thread's message loop, where onSignal runs. A signal
// handler may do next to nothing safely, so it only writes a byte into a socket pair whose other end a
// notifier of the message loop watches. A signal the program was started with ignored (nohup) stays
// ignored. One instance at a time; destroying it puts back the handling it found.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  struct Previous {
    int signal;
    struct sigaction action;
  };

  void Drain();

  std::function<void()> onSignal_;
  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::vector<Previous> caught_;
};

}  // namespace orvel
