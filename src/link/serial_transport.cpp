#include "link/serial_transport.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

namespace orvel {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string ComName(int port) {
  return "com" + std::to_string(port);
}

struct ComEntry {
  int port;
  std::string name;
};

// The entries of the ports folder whose names are port names. A missing folder has none.
std::vector<ComEntry> ComEntries(const fs::path& folder) {
  std::vector<ComEntry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    auto name = it->path().filename().string();
    if (const int port = ComPortNumber(name)) entries.push_back({port, std::move(name)});
  }
  return entries;
}

std::optional<speed_t> SpeedFor(int baud) {
  static constexpr std::pair<int, speed_t> kSpeeds[] = {
      {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
      {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
  };
  for (const auto& [rate, speed] : kSpeeds)
    if (rate == baud) return speed;
  return std::nullopt;
}

// Raw 8N1 without flow control; reads return at once with what is there, LinkRead does the waiting.
bool ConfigureLine(int fd, speed_t speed) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  ::cfmakeraw(&t);
  if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return false;
  ::tcflush(fd, TCIOFLUSH);
  return true;
}

// Another holder set TIOCEXCL. Only root's open gets that far; it leaves the port alone all the same.
bool HeldExclusively(int fd) {
#ifdef TIOCGEXCL
  int exclusive = 0;
  return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#else
  (void)fd;
  return false;
#endif
}

// The device behind a port link and the group that may open it, by name where the system knows it.
std::optional<AccessRefusal> RefusalOf(const fs::path& link) {
  std::error_code ec;
  const auto device = fs::canonical(link, ec);
  struct stat st {};
  if (ec || ::stat(device.c_str(), &st) != 0) return std::nullopt;
  const group* owner = ::getgrgid(st.st_gid);
  return AccessRefusal{device.string(), owner != nullptr ? owner->gr_name : std::to_string(st.st_gid)};
}

}  // namespace

int ComPortNumber(std::string_view name) {
  if (name.size() < 3 || Lower(name.substr(0, 3)) != "com") return 0;
  int n = 0;
  for (const char c : name.substr(3)) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    // More digits only make it larger; stopping here also keeps long digit runs from overflowing.
    if (n > kLastComPort) return 0;
  }
  return n >= kFirstComPort ? n : 0;
}

fs::path DefaultPortsFolder() {
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw != nullptr ? pw->pw_dir : "";
    }
    config = fs::path(home) / ".config";
  }
  return config / "vexorium" / "OrvelSetup" / "ports";
}

void SerialTransport::LinkNewDevices() {
  const auto devices = lister_.ListDevices();
  if (devices.empty()) return;

  std::set<int> used;
  std::set<fs::path> linked;
  std::error_code ec;
  for (const auto& entry : ComEntries(portsFolder_)) {
    used.insert(entry.port);
    const auto target = fs::canonical(portsFolder_ / entry.name, ec);
    if (!ec) linked.insert(target);
  }

  fs::create_directories(portsFolder_, ec);
  for (const auto& device : devices) {
    // Compare real nodes: a device may be reported under another name than the one a link holds.
    const auto real = fs::canonical(device, ec);
    if (ec || linked.count(real) != 0) continue;
    for (int port = kFirstComPort; port <= kLastComPort; ++port) {
      if (used.count(port) != 0) continue;
      fs::create_symlink(device, portsFolder_ / ComName(port), ec);
      if (!ec) {
        used.insert(port);
        linked.insert(real);
        break;
      }
      // Someone else took the name meanwhile: try the next. Anything else will not get better.
      if (ec != std::errc::file_exists) return;
      used.insert(port);
    }
  }
}

int SerialTransport::EnumeratePorts(int max, std::int32_t* ports) {
  LinkNewDevices();
  if (max <= 0 || ports == nullptr) return 0;
  std::vector<int> numbers;
  for (const auto& entry : ComEntries(portsFolder_)) numbers.push_back(entry.port);
  std::sort(numbers.begin(), numbers.end());
  // com3 and COM3 can both exist on a case-sensitive file system; they are one port.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  const int count = std::min(max, static_cast<int>(numbers.size()));
  std::copy_n(numbers.begin(), count, ports);
  return count;
}

fs::path SerialTransport::PortPath(int port) const {
  const auto exact = portsFolder_ / ComName(port);
  std::error_code ec;
  // symlink_status: a link whose device is gone is still the port; its open fails later.
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  // Any other name the port search counts as this port (COM3, com03), the first by name.
  auto entries = ComEntries(portsFolder_);
  std::erase_if(entries, [port](const ComEntry& e) { return e.port != port; });
  if (entries.empty()) return {};
  return portsFolder_ / std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                          return a.name < b.name;
                        })->name;
}

LinkHandleValue SerialTransport::OpenLink(std::uint32_t port, int baud) {
  refusal_.reset();
  if (port < kFirstComPort || port > kLastComPort) return InvalidLinkHandle;
  const auto speed = SpeedFor(baud);
  const auto path = PortPath(static_cast<int>(port));
  if (!speed || path.empty()) return InvalidLinkHandle;

  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) refusal_ = RefusalOf(path);
    return InvalidLinkHandle;
  }
  // Without sharing, both ways: a port another program holds by flock or TIOCEXCL stays its own, and
  // while we hold ours, other programs' opens fail with EBUSY instead of taking the unit's replies.
  if (HeldExclusively(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !ConfigureLine(fd, *speed) ||
      ::ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return InvalidLinkHandle;
  }
  return fd;
}

void SerialTransport::CloseLink(LinkHandleValue handle) {
  // Let every byte written leave the line before it goes.
  while (::tcdrain(handle) != 0 && errno == EINTR) {
  }
  clock_.Sleep(kCloseSettleMs);
  ::ioctl(handle, TIOCNXCL);
  ::close(handle);
}

int SerialTransport::LinkWrite(LinkHandleValue handle, const std::uint8_t* bytes, int n) {
  if (n < 0 || (n > 0 && bytes == nullptr)) return LinkCallFailed;
  int written = 0;
  bool failed = false;
  // At least one call, so that a bad handle reports even when there is nothing to write.
  do {
    const ssize_t r = ::write(handle, bytes + written, static_cast<std::size_t>(n - written));
    if (r > 0) {
      written += static_cast<int>(r);
    } else if (r == 0 && n == 0) {
      break;
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else if (r < 0 && errno == EAGAIN) {
      // A handle left non-blocking: wait for room, writes have no time-out.
      pollfd p{handle, POLLOUT, 0};
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) {
        failed = true;
        break;
      }
    } else {
      failed = true;
      break;
    }
  } while (written < n);
  int result = failed ? LinkCallFailed : LinkOk;
  // Checked after the failure, so a failed call that wrote too little reports the short write.
  if (written != n) result = LinkShortWrite;
  return result;
}

int SerialTransport::LinkRead(LinkHandleValue handle, std::uint8_t* buffer, int n) {
  if (handle < 0 || n < 0 || (n > 0 && buffer == nullptr)) return LinkCallFailed;
  using std::chrono::steady_clock;
  // Real time, whatever clock the program pauses with: the line does not wait for a fake one.
  const auto deadline = steady_clock::now() + std::chrono::milliseconds(kLinkReadTimeoutMs);
  int got = 0;
  while (got < n) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{handle, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (p.revents & POLLNVAL) != 0) return LinkCallFailed;
    if (ready == 0) continue;
    // A line that hangs up mid-reply keeps what came: the caller sees a short reply, not a failed call.
    const bool hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
    if ((p.revents & POLLIN) == 0) break;  // hung up: nothing more will come
    const ssize_t r = ::read(handle, buffer + got, static_cast<std::size_t>(n - got));
    if (r > 0) {
      got += static_cast<int>(r);
    } else if (r == 0) {
      if (hungUp) break;
    } else if (hungUp) {
      break;
    } else if (errno != EINTR && errno != EAGAIN) {
      return LinkCallFailed;
    }
  }
  return got;
}

int SerialTransport::SetLinkPin(LinkHandleValue /*handle*/, std::uint8_t /*mask*/, std::uint8_t /*value*/) {
  return LinkCallFailed;
}

}  // namespace orvel
