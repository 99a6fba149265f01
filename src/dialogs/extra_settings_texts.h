#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvel {

// What the extra settings and peak-hold dialogs show and how their image bytes become control positions
// and back. Free of widgets so that both can be checked as tables; every fixed word goes through `_` at
// each call.

// --- units of measure, as the main window's controls choose them ------------------------------------

enum class TemperatureUnit { Celsius, Fahrenheit };
enum class PressureUnit { Bar, Psi };
enum class VolumeUnit { Litres, UsGallons, UkGallons, None };

// rgGrad and rgBar: index 0 is the first unit, any other the second; cbLiterGallonen: 0..2, else none.
TemperatureUnit TemperatureUnitOf(int index);
PressureUnit PressureUnitOf(int index);
VolumeUnit VolumeUnitOf(int index);

// --- value display texts ---------------------------------------------------------------------------

// Whole degrees Fahrenheit, the quotient truncated.
int Fahrenheit(int celsius);
std::string TemperatureText(int celsius, TemperatureUnit unit);
// Water marks: 0 is no mark.
std::string WaterMarkText(int celsius, TemperatureUnit unit);
// Setup auto exit in tenths of a second; 0 is off.
std::string AutoExitText(int tenths);
std::string DecimalText(int value);
// Speed output in Hz per km/h; 0 is off.
std::string SpeedOutputText(int rate);
std::string RpmBarEndText(int rpm);
std::string OilTempBarEndText(int celsius, TemperatureUnit unit);
// Oil pressure bar end in tenths of a bar; decimalPoint is the regional separator for the psi number.
std::string OilPressureBarEndText(int tenthsBar, PressureUnit unit, const std::string& decimalPoint);
// A bar mark in percent of the bar; 0 is no mark.
std::string BarMarkText(int percent);
// A tank mark in litres; 0 is no mark. Without a known unit a mark has no text: the edit keeps its own.
std::optional<std::string> TankMarkText(int litres, VolumeUnit unit, const std::string& decimalPoint);
// x rounded to a tenth, a half away from zero, with the given separator.
std::string OneDecimalText(double x, const std::string& decimalPoint);
// The start battery monitor's display time in steps of 0.3 s; 0 is off.
std::string StarterTimeText(int steps);
// The label over a bar's unit position track bar.
std::string UnitPositionText(int position);
// The boost range of the main window's engine type, pressure unit and sensor indexes.
std::string BoostRangeText(int engineType, int pressureUnit, int sensor);
// A peak hold time in steps of 0.3 s; 0 holds the value itself.
std::string PeakHoldTimeText(int steps);

// --- item lists that follow the main window's units --------------------------------------------------

// The six range resolutions in km (cbKmMilen index 0) or miles (any other).
std::vector<std::string> DistanceItems(int kmMilesIndex);
// Tank warnings off and 1..10 litres in the unit of cbLiterGallonen; none for an unknown unit.
std::vector<std::string> TankWarningItems(int volumeIndex);

// --- image bytes and control positions ---------------------------------------------------------------

// Water bar marks count segments (of 31) from the bar end at barEnd degrees.
int WaterMarkFromByte(std::uint8_t b, int barEnd);
std::uint8_t WaterMarkToByte(int celsius, int barEnd);
// Tank marks count segments (of 31) from a 35 litre full end.
int TankMarkFromByte(std::uint8_t b);
std::uint8_t TankMarkToByte(int litres);
// Engine speed bar end in rpm from steps of 52 rpm.
int RpmBarEndFromByte(std::uint8_t b);
std::uint8_t RpmBarEndToByte(int rpm);
// Oil pressure bar end in tenths of a bar from a scale divisor of 520. The scale's own range, 5.2 bar
// (divisor 10), also stands in for a divisor of 0, which only arrives from the unit or a file.
inline constexpr int kOilPressureScaleEnd = 52;
int OilPressureBarEndFromByte(std::uint8_t b);
std::uint8_t OilPressureBarEndToByte(int tenthsBar);
// Bar marks in percent from 52nds of the bar, rounded both ways.
int BarMarkFromByte(std::uint8_t b);
std::uint8_t BarMarkToByte(int percent);

// What a bar content byte shows: 0 empty, 2..39 the unit label at that position, anything else the scale.
inline constexpr int kContentEmpty = 0;
inline constexpr int kContentUnit = 1;
inline constexpr int kContentScale = 2;
int BarContentIndex(std::uint8_t b);

}  // namespace orvel
