#pragma once

#include <bit>
#include <cstdint>

#include "logger/live_record.h"

namespace orvel::testing {

// Puts fields into a live record the way the unit lays them out: little-endian, floats as IEEE single.
struct RecordBuilder {
  LiveRecordBytes bytes{};

  RecordBuilder& U8(int offset, std::uint8_t v) {
    bytes[static_cast<std::size_t>(offset)] = v;
    return *this;
  }
  RecordBuilder& U16(int offset, std::uint16_t v) {
    return U8(offset, static_cast<std::uint8_t>(v)).U8(offset + 1, static_cast<std::uint8_t>(v >> 8));
  }
  RecordBuilder& S16(int offset, std::int16_t v) { return U16(offset, static_cast<std::uint16_t>(v)); }
  RecordBuilder& F32(int offset, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(offset + i, static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // Byte 47 made the sum of the others.
  LiveRecordBytes WithSum() const {
    LiveRecordBytes r = bytes;
    std::uint8_t sum = 0;
    for (int i = 0; i < 47; ++i) sum = static_cast<std::uint8_t>(sum + r[static_cast<std::size_t>(i)]);
    r[47] = sum;
    return r;
  }
};

// A record of a car on the road; the sum byte is left 0.
inline RecordBuilder ExampleRecord() {
  RecordBuilder b;
  b.U8(0, 0x5A)
      .U8(1, 14)
      .U8(2, 35)
      .U16(3, 250)
      .U8(5, 87)
      .U16(6, 2450)
      .F32(8, 123456.7f)
      .U8(12, 0x0C)
      .F32(13, 2450.25f)
      .F32(17, 42.5f)
      .F32(21, 7.25f)
      .U16(25, 812)
      .F32(27, 21.4f)
      .S16(31, -3)
      .S16(33, 90)
      .F32(35, 13.8f)
      .F32(39, 0.85f)
      .U8(43, 7)
      .U8(44, 11)
      .U8(45, 0x10)
      .U8(46, 0x51);
  return b;
}

// ExampleRecord's column texts after column 2, with the Tavro decoding.
inline constexpr const char* kExampleTexts[] = {
    "14:35.250", "87",   "2450", "123456", "$0C",   "2450.250", "42.5", " 7.25", " 8.1",
    " 21",       "  -3", " +90", "13.8",   "+0.85", " 7",       "D3",   "Öl,",   "Ts,Bremse!,Fehler,"};

}  // namespace orvel::testing
