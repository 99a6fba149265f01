#include "sim/pty_unit.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <vector>

namespace orvel::sim {

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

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
