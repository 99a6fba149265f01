/*
 * Formats bytes as uppercase two-digit hex separated by single spaces, e.g. 0A FF; an n of 0 gives
 * an empty string.
 */
#include "support/event_log.h"

#include <cstdio>

namespace orvel::testing {

std::string HexBytes(const unsigned char* bytes, int n) {
  std::string out;
  char cell[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
    if (i) out += ' ';
    out += cell;
  }
  return out;
}

}  // namespace orvel::testing
