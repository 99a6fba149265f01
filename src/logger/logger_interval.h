#pragma once

#include <string>

namespace orvel {

// The up-down position codes the poll interval: 0 is 0.25 s, 1 is 0.5 s, p from 2 on is p - 1 seconds.
inline int IntervalMs(int position) {
  if (position <= 0) return 250;
  if (position == 1) return 500;
  return (position - 1) * 1000;
}

inline std::string IntervalText(int position) {
  if (position <= 0) return "0.25s";
  if (position == 1) return "0.5s";
  return std::to_string(position - 1) + "s";
}

// Runs polling faster than this keep the adapter pin low from start to stop.
inline constexpr int kHeldLinkLimitMs = 10000;

}  // namespace orvel
