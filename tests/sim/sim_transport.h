#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "link/transport.h"
#include "sim/sim_unit.h"
#include "support/event_log.h"
#include "support/fake_clock.h"

namespace orvel::sim {

// The in-memory transport: the program's writes go straight into a SimUnit and reads take its replies.
// A read that cannot be satisfied returns what there is and lets the fake clock run the read time-out.
class SimTransport final : public Transport {
 public:
  SimTransport(SimUnit& unit, testing::FakeClock* clock = nullptr, testing::EventLog* log = nullptr)
      : unit_(unit), clock_(clock), log_(log) {}

  int EnumeratePorts(int max, std::int32_t* ports) override;
  LinkHandleValue OpenLink(std::uint32_t port, int baud) override;
  void CloseLink(LinkHandleValue handle) override;
  int LinkWrite(LinkHandleValue handle, const std::uint8_t* bytes, int n) override;
  int LinkRead(LinkHandleValue handle, std::uint8_t* buffer, int n) override;
  int SetLinkPin(LinkHandleValue handle, std::uint8_t mask, std::uint8_t value) override;
  std::optional<AccessRefusal> LastOpenRefusal() const override { return openFails ? refusal : std::nullopt; }

  // Ports that EnumeratePorts reports.
  std::vector<std::int32_t> ports{1};
  // When set, OpenLink fails.
  bool openFails = false;
  // Why a failed open failed, when it was for lack of permission.
  std::optional<AccessRefusal> refusal;
  // What SetLinkPin answers: the serial build cannot drive a pin.
  int pinResult = LinkCallFailed;
  // Handle returned by a good open.
  LinkHandleValue nextHandle = 7;

  int opens = 0;
  int closes = 0;
  std::vector<std::uint32_t> openedPorts;

 private:
  SimUnit& unit_;
  testing::FakeClock* clock_;
  testing::EventLog* log_;
};

}  // namespace orvel::sim
