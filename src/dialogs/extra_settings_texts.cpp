/*
 * Turns the extra settings' image bytes into control positions and back, and builds the texts and
 * item lists their controls show. Each byte pair is a whole-number formula written so that loading
 * a byte and storing the shown value again gives the same byte, as the worked examples beside the
 * conversions trace. Unit indexes from the main window pick the display unit, and every fixed word
 * passes through `_` when a text is built.
 */
#include "dialogs/extra_settings_texts.h"

#include <array>
#include <cmath>

#include "main/display_texts.h"
#include "platform/translation.h"

namespace orvel {

namespace {

constexpr double kPsiPerTenthBar = 1.450377;
constexpr double kUsGallonsPerLitre = 0.264172;
constexpr double kUkGallonsPerLitre = 0.219969;

// The water and tank bars have 31 segments; the tank's full end stands for 35 litres.
constexpr int kBarSegments = 31;
constexpr int kTankFullLitres = 35;
constexpr int kRpmPerStep = 52;
// Mark bytes count 52nds of the bar, the dialog shows percent.
constexpr int kMarkSteps = 52;
constexpr int kOilPressureDivisor = 520;

constexpr std::array<const char*, 6> kKmItems = {"1 km", "5 km", "10 km", "25 km", "50 km", "100 km"};
constexpr std::array<const char*, 6> kMileItems = {"1 Mile",   "5 Miles",  "10 Miles",
                                                   "25 Miles", "50 Miles", "100 Miles"};

// Item n means n litres in every unit.
using TankItems = std::array<const char*, 11>;
constexpr TankItems kTankLitres = {"Aus",     "1 Liter", "2 Liter", "3 Liter", "4 Liter", "5 Liter",
                                   "6 Liter", "7 Liter", "8 Liter", "9 Liter", "10 Liter"};
constexpr TankItems kTankUsGallons = {"Aus",          "0.26 Gallons", "0.53 Gallons", "0.79 Gallons",
                                      "1.06 Gallons", "1.32 Gallons", "1.59 Gallons", "1.85 Gallons",
                                      "2.11 Gallons", "2.38 Gallons", "2.64 Gallons"};
constexpr TankItems kTankUkGallons = {"Aus",          "0.22 Gallons", "0.44 Gallons", "0.66 Gallons",
                                      "0.88 Gallons", "1.10 Gallons", "1.32 Gallons", "1.54 Gallons",
                                      "1.76 Gallons", "1.98 Gallons", "2.20 Gallons"};

// Boost ranges by engine (petrol, diesel), unit (bar, psi) and sensor (absolute, relative, external).
constexpr const char* kBoostRanges[2][2][3] = {
    {{"0 .. 1,7bar", "-1 .. 0,7bar", "0 .. 0,8bar"}, {"0 .. 24,7psi", "-14,5 .. 10psi", "0 .. 11,5psi"}},
    {{"1 .. 2,2bar", "0 .. 1,2bar", "0 .. 1,2bar"}, {"14,5 .. 32psi", "0 .. 17,4psi", "0 .. 17,4psi"}},
};

// Tenths with the translated point and unit, "12.0s".
std::string TranslatedTenths(int tenths, const char* unit) {
  // The whole part and the single tenth digit are joined around a translated point, so 120 with
  // "s" becomes "12" + "." + "0" + "s".
  return DecimalText(tenths / 10) + _(".") + DecimalText(tenths % 10) + _(unit);
}

}  // namespace

TemperatureUnit TemperatureUnitOf(int index) {
  return index == 0 ? TemperatureUnit::Celsius : TemperatureUnit::Fahrenheit;
}

PressureUnit PressureUnitOf(int index) {
  return index == 0 ? PressureUnit::Bar : PressureUnit::Psi;
}

VolumeUnit VolumeUnitOf(int index) {
  switch (index) {
    case 0:
      return VolumeUnit::Litres;
    case 1:
      return VolumeUnit::UsGallons;
    case 2:
      return VolumeUnit::UkGallons;
    default:
      return VolumeUnit::None;
  }
}

int Fahrenheit(int celsius) {
  // Integer arithmetic truncates the quotient: 100 gives 900 / 5 + 32 = 212, and -10 gives -18 +
  // 32 = 14.
  return celsius * 9 / 5 + 32;
}

std::string TemperatureText(int celsius, TemperatureUnit unit) {
  if (unit == TemperatureUnit::Celsius) return DecimalText(celsius) + _("°C");
  return DecimalText(Fahrenheit(celsius)) + _("°F");
}

std::string WaterMarkText(int celsius, TemperatureUnit unit) {
  return celsius == 0 ? _("Keine") : TemperatureText(celsius, unit);
}

std::string AutoExitText(int tenths) {
  return tenths == 0 ? _("Aus") : TranslatedTenths(tenths, "s");
}

std::string DecimalText(int value) {
  return std::to_string(value);
}

std::string SpeedOutputText(int rate) {
  return rate == 0 ? _("Aus") : DecimalText(rate) + _("Hz/kmh");
}

std::string RpmBarEndText(int rpm) {
  return "0-" + DecimalText(rpm) + _(" RPM");
}

std::string OilTempBarEndText(int celsius, TemperatureUnit unit) {
  return "0-" + TemperatureText(celsius, unit);
}

std::string OilPressureBarEndText(int tenthsBar, PressureUnit unit, const std::string& decimalPoint) {
  if (unit == PressureUnit::Bar) return "0-" + TranslatedTenths(tenthsBar, "bar");
  // Psi is worked out from tenths of a bar at each call; 52 tenths gives 75.42, shown as
  // "0-75.4psi" with the given separator.
  return "0-" + OneDecimalText(tenthsBar * kPsiPerTenthBar, decimalPoint) + _("psi");
}

std::string BarMarkText(int percent) {
  return percent == 0 ? _("Keine") : _("bei ") + DecimalText(percent) + "%";
}

std::optional<std::string> TankMarkText(int litres, VolumeUnit unit, const std::string& decimalPoint) {
  if (litres == 0) return _("Keine");
  switch (unit) {
    case VolumeUnit::Litres:
      return DecimalText(litres) + _("Liter");
    case VolumeUnit::UsGallons:
      return OneDecimalText(litres * kUsGallonsPerLitre, decimalPoint) + _("Gallons");
    case VolumeUnit::UkGallons:
      return OneDecimalText(litres * kUkGallonsPerLitre, decimalPoint) + _("Gallons");
    case VolumeUnit::None:
      break;
  }
  // With VolumeUnit::None the result is empty, so the caller leaves the edit's text as it was.
  return std::nullopt;
}

std::string OneDecimalText(double x, const std::string& decimalPoint) {
  // llround rounds a half away from zero, so -1.25 becomes -13 tenths. The sign is then taken off
  // and written in front, which makes the text "-1.3".
  const long long tenths = std::llround(x * 10);
  const long long whole = std::llabs(tenths);
  const std::string sign = tenths < 0 ? "-" : "";
  return sign + std::to_string(whole / 10) + decimalPoint + std::to_string(whole % 10);
}

std::string StarterTimeText(int steps) {
  // Each step is 0.3 s, so steps * 3 is the time in tenths of a second.
  return PeriodText(steps * 3);
}

std::string UnitPositionText(int position) {
  return _("Maßeinheit,Pos. im Balken(") + DecimalText(position) + ")";
}

std::string BoostRangeText(int engineType, int pressureUnit, int sensor) {
  // Engine types 0 and 1 use the first row of kBoostRanges and any other type uses the second. Any
  // sensor other than 0 or 1 uses the third column.
  const int engine = (engineType == 0 || engineType == 1) ? 0 : 1;
  const int unit = PressureUnitOf(pressureUnit) == PressureUnit::Bar ? 0 : 1;
  const int column = (sensor == 0 || sensor == 1) ? sensor : 2;
  return kBoostRanges[engine][unit][column];
}

std::string PeakHoldTimeText(int steps) {
  // Steps are 0.3 s each, so 4 steps become 12 tenths. A 0 shows the held value itself instead of
  // a time.
  return steps == 0 ? "=Wert" : TenthsText(steps * 3);
}

std::vector<std::string> DistanceItems(int kmMilesIndex) {
  // Only index 0 picks kilometres; any other index picks miles.
  const auto& column = kmMilesIndex == 0 ? kKmItems : kMileItems;
  std::vector<std::string> items;
  for (const char* text : column) items.push_back(_(text));
  return items;
}

std::vector<std::string> TankWarningItems(int volumeIndex) {
  const TankItems* column = nullptr;
  switch (VolumeUnitOf(volumeIndex)) {
    case VolumeUnit::Litres:
      column = &kTankLitres;
      break;
    case VolumeUnit::UsGallons:
      column = &kTankUsGallons;
      break;
    case VolumeUnit::UkGallons:
      column = &kTankUkGallons;
      break;
    case VolumeUnit::None:
      // An unknown unit gives an empty list, not a fallback column.
      return {};
  }
  std::vector<std::string> items;
  for (const char* text : *column) items.push_back(_(text));
  return items;
}

int WaterMarkFromByte(std::uint8_t b, int barEnd) {
  if (b == 0) return 0;
  // The byte counts segments down from the bar end. With barEnd 120, byte 10 gives 120 * 21 / 31 =
  // 81 degrees.
  return barEnd * (kBarSegments - b) / kBarSegments;
}

std::uint8_t WaterMarkToByte(int celsius, int barEnd) {
  if (celsius == 0) return 0;
  // Going the other way, 81 degrees with barEnd 120 gives 31 * 39 / 120 = 10, the byte it came
  // from. A mark above barEnd makes the count negative, and that is stored as the full 31.
  const int segments = kBarSegments * (barEnd - celsius) / barEnd;
  return static_cast<std::uint8_t>(segments < 0 ? kBarSegments : segments);
}

int TankMarkFromByte(std::uint8_t b) {
  if (b == 0) return 0;
  // Byte 10 gives 21 * 35 / 31 = 23 litres. Storing 23 gives 31 * 12 / 35 = 10 again.
  return (kBarSegments - b) * kTankFullLitres / kBarSegments;
}

std::uint8_t TankMarkToByte(int litres) {
  if (litres == 0) return 0;
  const int segments = kBarSegments * (kTankFullLitres - litres) / kTankFullLitres;
  return static_cast<std::uint8_t>(segments < 0 ? kBarSegments : segments);
}

int RpmBarEndFromByte(std::uint8_t b) {
  // The result is rounded to whole hundreds: byte 100 gives (5200 + 50) / 100 * 100 = 5200 rpm.
  return (b * kRpmPerStep + 50) / 100 * 100;
}

std::uint8_t RpmBarEndToByte(int rpm) {
  // Adding half a step rounds to the nearest step, so 5200 rpm gives 5226 / 52 = 100. Anything
  // below 26 rpm is stored as 1, never 0.
  const int steps = (rpm + kRpmPerStep / 2) / kRpmPerStep;
  return static_cast<std::uint8_t>(steps == 0 ? 1 : steps);
}

int OilPressureBarEndFromByte(std::uint8_t b) {
  // Byte 10 gives 520 / 10 = 52 tenths, which is 5.2 bar.
  return b == 0 ? kOilPressureScaleEnd : kOilPressureDivisor / b;
}

std::uint8_t OilPressureBarEndToByte(int tenthsBar) {
  const auto divisor = static_cast<std::uint8_t>(kOilPressureDivisor / tenthsBar);
  // A bar end above 520 tenths would make the divisor 0, so it is stored as 1.
  return divisor == 0 ? 1 : divisor;
}

int BarMarkFromByte(std::uint8_t b) {
  // Byte 26 gives (26000 / 52 + 5) / 10 = 50 percent, and byte 1 gives (19 + 5) / 10 = 2.
  return (b * 1000 / kMarkSteps + 5) / 10;
}

std::uint8_t BarMarkToByte(int percent) {
  // Rounded like the load, so that confirming unchanged marks writes the same bytes back; truncating
  // would lower many marks by one step at every confirmation.
  return static_cast<std::uint8_t>((percent * kMarkSteps + 50) / 100);
}

int BarContentIndex(std::uint8_t b) {
  // Byte 1 and bytes from 40 up all fall through to the scale.
  if (b == 0) return kContentEmpty;
  if (b >= 2 && b <= 39) return kContentUnit;
  return kContentScale;
}

}  // namespace orvel
