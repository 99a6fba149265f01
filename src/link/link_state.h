#pragma once

#include <array>
#include <cstdint>

#include "link/transport.h"

namespace orvel {

// The link's shared state. One instance per program; tests make their own.
struct LinkState {
  LinkHandleValue LinkHandle = InvalidLinkHandle;
  // The port the next open uses: a COM number, or an adapter id in the USB build.
  std::int32_t PortNumber = 1;
  std::array<std::uint8_t, 4> CommandFrame{};
  // Every block read lands here: data from index 0, then the sum byte.
  std::array<std::uint8_t, 256> ReceiveBuffer{};
};

}  // namespace orvel
