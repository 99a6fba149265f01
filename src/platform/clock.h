#pragma once

#include <cstdint>

namespace orvel {

// A time of day on the PC's wall clock.
struct TimeOfDay {
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
};

// Every pause of the program goes through a clock, so tests can run on a fake one that records pauses.
// The PC's time of day comes from it too, so tests can fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(int ms) = 0;
  // Milliseconds on a monotonic scale.
  virtual std::int64_t NowMs() const = 0;
  // The PC's current local time.
  virtual TimeOfDay LocalTime() const = 0;
};

class SystemClock final : public Clock {
 public:
  void Sleep(int ms) override;
  std::int64_t NowMs() const override;
  TimeOfDay LocalTime() const override;
};

}  // namespace orvel
