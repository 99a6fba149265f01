/*
 * Checks the big-endian read and write helpers and the UnitDataArea view over a 256-byte buffer.
 * The byte helpers are tested at odd and even offsets. A parameterised suite then places a
 * distinct pattern at each named field's address and reads it back through that field's accessor.
 * Byte 156 is decoded into distance and consumption units. The last two tests check that
 * StoreServiceRecord writes exactly the cells listed in kServiceWriteOrder. Every test builds its
 * own buffer, so no test depends on another's state.
 */
#include "link/unit_data_area.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvel {
namespace {

using Buffer = std::array<std::uint8_t, 256>;

// Offsets 13 and 53 are odd, 14 and 100 are even. Bytes 00 01 02 03 must read as 0x00010203 =
// 66051. Overwriting the first two bytes with 01 00 must then read as 0x0100 = 256. The 0xEE fill
// is rewritten on each pass, so nothing carries over from the previous offset.
TEST(BigEndianFields, DecodeAtOddAndEvenOffsets) {
  Buffer b{};
  for (std::uint16_t at : {13, 14, 53, 100}) {
    b.fill(0xEE);
    b[at] = 0x00, b[at + 1u] = 0x01, b[at + 2u] = 0x02, b[at + 3u] = 0x03;
    EXPECT_EQ(ReadU32BE(b, at), 66051u) << at;
    b[at] = 0x01, b[at + 1u] = 0x00;
    EXPECT_EQ(ReadU16BE(b, at), 256u) << at;
  }
}

// All bytes 0xFF must come back as 2^32-1 and 2^16-1, so a read that sign-extends a byte would
// show here.
TEST(BigEndianFields, FullRangeIsUnsigned) {
  Buffer b{};
  b.fill(0xFF);
  EXPECT_EQ(ReadU32BE(b, 1), 4294967295u);
  EXPECT_EQ(ReadU16BE(b, 61), 65535u);
}

// The 0xAA background marks cells that must survive: 44 and 49 bracket the 4-byte field at 45..48,
// and 63 follows the 2-byte field at 61..62.
TEST(BigEndianFields, WritesAreTheInverseAndTouchOnlyTheirCells) {
  Buffer b{};
  b.fill(0xAA);
  WriteU32BE(b, 45, 0x12345678u);
  WriteU16BE(b, 61, 0x9ABC);
  EXPECT_EQ(b[44], 0xAA);
  EXPECT_EQ(b[45], 0x12);
  EXPECT_EQ(b[48], 0x78);
  EXPECT_EQ(b[49], 0xAA);
  EXPECT_EQ(b[61], 0x9A);
  EXPECT_EQ(b[62], 0xBC);
  EXPECT_EQ(b[63], 0xAA);
  EXPECT_EQ(ReadU32BE(b, 45), 0x12345678u);
  EXPECT_EQ(ReadU16BE(b, 61), 0x9ABC);
}

// Every field of the area at its own address and width. Each field is filled with a value whose bytes
// all differ from its neighbours', so a field read one byte off or with the wrong width shows.
struct FieldCase {
  const char* name;
  std::uint16_t address;
  int width;  // bytes
  // Extracts this field from a UnitDataArea, widened to uint32 so that fields of every width
  // compare against ValueFor.
  std::function<std::uint32_t(const UnitDataArea&)> read;
};

// Builds a big-endian value of width bytes, where byte i is (address*7 + i*3 + 0x81) mod 256. For
// example, address 0 with width 1 gives 0x81, and address 1 with width 4 gives bytes 88 8B 8E 91,
// so 0x888B8E91.
std::uint32_t ValueFor(const FieldCase& c) {
  std::uint32_t v = 0;
  for (int i = 0; i < c.width; ++i) v = (v << 8) | static_cast<std::uint8_t>(c.address * 7 + i * 3 + 0x81);
  return v;
}

class UnitDataAreaFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(UnitDataAreaFields, DecodeFromTheirAddress) {
  const FieldCase& c = GetParam();
  Buffer b{};
  // The background is (i*13 + 5) mod 256, which starts 05 12 1F and so on. A read that slips into
  // a neighbouring cell therefore picks up a different byte.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 13 + 5);
  const std::uint32_t value = ValueFor(c);
  // Most significant byte goes first, the order the BE readers expect.
  for (int i = 0; i < c.width; ++i)
    b[c.address + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (c.width - 1 - i)));
  EXPECT_EQ(c.read(UnitDataArea(b)), value);
}

// Stat, Stat8 and Stat16 build a reader for one TripStatistic member of trip t through a pointer
// to member. The 8-bit and 16-bit forms widen to uint32 through their explicit return type.
auto Stat(Trip t, std::uint32_t TripStatistic::*field) {
  return [t, field](const UnitDataArea& a) { return a.Statistic(t).*field; };
}
auto Stat8(Trip t, std::uint8_t TripStatistic::*field) {
  return [t, field](const UnitDataArea& a) -> std::uint32_t { return a.Statistic(t).*field; };
}
auto Stat16(Trip t, std::uint16_t TripStatistic::*field) {
  return [t, field](const UnitDataArea& a) -> std::uint32_t { return a.Statistic(t).*field; };
}

// The addresses cover 0..101 without gaps or overlaps: the 4-byte fields 1..48, single bytes
// 49..52, and so on up to the 2-byte field at 100..101. The units byte at 156 is added after them.
// The final lambda names each test instance after its field.
INSTANTIATE_TEST_SUITE_P(
    AllFields, UnitDataAreaFields,
    ::testing::Values(
        FieldCase{"TankSenderMax", 0, 1,
                  [](const UnitDataArea& a) -> std::uint32_t { return a.TankSenderMax(); }},
        FieldCase{"OdoAtDayReset", 1, 4, [](const UnitDataArea& a) { return a.OdoAtDayReset(); }},
        FieldCase{"OdoAtResetR", 5, 4, Stat(Trip::R, &TripStatistic::OdoAtReset)},
        FieldCase{"OdoAtResetS", 9, 4, Stat(Trip::S, &TripStatistic::OdoAtReset)},
        FieldCase{"AvgSpeedNumR", 13, 4, Stat(Trip::R, &TripStatistic::AvgSpeedNum)},
        FieldCase{"AvgSpeedNumS", 17, 4, Stat(Trip::S, &TripStatistic::AvgSpeedNum)},
        FieldCase{"AvgSpeedDenR", 21, 4, Stat(Trip::R, &TripStatistic::AvgSpeedDen)},
        FieldCase{"AvgSpeedDenS", 25, 4, Stat(Trip::S, &TripStatistic::AvgSpeedDen)},
        FieldCase{"ConsumptionNumR", 29, 4, Stat(Trip::R, &TripStatistic::ConsumptionNum)},
        FieldCase{"ConsumptionNumS", 33, 4, Stat(Trip::S, &TripStatistic::ConsumptionNum)},
        FieldCase{"ConsumptionDenR", 37, 4, Stat(Trip::R, &TripStatistic::ConsumptionDen)},
        FieldCase{"ConsumptionDenS", 41, 4, Stat(Trip::S, &TripStatistic::ConsumptionDen)},
        FieldCase{"LastServiceOdo", 45, 4, [](const UnitDataArea& a) { return a.Service().LastServiceOdo; }},
        FieldCase{"MaxSpeedR", 49, 1, Stat8(Trip::R, &TripStatistic::MaxSpeed)},
        FieldCase{"MaxSpeedS", 50, 1, Stat8(Trip::S, &TripStatistic::MaxSpeed)},
        FieldCase{"MinutesR", 51, 1, Stat8(Trip::R, &TripStatistic::Minutes)},
        FieldCase{"MinutesS", 52, 1, Stat8(Trip::S, &TripStatistic::Minutes)},
        FieldCase{"HoursR", 53, 4, Stat(Trip::R, &TripStatistic::Hours)},
        FieldCase{"HoursS", 57, 4, Stat(Trip::S, &TripStatistic::Hours)},
        FieldCase{"DaysSinceService", 61, 2,
                  [](const UnitDataArea& a) -> std::uint32_t { return a.Service().DaysSinceService; }},
        FieldCase{"Odometer", 63, 4, [](const UnitDataArea& a) { return a.Odometer(); }},
        FieldCase{"StandingS", 67, 2, Stat16(Trip::S, &TripStatistic::Standing)},
        FieldCase{"OdoAtResetT", 69, 4, Stat(Trip::T, &TripStatistic::OdoAtReset)},
        FieldCase{"AvgSpeedNumT", 73, 4, Stat(Trip::T, &TripStatistic::AvgSpeedNum)},
        FieldCase{"AvgSpeedDenT", 77, 4, Stat(Trip::T, &TripStatistic::AvgSpeedDen)},
        FieldCase{"ConsumptionNumT", 81, 4, Stat(Trip::T, &TripStatistic::ConsumptionNum)},
        FieldCase{"ConsumptionDenT", 85, 4, Stat(Trip::T, &TripStatistic::ConsumptionDen)},
        FieldCase{"MaxSpeedT", 89, 1, Stat8(Trip::T, &TripStatistic::MaxSpeed)},
        FieldCase{"MinutesT", 90, 1, Stat8(Trip::T, &TripStatistic::Minutes)},
        FieldCase{"HoursT", 91, 4, Stat(Trip::T, &TripStatistic::Hours)},
        FieldCase{"StandingR", 95, 2, Stat16(Trip::R, &TripStatistic::Standing)},
        FieldCase{"StandingT", 97, 2, Stat16(Trip::T, &TripStatistic::Standing)},
        FieldCase{"LastServiceKind", 99, 1,
                  [](const UnitDataArea& a) -> std::uint32_t { return a.Service().LastServiceKind; }},
        FieldCase{"StarterCount", 100, 2,
                  [](const UnitDataArea& a) -> std::uint32_t { return a.StarterCount(); }},
        FieldCase{"UnitsFlags", 156, 1,
                  [](const UnitDataArea& a) -> std::uint32_t { return a.UnitsFlags(); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// One value of byte 156 together with the distance flag and consumption unit it should give.
struct UnitsCase {
  std::uint8_t flags;
  bool miles;
  ConsumptionUnit consumption;
};

class UnitsByte : public ::testing::TestWithParam<UnitsCase> {};

// Only byte 156 is set. In the table, 0x04 switches distance to miles, and bits 3 and 4 choose the
// consumption unit: 0x08 gives litres per 100 mi, 0x10 gives mpg, and both give km per litre, as
// 0x1C shows. 0xE3 sets only bits 0, 1 and 5..7 and still yields the defaults.
TEST_P(UnitsByte, DistanceAndConsumptionBits) {
  Buffer b{};
  b[156] = GetParam().flags;
  const UnitDataArea area(b);
  EXPECT_EQ(area.CountsInMiles(), GetParam().miles);
  EXPECT_EQ(area.Consumption(), GetParam().consumption);
}

// Bits 0, 1 and 5 to 7 belong to other settings and must not change the statistics' units.
INSTANTIATE_TEST_SUITE_P(Flags, UnitsByte,
                         ::testing::Values(UnitsCase{0x00, false, ConsumptionUnit::LitresPer100Km},
                                           UnitsCase{0x04, true, ConsumptionUnit::LitresPer100Km},
                                           UnitsCase{0x08, false, ConsumptionUnit::LitresPer100Mi},
                                           UnitsCase{0x10, false, ConsumptionUnit::Mpg},
                                           UnitsCase{0x1C, true, ConsumptionUnit::KmPerLitre},
                                           UnitsCase{0xE3, false, ConsumptionUnit::LitresPer100Km},
                                           UnitsCase{0xFF, true, ConsumptionUnit::KmPerLitre}));

// A kind of 2 reads back as 1, and an odometer of 2^32-1 survives unchanged. The second store
// writes kind 0 into byte 99, while cells 44, 49, 60 and 63 just outside the service fields at
// 45..48 and 61..62 stay 0x55.
TEST(ServiceRecordStore, WritesTheDecodedCellsBackAndTheKindAsZeroOrOne) {
  Buffer b{};
  b.fill(0x55);
  StoreServiceRecord(b, {4294967295u, 400, 2});
  const ServiceRecord r = UnitDataArea(b).Service();
  EXPECT_EQ(r.LastServiceOdo, 4294967295u);
  EXPECT_EQ(r.DaysSinceService, 400);
  EXPECT_EQ(r.LastServiceKind, 1) << "any large kind is written as 1";
  StoreServiceRecord(b, {12345, 0, 0});
  EXPECT_EQ(b[99], 0);
  EXPECT_EQ(b[44], 0x55);
  EXPECT_EQ(b[49], 0x55);
  EXPECT_EQ(b[60], 0x55);
  EXPECT_EQ(b[63], 0x55);
}

// None of the stored values contains a 0x55 byte, so every cell the store writes must differ from
// the fill. A listed cell left unwritten fails EXPECT_NE. An unlisted cell that gets written stays
// changed after the listed cells are restored, so the final comparison fails.
TEST(ServiceRecordStore, WriteOrderCoversExactlyTheStoredCells) {
  Buffer before{};
  before.fill(0x55);
  Buffer after = before;
  StoreServiceRecord(after, {0x01020304u, 0x0506, 1});
  Buffer restored = after;
  for (std::uint16_t a : UnitDataArea::kServiceWriteOrder) {
    EXPECT_NE(after[a], before[a]) << a;
    restored[a] = before[a];
  }
  EXPECT_EQ(restored, before);
}

}  // namespace
}  // namespace orvel
