/*
 * Decodes the unit's 48-byte live record into the logger's 21 column texts. LiveRecordSumOk checks
 * the trailing sum byte. DecodeLiveRecord reads little-endian integers through U16, S16 and Byte,
 * and IEEE singles through RecordFloat, at the fixed offsets below, and fills each column with a
 * printf-style format. The gear, warning and cruise bytes go through their own text functions.
 * Columns 0 to 2 come from the caller's record number and PC clock rather than from the record,
 * and no state is kept between calls.
 */
#include "logger/live_record.h"

#include <bit>
#include <cmath>
#include <limits>

#include "platform/text_format.h"
#include "platform/translation.h"

namespace orvel {

namespace {

// Field offsets in the record.
constexpr int kBcTimeMajor = 1;
constexpr int kBcTimeMinor = 2;
constexpr int kBcTimeFraction = 3;
constexpr int kSpeedKmh = 5;
constexpr int kEngineRpm = 6;
constexpr int kTotalKm = 8;
constexpr int kObdPid = 12;
constexpr int kObdPidValue = 13;
constexpr int kTankLitres = 17;
constexpr int kCurrentConsumption = 21;
constexpr int kAvgConsumption = 25;
constexpr int kInteriorTemp = 27;
constexpr int kOutsideTemp = 31;
constexpr int kEngineTemp = 33;
constexpr int kSupplyVoltage = 35;
constexpr int kBoostPressure = 39;
constexpr int kTankRaw = 43;
constexpr int kGearCode = 44;
constexpr int kWarningFlags = 45;
constexpr int kCruiseState = 46;
constexpr int kRecordSum = 47;

// Low byte first: bytes 0x34, 0x12 give 0x1234.
std::uint16_t U16(const LiveRecordBytes& r, int offset) {
  return static_cast<std::uint16_t>(r[static_cast<std::size_t>(offset)] |
                                    (r[static_cast<std::size_t>(offset) + 1] << 8));
}

// The same two bytes read as two's complement: 0xFFF6 gives -10.
std::int16_t S16(const LiveRecordBytes& r, int offset) {
  return static_cast<std::int16_t>(U16(r, offset));
}

int Byte(const LiveRecordBytes& r, int offset) {
  return r[static_cast<std::size_t>(offset)];
}

// printf widens a float to double; so do we, explicitly.
std::string Float(const char* format, const LiveRecordBytes& r, int offset) {
  return FormatText(format, static_cast<double>(RecordFloat(r, offset)));
}

// Bit texts in bit order, joined without anything in between.
template <std::size_t N>
std::string SetBitTexts(unsigned bits, const std::array<const char*, N>& texts, int firstBit) {
  // Bit firstBit + i selects texts[i], and each selected text is translated before joining; with
  // kWarningTexts, flags 0x05 give "Tür L,Heckklappe," untranslated.
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (bits & (1u << (firstBit + static_cast<int>(i)))) out += _(texts[i]);
  }
  return out;
}

// Index i belongs to bit i; every text but the last carries its own trailing comma.
constexpr std::array<const char*, 8> kWarningTexts{"Tür L,", "Tür R,",      "Heckklappe,", "Batterie,",
                                                   "Öl,",    "Temperatur,", "OBD!,",       "Werkstattmodus"};

// Tavro cruise control: the state of bits 0..2, then the flags of bits 4..7.
constexpr std::array<const char*, 8> kTavroStates{"", "Ts,", "T,", "Th,", "L,", "La,", "", ""};
// Index 0 belongs to bit 4.
constexpr std::array<const char*, 4> kTavroFlags{"Bremse!,", "Tür(en)/HB,", "Fehler,", "Wegfahrsperre,"};

}  // namespace

// The uint8_t sum wraps modulo 256, so bytes 0..46 adding up to 300 must be followed by 44.
bool LiveRecordSumOk(const LiveRecordBytes& record) {
  std::uint8_t sum = 0;
  for (int i = 0; i < kRecordSum; ++i)
    sum = static_cast<std::uint8_t>(sum + record[static_cast<std::size_t>(i)]);
  return sum == record[kRecordSum];
}

float RecordFloat(const LiveRecordBytes& record, int offset) {
  std::uint32_t bits = 0;
  // Bytes are shifted in from offset + 3 down to offset, so the last byte ends up most
  // significant: 00 00 80 3F give 0x3F800000, which is 1.0f.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | record[static_cast<std::size_t>(offset + i)];
  return std::bit_cast<float>(bits);
}

std::string IntText(std::int32_t value) {
  return std::to_string(value);
}

std::string GearText(std::uint8_t code) {
  // Codes 0..7 give "A0".."A7" and codes 8..15 give "D0".."D7", so 10 gives "D2". The character
  // codes '0'..'5' lie above 15 and cannot overlap with them. Any code not listed gives an empty
  // text.
  if (code <= 7) return "A" + IntText(code);
  if (code <= 15) return "D" + IntText(code - 8);
  if (code >= '0' && code <= '5') return std::string(1, static_cast<char>(code));
  switch (code) {
    case ' ':
      return " ";
    case 'F':
      return "-";
    case 'N':
    case 'P':
    case 'R':
      return std::string(1, static_cast<char>(code));
    default:
      return {};
  }
}

std::string WarningText(std::uint8_t flags) {
  return SetBitTexts(flags, kWarningTexts, 0);
}

std::string CruiseText(std::uint8_t state, bool tavro) {
  if (tavro) {
    // Bit 3 switches to a level/data form: 0x2B gives "Level:3,Data:2", taken from bits 0..2 and
    // bits 4..7.
    if (state & 0x08) return FormatText("Level:%d,", state & 7) + FormatText("Data:%d", (state >> 4) & 15);
    const char* stateText = kTavroStates[state & 7];
    // An empty state text (bits 0..2 equal to 0, 6 or 7) is skipped rather than translated.
    return (*stateText ? _(stateText) : std::string()) + SetBitTexts(state, kTavroFlags, 4);
  }
  // The factory coding looks only at bits 4 and 5. Both set give "T", bit 5 alone gives "Ts", and
  // every other bit is ignored.
  switch (state & 0x30) {
    case 0x30:
      return _("T");
    case 0x20:
      return _("Ts");
    default:
      return {};
  }
}

std::string TotalKmText(float km) {
  const double whole = std::trunc(static_cast<double>(km));
  // The range check comes before the cast, because converting an out-of-range double to int32 is
  // undefined. For example, 123456.9 gives "123456", and -0.5 truncates to -0.0 and gives "0".
  if (whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max())
    return IntText(static_cast<std::int32_t>(whole));
  // Past the 32-bit range (and for inf or nan) the whole value is shown rather than a wrapped one.
  return FormatText("%.0f", whole);
}

// The checksum is not checked here, so callers pass only records that LiveRecordSumOk accepted.
// Average consumption is stored in hundredths, so 650 gives " 6.5". The BC time 5, 7, 42 gives "
// 5:07.042".
LiveColumns DecodeLiveRecord(const LiveRecordBytes& r, std::int32_t recordNumber, const PcClockTexts& pc,
                             bool tavro) {
  return {
      IntText(recordNumber),
      pc.time,
      pc.date,
      FormatText("%2d:%02d.%03d", Byte(r, kBcTimeMajor), Byte(r, kBcTimeMinor), int{U16(r, kBcTimeFraction)}),
      IntText(Byte(r, kSpeedKmh)),
      IntText(U16(r, kEngineRpm)),
      TotalKmText(RecordFloat(r, kTotalKm)),
      FormatText("$%02X", Byte(r, kObdPid)),
      Float("%7.3f", r, kObdPidValue),
      Float("%4.1f", r, kTankLitres),
      Float("%5.2f", r, kCurrentConsumption),
      FormatText("%4.1f", U16(r, kAvgConsumption) * 0.01),
      Float("%3.0f", r, kInteriorTemp),
      FormatText("%+4d", int{S16(r, kOutsideTemp)}),
      FormatText("%+4d", int{S16(r, kEngineTemp)}),
      Float("%4.1f", r, kSupplyVoltage),
      Float("%+5.2f", r, kBoostPressure),
      FormatText("%2d", Byte(r, kTankRaw)),
      GearText(r[kGearCode]),
      WarningText(r[kWarningFlags]),
      CruiseText(r[kCruiseState], tavro),
  };
}

}  // namespace orvel
