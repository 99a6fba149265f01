/*
 * Implements SystemClock: a blocking sleep and a monotonic millisecond count from std::chrono, and
 * the local time of day from QTime.
 */
#include "platform/clock.h"

#include <QTime>
#include <chrono>
#include <thread>

namespace orvel {

void SystemClock::Sleep(int ms) {
  // Zero or negative durations return at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t SystemClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TimeOfDay SystemClock::LocalTime() const {
  const QTime now = QTime::currentTime();
  return TimeOfDay{now.hour(), now.minute(), now.second()};
}

}  // namespace orvel
