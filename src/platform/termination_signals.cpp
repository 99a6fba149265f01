#include "platform/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace orvel {

namespace {

// The handler reaches the socket pair only through this: a lock-free atomic is safe to read in a handler.
std::atomic<int> handlerWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void WakeMessageLoop(int signal) {
  const int savedErrno = errno;  // the handler may interrupt any call that is about to read errno
  const auto byte = static_cast<unsigned char>(signal);
  // A full pair already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(handlerWriteEnd.load(), &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  int ends[2];
  // Without the pair the signals keep their usual effect; the program runs all the same.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return;
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  handlerWriteEnd.store(writeEnd_);
  notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Drain(); });

  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    Previous previous{signal, {}};
    if (::sigaction(signal, nullptr, &previous.action) != 0 || previous.action.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = WakeMessageLoop;
    sigemptyset(&action.sa_mask);
    // Reads and writes on the line go on where the signal met them.
    action.sa_flags = SA_RESTART;
    if (::sigaction(signal, &action, nullptr) == 0) caught_.push_back(previous);
  }
}

TerminationSignals::~TerminationSignals() {
  for (const Previous& previous : caught_) ::sigaction(previous.signal, &previous.action, nullptr);
  if (readEnd_ < 0) return;
  handlerWriteEnd.store(-1);
  notifier_.reset();
  ::close(readEnd_);
  ::close(writeEnd_);
}

void TerminationSignals::Drain() {
  unsigned char bytes[64];
  while (::read(readEnd_, bytes, sizeof bytes) > 0) {
  }
  onSignal_();
}

}  // namespace orvel
