#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvel {

// The unit's reply to CmdGetLiveRecord: 47 bytes of values, little-endian, then their sum.
inline constexpr int kLiveRecordSize = 48;
using LiveRecordBytes = std::array<std::uint8_t, kLiveRecordSize>;

// The logger shows and writes a record as this many columns, numbered as the window's cb/lbl controls.
inline constexpr int kLiveColumnCount = 21;
using LiveColumns = std::array<std::string, kLiveColumnCount>;

// True when byte 47 is the sum of bytes 0..46 modulo 256.
bool LiveRecordSumOk(const LiveRecordBytes& record);

// The IEEE single at record[offset..offset+3], least significant byte first; offset + 3 stays inside.
float RecordFloat(const LiveRecordBytes& record, int offset);

// Plain decimal text: a minus sign when negative, no padding, no grouping.
std::string IntText(std::int32_t value);

// Column texts of the single-byte codes.
std::string GearText(std::uint8_t code);
std::string WarningText(std::uint8_t flags);
// tavro: the Tavro cruise control's coding instead of the factory one.
std::string CruiseText(std::uint8_t state, bool tavro);

// The total distance truncated toward zero.
std::string TotalKmText(float km);

// The PC's clock as the record shows it; read once per record so that time and date belong together.
struct PcClockTexts {
  std::string time;
  std::string date;
};

// The texts of all columns of a valid record. recordNumber is column 0; the caller advances it.
LiveColumns DecodeLiveRecord(const LiveRecordBytes& record, std::int32_t recordNumber, const PcClockTexts& pc,
                             bool tavro);

}  // namespace orvel
