/*
 * Tests decoding of the 48-byte live record into 21 table columns: the record number, PC time and
 * date, followed by 18 columns taken from the record. Covered are the sum check of bytes 0..46
 * against byte 47, little-endian float reads and integer and distance formatting. The per-field
 * helpers for gear, warning flags and cruise state are tested too. Records are assembled with
 * RecordBuilder. The final bool of DecodeLiveRecord and CruiseText selects between the Tavro and
 * factory cruise-control decodings.
 */
#include "logger/live_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "link/unit_protocol.h"
#include "logger/example_records.h"
#include "sim/sim_unit.h"

namespace orvel {
namespace {

using testing::RecordBuilder;

// Fixed PC clock texts, which fill columns 1 and 2 of every expected row.
const PcClockTexts kPc{"12:00:01", "02.03.24"};

// Assembles the full expected row: the number, time and date, followed by the 18 record-derived
// texts at columns 3..20.
LiveColumns Expected(const char* number, const char* const (&rest)[18]) {
  LiveColumns c{number, kPc.time, kPc.date};
  for (std::size_t i = 0; i < 18; ++i) c[i + 3] = rest[i];
  return c;
}

// The sum of all-zero bytes is 0, which matches byte 47, so the record passes the check. State 0
// gives empty cruise text in both modes, which is why both calls yield the same row.
TEST(LiveRecordTest, AllZeroRecordIsValidAndShowsEveryColumnPadded) {
  const LiveRecordBytes zero{};
  EXPECT_TRUE(LiveRecordSumOk(zero));
  const char* const rest[18] = {" 0:00.000", "0",     "0",    "0",   "$00",  "  0.000",
                                " 0.0",      " 0.00", " 0.0", "  0", "  +0", "  +0",
                                " 0.0",      "+0.00", " 0",   "A0",  "",     ""};
  EXPECT_EQ(DecodeLiveRecord(zero, 1, kPc, true), Expected("1", rest));
  EXPECT_EQ(DecodeLiveRecord(zero, 1, kPc, false), Expected("1", rest));
}

// The example record passes through the simulated unit's reply to the live-record command. The
// record is built with its sum byte left 0, yet the 48-byte reply passes the sum check. Column 20
// holds the cruise text.
TEST(LiveRecordTest, RecordAsTheSimulatedUnitSendsItDecodesWithItsSum) {
  sim::SimUnit unit;
  unit.liveRecord = testing::ExampleRecord().bytes;
  const Frame request = SimpleCommand(CmdGetLiveRecord);
  unit.Receive(request.data(), request.size());
  const std::vector<std::uint8_t> reply = unit.TakeOutput(100);
  ASSERT_EQ(reply.size(), 48u);
  LiveRecordBytes record;
  std::copy(reply.begin(), reply.end(), record.begin());

  EXPECT_TRUE(LiveRecordSumOk(record));
  EXPECT_EQ(DecodeLiveRecord(record, 42, kPc, true), Expected("42", testing::kExampleTexts));
  // The factory cruise control reads only bits 4 and 5 of 0x51.
  EXPECT_EQ(DecodeLiveRecord(record, 42, kPc, false)[20], "");
}

// For all 0xFF bytes the sum is 47*255 = 11985, and 11985 mod 256 = 209. The check therefore wraps
// modulo 256. A sum that is off by one in either direction fails, and so does a change to the
// first or last covered byte.
TEST(LiveRecordTest, SumCoversBytesZeroToFortySixModulo256) {
  const LiveRecordBytes good = testing::ExampleRecord().WithSum();
  LiveRecordBytes allFF;
  allFF.fill(0xFF);
  allFF[47] = static_cast<std::uint8_t>(47 * 0xFF);
  const struct {
    const char* what;
    LiveRecordBytes record;
    bool ok;
  } cases[] = {
      {"example", good, true},
      {"sum wraps", allFF, true},
      {"sum one more",
       [&] {
         auto r = good;
         ++r[47];
         return r;
       }(),
       false},
      {"sum one less",
       [&] {
         auto r = good;
         --r[47];
         return r;
       }(),
       false},
      {"byte 0 changed",
       [&] {
         auto r = good;
         ++r[0];
         return r;
       }(),
       false},
      {"byte 46 changed",
       [&] {
         auto r = good;
         r[46] ^= 0x80;
         return r;
       }(),
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(LiveRecordSumOk(c.record), c.ok) << c.what;
}

// 1.0f has the bits 0x3F800000, so the lowest byte 00 lands at offset 8 and 3F at offset 11.
// Offsets 13 and 43 are unaligned. Offset 0 was never written and reads as 0.
TEST(LiveRecordTest, RecordFloatReadsFourBytesLeastSignificantFirstAtAnyOffset) {
  const LiveRecordBytes r = RecordBuilder().F32(8, 1.0f).F32(13, -2.5f).F32(43, 1e-3f).bytes;
  EXPECT_EQ(r[8], 0x00);
  EXPECT_EQ(r[11], 0x3F);
  EXPECT_EQ(RecordFloat(r, 8), 1.0f);
  EXPECT_EQ(RecordFloat(r, 13), -2.5f);
  EXPECT_EQ(RecordFloat(r, 43), 1e-3f);
  EXPECT_EQ(RecordFloat(r, 0), 0.0f);
}

// The cases cover the full int32 range, including its minimum, which has no positive counterpart.
TEST(LiveRecordTest, IntTextIsPlainDecimal) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {-1, "-1"},
      {123456, "123456"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(IntText(value), text);
}

// Truncation is toward zero: 99.9 gives 99, -1.5 gives -1, and -0.5 prints "0", not "-0". Values
// beyond int32 still print as whole numbers, and infinity and NaN print as words. Column 6 must
// match TotalKmText.
TEST(LiveRecordTest, TotalDistanceTruncatesTowardZeroAndShowsWholeValuesPastInt32) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},
      {99.9f, "99"},
      {-0.5f, "0"},
      {-1.5f, "-1"},
      {2147483520.0f, "2147483520"},  // the largest float below 2^31
      {-2147483648.0f, "-2147483648"},
      {3e9f, "3000000000"},
      {-3e9f, "-3000000000"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& [km, text] : cases) {
    EXPECT_EQ(TotalKmText(km), text) << km;
    EXPECT_EQ(DecodeLiveRecord(RecordBuilder().F32(8, km).bytes, 1, kPc, true)[6], text) << km;
  }
}

// Column 11 divides by 100 and keeps one decimal, so 1234 gives 12.3. Columns 13 and 14 always
// carry a sign. Column 12 rounds to the nearest degree, so 21.5 gives 22. The time in column 3 is
// built from bytes 1, 2 and 3..4.
TEST(LiveRecordTest, NumberFieldsKeepTheirFormatsAtTheEdges) {
  struct Case {
    const char* what;
    RecordBuilder record;
    std::size_t column;
    const char* text;
  };
  const Case cases[] = {
      {"outside -10", RecordBuilder().U8(31, 0xF6).U8(32, 0xFF), 13, " -10"},
      {"outside +10", RecordBuilder().U8(31, 0x0A).U8(32, 0x00), 13, " +10"},
      {"engine lowest", RecordBuilder().S16(33, -32768), 14, "-32768"},
      {"average 1234", RecordBuilder().U16(25, 1234), 11, "12.3"},
      {"time widest", RecordBuilder().U8(1, 255).U8(2, 255).U16(3, 65535), 3, "255:255.65535"},
      {"speed and rpm highest", RecordBuilder().U8(5, 255), 4, "255"},
      {"rpm highest", RecordBuilder().U16(6, 65535), 5, "65535"},
      {"pid hex", RecordBuilder().U8(12, 0xAB), 7, "$AB"},
      {"pid value negative", RecordBuilder().F32(13, -1.5f), 8, " -1.500"},
      {"pid value infinite", RecordBuilder().F32(13, std::numeric_limits<float>::infinity()), 8, "    inf"},
      {"boost negative", RecordBuilder().F32(39, -0.25f), 16, "-0.25"},
      {"interior rounds", RecordBuilder().F32(27, 21.5f), 12, " 22"},
      {"tank raw three digits", RecordBuilder().U8(43, 200), 17, "200"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeLiveRecord(c.record.bytes, 1, kPc, true)[c.column], c.text) << c.what;
}

// Codes 0..7 print as A followed by the code, and 8..15 as D followed by the code minus 8. Space,
// the digits 0..5, '-', N, P and R print as themselves. Every other code shown gives an empty
// text.
TEST(LiveRecordTest, GearTexts) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0, "A0"},   {7, "A7"},   {8, "D0"},   {15, "D7"}, {0x20, " "}, {0x30, "0"}, {0x35, "5"}, {0x46, "-"},
      {0x4E, "N"}, {0x50, "P"}, {0x52, "R"}, {0x10, ""}, {0x36, ""},  {0x41, ""},  {0x2F, ""},  {0xFF, ""}};
  for (const auto& [code, text] : cases) EXPECT_EQ(GearText(code), text) << int{code};
}

// Each set bit appends its label in order from bit 0 to bit 7. Every label ends in a comma except
// bit 7's.
TEST(LiveRecordTest, WarningTextsJoinInBitOrder) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x00, ""},
      {0x01, "Tür L,"},
      {0x02, "Tür R,"},
      {0x04, "Heckklappe,"},
      {0x08, "Batterie,"},
      {0x10, "Öl,"},
      {0x20, "Temperatur,"},
      {0x40, "OBD!,"},
      {0x80, "Werkstattmodus"},
      {0x81, "Tür L,Werkstattmodus"},
      {0xFF, "Tür L,Tür R,Heckklappe,Batterie,Öl,Temperatur,OBD!,Werkstattmodus"},
  };
  for (const auto& [flags, text] : cases) EXPECT_EQ(WarningText(flags), text) << int{flags};
}

// In Tavro mode with bit 3 set, Level is the low three bits and Data the high nibble, so 0x9A
// gives Level:2,Data:9. With bit 3 clear, the low three bits pick a mode label (values 6 and 7
// give none), and bits 4..7 add flags in order. The factory decoding looks only at bits 4 and 5:
// both set gives T, only bit 5 gives Ts, and anything else gives an empty text.
TEST(LiveRecordTest, CruiseTextsForTavroAndFactoryCruiseControl) {
  const struct {
    std::uint8_t state;
    bool tavro;
    const char* text;
  } cases[] = {
      {0x9A, true, "Level:2,Data:9"},
      {0x08, true, "Level:0,Data:0"},
      {0xFF, true, "Level:7,Data:15"},
      {0x51, true, "Ts,Bremse!,Fehler,"},
      {0x00, true, ""},
      {0x01, true, "Ts,"},
      {0x02, true, "T,"},
      {0x03, true, "Th,"},
      {0x04, true, "L,"},
      {0x05, true, "La,"},
      {0x06, true, ""},
      {0x07, true, ""},
      {0xF0, true, "Bremse!,Tür(en)/HB,Fehler,Wegfahrsperre,"},
      {0xA3, true, "Th,Tür(en)/HB,Wegfahrsperre,"},
      {0x30, false, "T"},
      {0x20, false, "Ts"},
      {0x10, false, ""},
      {0x0F, false, ""},
      {0xF0, false, "T"},
      {0xCF, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CruiseText(c.state, c.tavro), c.text) << int{c.state} << " " << c.tavro;
}

}  // namespace
}  // namespace orvel
