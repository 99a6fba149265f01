/*
 * Tests the pure helpers behind the extra settings dialog. The first group checks the display
 * texts: temperatures, marks, times, pressures, tank marks, boost ranges and item lists. The
 * second group checks conversions between stored image bytes and on-screen positions, in both
 * directions. Most tests are tables of cases run in a loop, with each case's label streamed into
 * the failure message. No state is shared, so each helper is checked on its own inputs.
 */
#include "dialogs/extra_settings_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One display check: a label for failures, a deferred call giving the text, and the exact expected
// string. Wrapping the call in a lambda lets a single table mix helpers of different signatures.
struct TextCase {
  const char* what;
  std::function<std::string()> text;
  const char* expected;
};

// The Fahrenheit texts show truncation rather than rounding. 118 °C is 244.4 °F and shows 244, and
// 101 °C is 213.8 °F and shows 213. Auto exit counts tenths of a second (3 gives 0.3s). Starter
// and hold times step in 0.3 s (100 gives 30.0s, 63 gives 18.9s). A zero value gives "Aus",
// "Keine" or "=Wert" instead of a number.
TEST(ExtraSettingsTexts, ValueDisplays) {
  constexpr auto C = TemperatureUnit::Celsius;
  constexpr auto F = TemperatureUnit::Fahrenheit;
  const TextCase cases[] = {
      {"water warning 118 C", [] { return TemperatureText(118, C); }, "118°C"},
      {"water warning 118 F", [] { return TemperatureText(118, F); }, "244°F"},
      {"101 F is truncated", [] { return TemperatureText(101, F); }, "213°F"},
      {"130 F", [] { return TemperatureText(130, F); }, "266°F"},
      {"water bar end 80 F", [] { return TemperatureText(80, F); }, "176°F"},
      {"water mark 0 C", [] { return WaterMarkText(0, C); }, "Keine"},
      {"water mark 0 F", [] { return WaterMarkText(0, F); }, "Keine"},
      {"water mark 85 C", [] { return WaterMarkText(85, C); }, "85°C"},
      {"water mark 85 F", [] { return WaterMarkText(85, F); }, "185°F"},
      {"auto exit off", [] { return AutoExitText(0); }, "Aus"},
      {"auto exit 3", [] { return AutoExitText(3); }, "0.3s"},
      {"auto exit 120", [] { return AutoExitText(120); }, "12.0s"},
      {"auto exit 250", [] { return AutoExitText(250); }, "25.0s"},
      {"range speed", [] { return DecimalText(25); }, "25"},
      {"speed output off", [] { return SpeedOutputText(0); }, "Aus"},
      {"speed output 6", [] { return SpeedOutputText(6); }, "6Hz/kmh"},
      {"speed output 24", [] { return SpeedOutputText(24); }, "24Hz/kmh"},
      {"rpm end 6000", [] { return RpmBarEndText(6000); }, "0-6000 RPM"},
      {"rpm end 9900", [] { return RpmBarEndText(9900); }, "0-9900 RPM"},
      {"oil temp end 150 C", [] { return OilTempBarEndText(150, C); }, "0-150°C"},
      {"oil temp end 150 F", [] { return OilTempBarEndText(150, F); }, "0-302°F"},
      {"oil temp end 200 F", [] { return OilTempBarEndText(200, F); }, "0-392°F"},
      {"mark off", [] { return BarMarkText(0); }, "Keine"},
      {"mark 60", [] { return BarMarkText(60); }, "bei 60%"},
      {"boost mark 150", [] { return BarMarkText(150); }, "bei 150%"},
      {"starter 100", [] { return StarterTimeText(100); }, "30.0s"},
      {"starter 1", [] { return StarterTimeText(1); }, "0.3s"},
      {"starter 200", [] { return StarterTimeText(200); }, "60.0s"},
      {"starter 0", [] { return StarterTimeText(0); }, "Aus"},
      {"unit position 39", [] { return UnitPositionText(39); }, "Maßeinheit,Pos. im Balken(39)"},
      {"unit position 2", [] { return UnitPositionText(2); }, "Maßeinheit,Pos. im Balken(2)"},
      {"hold 0", [] { return PeakHoldTimeText(0); }, "=Wert"},
      {"hold 1", [] { return PeakHoldTimeText(1); }, "0.3s"},
      {"hold 5", [] { return PeakHoldTimeText(5); }, "1.5s"},
      {"hold 10", [] { return PeakHoldTimeText(10); }, "3.0s"},
      {"hold 63", [] { return PeakHoldTimeText(63); }, "18.9s"},
  };
  // The lambda runs only here, so a throwing helper fails at this line with the case label
  // attached.
  for (const TextCase& c : cases) EXPECT_EQ(c.text(), c.expected) << c.what;
}

// Pressure is given in tenths of a bar. The separator is the regional decimal mark passed to the
// helper.
struct PressureCase {
  int tenths;
  PressureUnit unit;
  const char* separator;
  const char* expected;
};

// 50 tenths is 5.0 bar, or 72.5 psi at about 14.5 psi per bar. 52 tenths gives 75.4 psi. A ","
// separator changes only the psi text, and the bar text keeps ".".
TEST(ExtraSettingsTexts, OilPressureEndInBarAndPsiWithTheRegionalSeparatorForPsiOnly) {
  const PressureCase cases[] = {
      {50, PressureUnit::Bar, ".", "0-5.0bar"},    {50, PressureUnit::Psi, ".", "0-72.5psi"},
      {52, PressureUnit::Bar, ".", "0-5.2bar"},    {52, PressureUnit::Psi, ".", "0-75.4psi"},
      {25, PressureUnit::Psi, ".", "0-36.3psi"},   {100, PressureUnit::Bar, ".", "0-10.0bar"},
      {100, PressureUnit::Psi, ".", "0-145.0psi"}, {50, PressureUnit::Psi, ",", "0-72,5psi"},
      {50, PressureUnit::Bar, ",", "0-5.0bar"},
  };
  for (const PressureCase& c : cases) {
    EXPECT_EQ(OilPressureBarEndText(c.tenths, c.unit, c.separator), c.expected) << c.tenths << c.separator;
  }
}

// The expected text is optional: no text at all is a valid result, distinct from the text "Keine".
struct TankMarkCase {
  int litres;
  VolumeUnit unit;
  const char* separator;
  std::optional<std::string> expected;
};

// 17 litres is 4.49 US gallons, shown as 4.5, and 3.74 UK gallons, shown as 3.7. Zero litres gives
// "Keine" in every unit, even with no unit. A nonzero amount with no unit gives no text.
TEST(ExtraSettingsTexts, TankMarksInLitresAndGallonsAndNoTextWithoutAUnit) {
  const TankMarkCase cases[] = {
      {17, VolumeUnit::Litres, ".", "17Liter"},
      {17, VolumeUnit::UsGallons, ".", "4.5Gallons"},
      {17, VolumeUnit::UkGallons, ".", "3.7Gallons"},
      {1, VolumeUnit::UsGallons, ".", "0.3Gallons"},
      {1, VolumeUnit::UkGallons, ".", "0.2Gallons"},
      {34, VolumeUnit::UsGallons, ".", "9.0Gallons"},
      {34, VolumeUnit::UkGallons, ".", "7.5Gallons"},
      {17, VolumeUnit::UsGallons, ",", "4,5Gallons"},
      {0, VolumeUnit::Litres, ".", "Keine"},
      {0, VolumeUnit::UkGallons, ".", "Keine"},
      {0, VolumeUnit::None, ".", "Keine"},
      {5, VolumeUnit::None, ".", std::nullopt},
  };
  for (const TankMarkCase& c : cases) {
    EXPECT_EQ(TankMarkText(c.litres, c.unit, c.separator), c.expected)
        << c.litres << " " << static_cast<int>(c.unit);
  }
}

// Halves round away from zero in both signs (0.25 gives 0.3, -0.25 gives -0.3).
TEST(ExtraSettingsTexts, OneDecimalRoundsHalvesAwayFromZero) {
  EXPECT_EQ(OneDecimalText(0.25, "."), "0.3");
  // 2.05 has no exact binary value and lies just below the half. The tiny nudge puts it past the
  // half, so the test pins rounding and not representation error.
  EXPECT_EQ(OneDecimalText(2.05 + 1e-12, "."), "2.1");
  EXPECT_EQ(OneDecimalText(0.04, "."), "0.0");
  EXPECT_EQ(OneDecimalText(-0.25, "."), "-0.3");
  EXPECT_EQ(OneDecimalText(145.0, ","), "145,0");
}

// Index 0 selects the first unit. For temperature and pressure, any other index, negative
// included, selects the second. Volume has three real units at 0..2, and everything else maps to
// None.
TEST(ExtraSettingsTexts, UnitIndexesOfTheMainWindow) {
  EXPECT_EQ(TemperatureUnitOf(0), TemperatureUnit::Celsius);
  EXPECT_EQ(TemperatureUnitOf(1), TemperatureUnit::Fahrenheit);
  EXPECT_EQ(TemperatureUnitOf(-1), TemperatureUnit::Fahrenheit);
  EXPECT_EQ(PressureUnitOf(0), PressureUnit::Bar);
  EXPECT_EQ(PressureUnitOf(-1), PressureUnit::Psi);
  EXPECT_EQ(VolumeUnitOf(0), VolumeUnit::Litres);
  EXPECT_EQ(VolumeUnitOf(1), VolumeUnit::UsGallons);
  EXPECT_EQ(VolumeUnitOf(2), VolumeUnit::UkGallons);
  EXPECT_EQ(VolumeUnitOf(3), VolumeUnit::None);
  EXPECT_EQ(VolumeUnitOf(-1), VolumeUnit::None);
}

// The three fields are the main window's combo indexes. The expected text uses "," whatever the
// regional setting.
struct BoostCase {
  int engine;
  int unit;
  int sensor;
  const char* expected;
};

// The psi column is the bar column at about 14.5 psi per bar: 1.7 bar reads 24,7 psi and -1 bar
// reads -14,5 psi. Engine 2's sensor 0 range is shifted up by one bar against engine 0's.
TEST(ExtraSettingsTexts, BoostRangeByEngineUnitAndSensor) {
  const BoostCase cases[] = {
      {0, 0, 0, "0 .. 1,7bar"},
      {0, 0, 1, "-1 .. 0,7bar"},
      {0, 0, 2, "0 .. 0,8bar"},
      {0, 1, 0, "0 .. 24,7psi"},
      {0, 1, 1, "-14,5 .. 10psi"},
      {0, 1, 2, "0 .. 11,5psi"},
      {2, 0, 0, "1 .. 2,2bar"},
      {2, 0, 1, "0 .. 1,2bar"},
      {2, 0, 2, "0 .. 1,2bar"},
      {2, 1, 0, "14,5 .. 32psi"},
      {2, 1, 1, "0 .. 17,4psi"},
      {2, 1, 2, "0 .. 17,4psi"},
      // Both petrol types share a column; any other engine is diesel, any other sensor "Extern".
      {1, 0, 1, "-1 .. 0,7bar"},
      {-1, 0, 0, "1 .. 2,2bar"},
      {0, 0, -1, "0 .. 0,8bar"},
      {0, -1, 0, "0 .. 24,7psi"},
  };
  for (const BoostCase& c : cases) {
    EXPECT_EQ(BoostRangeText(c.engine, c.unit, c.sensor), c.expected) << c.engine << c.unit << c.sensor;
  }
}

// Only index 0 gives kilometres. The miles list uses the singular "Mile" for 1 alone.
TEST(ExtraSettingsTexts, DistanceItemsFollowKmOrMiles) {
  EXPECT_THAT(DistanceItems(0), ElementsAre("1 km", "5 km", "10 km", "25 km", "50 km", "100 km"));
  const auto miles = ElementsAre("1 Mile", "5 Miles", "10 Miles", "25 Miles", "50 Miles", "100 Miles");
  EXPECT_THAT(DistanceItems(1), miles);
  EXPECT_THAT(DistanceItems(-1), miles);
}

// The eleven entries always mean "Aus" then 1..10 litres, converted for display to two decimals. 1
// litre is 0.26 US gallons and 0.22 UK gallons. Index 3 (no unit) and -1 give no list.
TEST(ExtraSettingsTexts, TankWarningItemsMeanLitresInEveryUnit) {
  EXPECT_THAT(TankWarningItems(0), ElementsAre("Aus", "1 Liter", "2 Liter", "3 Liter", "4 Liter", "5 Liter",
                                               "6 Liter", "7 Liter", "8 Liter", "9 Liter", "10 Liter"));
  EXPECT_THAT(TankWarningItems(1), ElementsAre("Aus", "0.26 Gallons", "0.53 Gallons", "0.79 Gallons",
                                               "1.06 Gallons", "1.32 Gallons", "1.59 Gallons", "1.85 Gallons",
                                               "2.11 Gallons", "2.38 Gallons", "2.64 Gallons"));
  EXPECT_THAT(TankWarningItems(2), ElementsAre("Aus", "0.22 Gallons", "0.44 Gallons", "0.66 Gallons",
                                               "0.88 Gallons", "1.10 Gallons", "1.32 Gallons", "1.54 Gallons",
                                               "1.76 Gallons", "1.98 Gallons", "2.20 Gallons"));
  EXPECT_THAT(TankWarningItems(3), IsEmpty());
  EXPECT_THAT(TankWarningItems(-1), IsEmpty());
}

// --- image bytes and positions ------------------------------------------------------------------------

struct ConversionCase {
  // Each case builds its integer lazily, so a table can mix helpers with different arguments.
  const char* what;
  std::function<int()> value;
  int expected;
};

// Water mark bytes run opposite to positions, and byte 0 means no mark. On a bar ending at 120,
// byte 10 gives 81 and byte 21 gives 38. Byte 31 lands at 0, and a larger byte goes negative (40
// on 80 gives -23). Tank mark 0 stays 0, and only 16 maps to itself. RPM ends are whole hundreds.
// Oil pressure bytes and tenths pair so their product is near 520 (10 and 52, 20 and 26). Byte 0
// gives 52 instead of dividing. Bar mark 26 is 50% and 78 is 150%, so 52 bytes make 100%.
TEST(ExtraSettingsValues, BytesToPositions) {
  const ConversionCase cases[] = {
      {"upper water mark 10 of 120", [] { return WaterMarkFromByte(10, 120); }, 81},
      {"lower water mark 21 of 120", [] { return WaterMarkFromByte(21, 120); }, 38},
      {"no water mark", [] { return WaterMarkFromByte(0, 120); }, 0},
      {"water mark at the bar end", [] { return WaterMarkFromByte(31, 130); }, 0},
      {"water mark past the last segment", [] { return WaterMarkFromByte(40, 80); }, -23},
      {"tank mark 16", [] { return TankMarkFromByte(16); }, 16},
      {"tank mark 26", [] { return TankMarkFromByte(26); }, 5},
      {"tank mark 1", [] { return TankMarkFromByte(1); }, 33},
      {"no tank mark", [] { return TankMarkFromByte(0); }, 0},
      {"rpm step 135", [] { return RpmBarEndFromByte(135); }, 7000},
      {"rpm step 96", [] { return RpmBarEndFromByte(96); }, 5000},
      {"rpm step 190", [] { return RpmBarEndFromByte(190); }, 9900},
      {"rpm step 1 rounds to the nearest hundred", [] { return RpmBarEndFromByte(1); }, 100},
      {"rpm step 3", [] { return RpmBarEndFromByte(3); }, 200},
      {"oil pressure 10", [] { return OilPressureBarEndFromByte(10); }, 52},
      {"oil pressure 20", [] { return OilPressureBarEndFromByte(20); }, 26},
      {"oil pressure 0 is not divided by", [] { return OilPressureBarEndFromByte(0); }, 52},
      {"mark 26", [] { return BarMarkFromByte(26); }, 50},
      {"mark 7", [] { return BarMarkFromByte(7); }, 13},
      {"mark 0", [] { return BarMarkFromByte(0); }, 0},
      {"mark 78", [] { return BarMarkFromByte(78); }, 150},
      {"content 0", [] { return BarContentIndex(0); }, kContentEmpty},
      {"content 1", [] { return BarContentIndex(1); }, kContentScale},
      {"content 2", [] { return BarContentIndex(2); }, kContentUnit},
      {"content 20", [] { return BarContentIndex(20); }, kContentUnit},
      {"content 39", [] { return BarContentIndex(39); }, kContentUnit},
      {"content 40", [] { return BarContentIndex(40); }, kContentScale},
      {"content 255", [] { return BarContentIndex(255); }, kContentScale},
  };
  for (const ConversionCase& c : cases) EXPECT_EQ(c.value(), c.expected) << c.what;
}

// These are the inverses of the cases above. A water mark at or just below the bar end stores 0,
// and one above it stores 31. Tank mark 34 stores 0 like "none". RPM 0 stores 1, never 0. A
// pressure beyond 520 tenths stores 1. Bar marks round to the nearest byte: 13% is 6.76 and stores
// 7, and 49% is 25.48 and stores 25.
TEST(ExtraSettingsValues, PositionsToBytes) {
  const ConversionCase cases[] = {
      {"upper water mark 81 of 120", [] { return WaterMarkToByte(81, 120); }, 10},
      {"lower water mark 38 of 120", [] { return WaterMarkToByte(38, 120); }, 21},
      {"no water mark", [] { return WaterMarkToByte(0, 120); }, 0},
      {"water mark at the bar end", [] { return WaterMarkToByte(120, 120); }, 0},
      {"water mark in the top segment", [] { return WaterMarkToByte(119, 120); }, 0},
      {"water mark above the bar end", [] { return WaterMarkToByte(130, 80); }, 31},
      {"tank mark 16", [] { return TankMarkToByte(16); }, 16},
      {"tank mark 5", [] { return TankMarkToByte(5); }, 26},
      {"tank mark 34", [] { return TankMarkToByte(34); }, 0},
      {"tank mark 33", [] { return TankMarkToByte(33); }, 1},
      {"no tank mark", [] { return TankMarkToByte(0); }, 0},
      {"rpm 9900", [] { return RpmBarEndToByte(9900); }, 190},
      {"rpm 100", [] { return RpmBarEndToByte(100); }, 2},
      {"rpm 7000", [] { return RpmBarEndToByte(7000); }, 135},
      {"rpm 5000", [] { return RpmBarEndToByte(5000); }, 96},
      {"rpm 0 stores 1", [] { return RpmBarEndToByte(0); }, 1},
      {"oil pressure 52", [] { return OilPressureBarEndToByte(52); }, 10},
      {"oil pressure 25", [] { return OilPressureBarEndToByte(25); }, 20},
      {"oil pressure 100", [] { return OilPressureBarEndToByte(100); }, 5},
      {"oil pressure beyond 520 stores 1", [] { return OilPressureBarEndToByte(600); }, 1},
      {"mark 50", [] { return BarMarkToByte(50); }, 26},
      {"mark 13 rounds up", [] { return BarMarkToByte(13); }, 7},
      {"mark 49", [] { return BarMarkToByte(49); }, 25},
      {"mark 1 rounds up", [] { return BarMarkToByte(1); }, 1},
      {"mark 150", [] { return BarMarkToByte(150); }, 78},
  };
  for (const ConversionCase& c : cases) EXPECT_EQ(c.value(), c.expected) << c.what;
}

}  // namespace
}  // namespace orvel
