#include "sim/pty_unit.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <limits>
#include <system_error>
#include <vector>

namespace orvel::sim {

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Nanoseconds on the monotonic clock, the one clock_nanosleep waits on below.
std::int64_t MonotonicNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Waits until the monotonic clock reaches deadline. Absolute, so that the late wake-ups of one byte are
// not added to the next: the line keeps its rate however the thread is scheduled.
// The timer wakes the thread some tens of microseconds late (hundreds on a virtual machine), which would
// count as line time: sleep until shortly before, then spin to the deadline itself.
void SleepUntil(std::int64_t deadline) {
  constexpr std::int64_t kSpinNs = 300'000;
  const std::int64_t wake = deadline - kSpinNs;
  const timespec t{static_cast<time_t>(wake / 1'000'000'000), static_cast<long>(wake % 1'000'000'000)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
  while (MonotonicNs() < deadline) {
  }
}

// A byte on its way over the line, and when its last bit arrives.
struct ByteOnLine {
  std::int64_t due;
  std::uint8_t value;
};

std::string SlaveName(int master) {
#ifdef __GLIBC__
  char name[128];
  return ::ptsname_r(master, name, sizeof name) == 0 ? std::string(name) : std::string();
#else
  const char* name = ::ptsname(master);
  return name != nullptr ? std::string(name) : std::string();
#endif
}

}  // namespace

PtyUnit::PtyUnit() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Never blocked by a program that stopped reading: the thread must always hear Stop.
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || (slavePath_ = SlaveName(master_)).empty()) {
    CloseFd(master_);
    return;
  }
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Raw from the start, so nothing is echoed or translated before the program sets the line up.
  termios t{};
  if (slave_ >= 0 && ::tcgetattr(slave_, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  if (slave_ < 0 || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    CloseFd(slave_);
    CloseFd(master_);
  }
}

PtyUnit::~PtyUnit() {
  Stop();
  for (int* fd : {&wake_[0], &wake_[1], &slave_, &master_}) CloseFd(*fd);
}

bool PtyUnit::LinkInto(const std::filesystem::path& folder, int port) const {
  if (!ok()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto link = folder / ("com" + std::to_string(port));
  std::filesystem::remove(link, ec);
  std::filesystem::create_symlink(slavePath_, link, ec);
  return !ec;
}

bool PtyUnit::Start() {
  if (!ok() || thread_.joinable()) return false;
  // Drop a stop request a previous run did not consume.
  char drain[16];
  while (::read(wake_[0], drain, sizeof drain) > 0) {
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void PtyUnit::Stop() {
  if (!thread_.joinable()) return;
  const char stop = 1;
  while (::write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
}

std::optional<termios> PtyUnit::LineSettings() const {
  termios t{};
  if (!ok() || ::tcgetattr(slave_, &t) != 0) return std::nullopt;
  return t;
}

void PtyUnit::Run() {
  if (lineRate_ > 0) {
    RunPaced();
    return;
  }
  std::uint8_t buf[512];
  for (;;) {
    pollfd p[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents != 0) return;
    if ((p[0].revents & POLLIN) == 0) continue;
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    std::vector<std::uint8_t> reply;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      unit_.Receive(buf, static_cast<std::size_t>(n));
      reply = unit_.TakeOutput(std::numeric_limits<std::size_t>::max());
    }
    if (!Send(reply)) return;
  }
}

void PtyUnit::RunPaced() {
  // The deadlines below are a fraction of a millisecond apart: wake at them, not up to 50 us after.
  ::prctl(PR_SET_TIMERSLACK, 1UL);
  const std::int64_t byteNs = 10 * std::int64_t{1'000'000'000} / lineRate_;
  std::deque<ByteOnLine> toUnit;     // written by the program, not yet arrived
  std::deque<ByteOnLine> toProgram;  // replies, not yet arrived
  std::int64_t toUnitFree = 0;       // when the last byte towards the unit is through
  std::int64_t toProgramFree = 0;
  for (;;) {
    // Idle: wait for the program. Busy: only look what it wrote meanwhile; a byte written while the line
    // towards the unit was idle counts from now, so it may arrive up to one wake-up late while a reply
    // is on its way (the unit's exchanges never write while they wait for a reply).
    const bool idle = toUnit.empty() && toProgram.empty();
    pollfd p[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    const int ready = ::poll(p, 2, idle ? -1 : 0);
    if (ready < 0 && errno != EINTR) return;
    if (p[1].revents != 0) return;
    if ((p[0].revents & POLLIN) != 0) {
      std::uint8_t buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
      const std::int64_t now = MonotonicNs();
      for (ssize_t i = 0; i < n; ++i) {
        toUnitFree = std::max(toUnitFree, now) + byteNs;
        toUnit.push_back({toUnitFree, buf[i]});
      }
    }
    if (toUnit.empty() && toProgram.empty()) continue;

    const std::int64_t next = std::min(toUnit.empty() ? INT64_MAX : toUnit.front().due,
                                       toProgram.empty() ? INT64_MAX : toProgram.front().due);
    SleepUntil(next);
    const std::int64_t now = MonotonicNs();
    while (!toUnit.empty() && toUnit.front().due <= now) {
      const ByteOnLine in = toUnit.front();
      toUnit.pop_front();
      std::vector<std::uint8_t> reply;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        unit_.Receive(&in.value, 1);
        reply = unit_.TakeOutput(std::numeric_limits<std::size_t>::max());
      }
      // The unit answers the moment the request is complete.
      for (const std::uint8_t b : reply) {
        toProgramFree = std::max(toProgramFree, in.due) + byteNs;
        toProgram.push_back({toProgramFree, b});
      }
    }
    while (!toProgram.empty() && toProgram.front().due <= now) {
      if (!Write(&toProgram.front().value, 1)) return;
      toProgram.pop_front();
    }
  }
}

bool PtyUnit::Send(const std::vector<std::uint8_t>& reply) {
  const int gap = byteGapMs_.load();
  // Without a gap the reply goes in one piece; with one, byte by byte with the gap between them.
  const std::size_t step = gap > 0 ? 1 : reply.size();
  for (std::size_t at = 0; at < reply.size(); at += step) {
    if (at > 0 && WaitForStop(gap)) return false;
    if (!Write(reply.data() + at, std::min(step, reply.size() - at))) return false;
  }
  return true;
}

bool PtyUnit::WaitForStop(int ms) {
  pollfd w{wake_[0], POLLIN, 0};
  return ::poll(&w, 1, ms) > 0;
}

bool PtyUnit::Write(const std::uint8_t* bytes, std::size_t n) {
  while (n > 0) {
    pollfd p[2] = {{master_, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno != EINTR) return false;
    if (p[1].revents != 0) return false;
    const ssize_t r = ::write(master_, bytes, n);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (r <= 0) return false;
    bytes += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace orvel::sim
