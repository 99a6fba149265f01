#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvel::testing {

// One ordered record of what the fakes saw (pauses, transport calls, host calls), so a test can check
// the order of an exchange, not only its parts.
struct EventLog {
  std::vector<std::string> events;
  // Runs as each event is added, so a test can look at the program's state at that moment.
  std::function<void(const std::string&)> onEvent;
  void Add(std::string e) {
    events.push_back(std::move(e));
    if (onEvent) onEvent(events.back());
  }
  void Clear() { events.clear(); }
};

std::string HexBytes(const unsigned char* bytes, int n);

}  // namespace orvel::testing
