#pragma once

#include <string>
#include <vector>

namespace orvel::testing {

// One ordered record of what the fakes saw (pauses, transport calls, host calls), so a test can check
// the order of an exchange, not only its parts.
struct EventLog {
  std::vector<std::string> events;
  void Add(std::string e) { events.push_back(std::move(e)); }
  void Clear() { events.clear(); }
};

std::string HexBytes(const unsigned char* bytes, int n);

}  // namespace orvel::testing
