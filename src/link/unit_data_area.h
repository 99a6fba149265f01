#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace orvel {

// Unsigned big-endian fields of unit memory as a block read leaves it in ReceiveBuffer (index = address).
// The unit packs its fields without alignment, so a field may start at any index.
std::uint32_t ReadU32BE(std::span<const std::uint8_t> bytes, std::uint16_t offset);
std::uint16_t ReadU16BE(std::span<const std::uint8_t> bytes, std::uint16_t offset);
void WriteU32BE(std::span<std::uint8_t> bytes, std::uint16_t offset, std::uint32_t value);
void WriteU16BE(std::span<std::uint8_t> bytes, std::uint16_t offset, std::uint16_t value);

// The three trip statistics the unit keeps.
enum class Trip { R, S, T };
inline constexpr std::array<Trip, 3> kTrips{Trip::R, Trip::S, Trip::T};

// Where one statistic's fields lie. R and S are interleaved, T follows them; the standing times lie apart.
struct TripFieldAddresses {
  std::uint16_t OdoAtReset;      // 32-bit
  std::uint16_t AvgSpeedNum;     // 32-bit
  std::uint16_t AvgSpeedDen;     // 32-bit
  std::uint16_t ConsumptionNum;  // 32-bit
  std::uint16_t ConsumptionDen;  // 32-bit
  std::uint16_t MaxSpeed;        // 8-bit
  std::uint16_t Minutes;         // 8-bit
  std::uint16_t Hours;           // 32-bit
  std::uint16_t Standing;        // 16-bit
};

// One statistic, decoded.
struct TripStatistic {
  std::uint32_t OdoAtReset = 0;
  std::uint32_t AvgSpeedNum = 0;
  std::uint32_t AvgSpeedDen = 0;
  std::uint32_t ConsumptionNum = 0;
  std::uint32_t ConsumptionDen = 0;
  std::uint8_t MaxSpeed = 0;
  std::uint8_t Minutes = 0;
  std::uint32_t Hours = 0;
  std::uint16_t Standing = 0;
};

// Consumption unit of the statistics, bits 3-4 of the units byte.
enum class ConsumptionUnit : std::uint8_t {
  LitresPer100Km = 0,
  LitresPer100Mi = 8,
  Mpg = 16,
  KmPerLitre = 24,
};

// The service record as the service dialog edits it.
struct ServiceRecord {
  std::uint32_t LastServiceOdo = 0;
  std::uint16_t DaysSinceService = 0;
  // 0 a small service, anything else a large one.
  std::uint8_t LastServiceKind = 0;
};

// The unit's data area at unit addresses 0..101, plus the units byte at 156, decoded straight from the
// buffer of a block read that started at address 0. Holds no copy: it reads the buffer when asked.
class UnitDataArea {
 public:
  // Addresses of the fields outside the three statistics.
  static constexpr std::uint16_t kTankSenderMax = 0;      // 8-bit
  static constexpr std::uint16_t kOdoAtDayReset = 1;      // 32-bit
  static constexpr std::uint16_t kLastServiceOdo = 45;    // 32-bit
  static constexpr std::uint16_t kDaysSinceService = 61;  // 16-bit
  static constexpr std::uint16_t kOdometer = 63;          // 32-bit
  static constexpr std::uint16_t kLastServiceKind = 99;   // 8-bit
  static constexpr std::uint16_t kStarterCount = 100;     // 16-bit
  // Settings byte 28 of the current settings area, read along with the statistics.
  static constexpr std::uint16_t kUnitsFlags = 156;

  // Highest address of the two reads that bring the area in.
  static constexpr std::uint16_t kStatisticsLast = 156;
  static constexpr std::uint16_t kServiceLast = 99;

  // The service record goes back to the unit one byte per write, in this order.
  static constexpr std::array<std::uint16_t, 7> kServiceWriteOrder{45, 46, 47, 48, 61, 62, 99};

  static constexpr std::array<TripFieldAddresses, 3> kTripAddresses{{
      {5, 13, 21, 29, 37, 49, 51, 53, 95},
      {9, 17, 25, 33, 41, 50, 52, 57, 67},
      {69, 73, 77, 81, 85, 89, 90, 91, 97},
  }};
  static constexpr const TripFieldAddresses& Addresses(Trip trip) {
    return kTripAddresses[static_cast<std::size_t>(trip)];
  }

  explicit UnitDataArea(std::span<const std::uint8_t> buffer) : bytes_(buffer) {}

  std::uint8_t TankSenderMax() const { return Byte(kTankSenderMax); }
  std::uint32_t OdoAtDayReset() const { return ReadU32BE(bytes_, kOdoAtDayReset); }
  std::uint32_t Odometer() const { return ReadU32BE(bytes_, kOdometer); }
  std::uint16_t StarterCount() const { return ReadU16BE(bytes_, kStarterCount); }
  TripStatistic Statistic(Trip trip) const;
  ServiceRecord Service() const;

  std::uint8_t UnitsFlags() const { return Byte(kUnitsFlags); }
  // Bit 2: miles and mph instead of kilometres and km/h.
  bool CountsInMiles() const { return (UnitsFlags() & 0x04) != 0; }
  ConsumptionUnit Consumption() const { return static_cast<ConsumptionUnit>(UnitsFlags() & 0x18); }

 private:
  std::uint8_t Byte(std::uint16_t address) const { return bytes_[address]; }

  std::span<const std::uint8_t> bytes_;
};

// Puts a service record back into the buffer cells it was decoded from; the kind is stored as 0 or 1.
void StoreServiceRecord(std::span<std::uint8_t> buffer, const ServiceRecord& record);

}  // namespace orvel
