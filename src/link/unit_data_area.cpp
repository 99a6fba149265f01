/*
 * Decodes and encodes unsigned big-endian fields of a unit memory image in which the buffer index
 * equals the unit address. Statistic gathers one trip's nine fields through that trip's row in
 * kTripAddresses. Service reads the service record. StoreServiceRecord writes an edited record
 * back into the same cells, ready to go back to the unit.
 */
#include "link/unit_data_area.h"

namespace orvel {

std::uint32_t ReadU32BE(std::span<const std::uint8_t> bytes, std::uint16_t offset) {
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1u]} << 16) |
         (std::uint32_t{bytes[offset + 2u]} << 8) | std::uint32_t{bytes[offset + 3u]};
}

std::uint16_t ReadU16BE(std::span<const std::uint8_t> bytes, std::uint16_t offset) {
  // Both bytes become int before the shift, so the high byte survives; for example, 0x12 then 0x34
  // give 0x1234.
  return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1u]);
}

void WriteU32BE(std::span<std::uint8_t> bytes, std::uint16_t offset, std::uint32_t value) {
  // With i = 0 the top byte lands at offset, and with i = 3 the low byte lands at offset + 3, so
  // all four cells must lie inside the span.
  for (unsigned i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void WriteU16BE(std::span<std::uint8_t> bytes, std::uint16_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value >> 8);
  bytes[offset + 1u] = static_cast<std::uint8_t>(value);
}

TripStatistic UnitDataArea::Statistic(Trip trip) const {
  const TripFieldAddresses& a = Addresses(trip);
  TripStatistic s;
  s.OdoAtReset = ReadU32BE(bytes_, a.OdoAtReset);
  s.AvgSpeedNum = ReadU32BE(bytes_, a.AvgSpeedNum);
  s.AvgSpeedDen = ReadU32BE(bytes_, a.AvgSpeedDen);
  s.ConsumptionNum = ReadU32BE(bytes_, a.ConsumptionNum);
  s.ConsumptionDen = ReadU32BE(bytes_, a.ConsumptionDen);
  s.MaxSpeed = Byte(a.MaxSpeed);
  s.Minutes = Byte(a.Minutes);
  s.Hours = ReadU32BE(bytes_, a.Hours);
  s.Standing = ReadU16BE(bytes_, a.Standing);
  return s;
}

ServiceRecord UnitDataArea::Service() const {
  return {ReadU32BE(bytes_, kLastServiceOdo), ReadU16BE(bytes_, kDaysSinceService), Byte(kLastServiceKind)};
}

void StoreServiceRecord(std::span<std::uint8_t> buffer, const ServiceRecord& record) {
  WriteU32BE(buffer, UnitDataArea::kLastServiceOdo, record.LastServiceOdo);
  WriteU16BE(buffer, UnitDataArea::kDaysSinceService, record.DaysSinceService);
  buffer[UnitDataArea::kLastServiceKind] = record.LastServiceKind != 0 ? 1 : 0;
}

}  // namespace orvel
