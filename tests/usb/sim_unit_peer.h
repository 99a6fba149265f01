#pragma once

#include "sim/sim_unit.h"
#include "usb/test_d2xx.h"

namespace orvel::testing {

// The simulated unit on the serial side of a scripted adapter.
class SimUnitPeer final : public AdapterPeer {
 public:
  explicit SimUnitPeer(sim::SimUnit& unit) : unit_(unit) {}
  void Receive(const std::uint8_t* bytes, std::size_t n) override { unit_.Receive(bytes, n); }
  std::vector<std::uint8_t> TakeOutput(std::size_t max) override { return unit_.TakeOutput(max); }

 private:
  sim::SimUnit& unit_;
};

}  // namespace orvel::testing
