#pragma once

#include <cstdint>

namespace orvel {

// Every pause of the program goes through a clock, so tests can run on a fake one that records pauses.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(int ms) = 0;
  // Milliseconds on a monotonic scale.
  virtual std::int64_t NowMs() const = 0;
};

class SystemClock final : public Clock {
 public:
  void Sleep(int ms) override;
  std::int64_t NowMs() const override;
};

}  // namespace orvel
