#pragma once

#include <vector>

#include "platform/clock.h"
#include "support/event_log.h"

namespace orvel::testing {

// A clock that never waits: Sleep advances time at once and records the pause.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(EventLog* log = nullptr) : log_(log) {}
  void Sleep(int ms) override {
    sleeps.push_back(ms);
    now_ += ms;
    if (log_) log_->Add("sleep " + std::to_string(ms));
  }
  std::int64_t NowMs() const override { return now_; }
  TimeOfDay LocalTime() const override { return localTime; }
  // Time passing without a pause of the program (a read waiting for its time-out).
  void Advance(int ms) { now_ += ms; }

  std::vector<int> sleeps;
  // What the PC's clock says; it does not move with the pauses.
  TimeOfDay localTime{12, 0, 0};

 private:
  EventLog* log_;
  std::int64_t now_ = 0;
};

}  // namespace orvel::testing
