#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/sim_unit.h"

namespace orvel::sim {

// The simulated unit behind a pseudo-terminal: whoever opens slavePath() talks to it as to a unit on a
// serial line. It answers on a thread of its own; reach the unit only through WithUnit.
class PtyUnit {
 public:
  // Opens the pair; ok() tells whether that worked (some sandboxes have no pseudo-terminals).
  PtyUnit();
  ~PtyUnit();
  PtyUnit(const PtyUnit&) = delete;
  PtyUnit& operator=(const PtyUnit&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  // The device node a program opens, e.g. /dev/pts/4.
  const std::string& slavePath() const { return slavePath_; }
  // Makes folder/comN a link to the slave end (replacing what was there), so port n reaches this unit.
  bool LinkInto(const std::filesystem::path& folder, int port) const;

  // Starts answering; false when the pair is not there or it runs already.
  bool Start();
  // Stops answering and waits for the thread. The pair stays open, Start may run it again.
  void Stop();

  // Runs f with the unit while the answering thread keeps off it.
  template <typename F>
  auto WithUnit(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(unit_);
  }

  // Pause between the bytes of a reply, as a slow line would deliver them; 0 sends a reply at once.
  void SetByteGap(std::chrono::milliseconds gap) { byteGapMs_ = static_cast<int>(gap.count()); }
  // Paces both directions as a real line of this many baud with 10 bits a byte (8N1): each byte the
  // unit receives arrives one byte time after the one before it, or after it was written when the line
  // was idle, and each reply byte reaches the program one byte time after the one before it, the first
  // one byte time after the request's last byte arrived. 0 (the default) delivers at once. Set it
  // before Start.
  void SetLineRate(int baud) { lineRate_ = baud; }

  // The line settings the program's open left on the terminal.
  std::optional<termios> LineSettings() const;

 private:
  void Run();
  // Run on a line paced at lineRate_.
  void RunPaced();
  // Writes a reply to the line; false when told to stop meanwhile.
  bool Send(const std::vector<std::uint8_t>& reply);
  bool Write(const std::uint8_t* bytes, std::size_t n);
  // Waits ms; true when told to stop meanwhile.
  bool WaitForStop(int ms);

  int master_ = -1;
  // Held open for the runner's whole life: on Linux the master reports EIO while no slave is open, and
  // without a lock of its own it does not keep the program's exclusive open from succeeding.
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  std::string slavePath_;
  std::thread thread_;
  std::atomic<int> byteGapMs_{0};
  int lineRate_ = 0;
  std::mutex mutex_;
  SimUnit unit_;
};

}  // namespace orvel::sim
