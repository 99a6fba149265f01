#pragma once

#include <array>
#include <cstdint>

namespace orvel {

// The scale legends under the unit's bars: 18 strips of 54 pixel columns, 8 pixels high. Older firmware
// does not carry them, so the update writes them into the unit's memory before the new firmware starts.
inline constexpr int kBarShapeTableSize = 972;
// Unit address of the table's first byte.
inline constexpr int kBarShapeTableAddress = 512;

extern const std::array<std::uint8_t, kBarShapeTableSize> BarShapeTable;

}  // namespace orvel
