/*
 * Checks the pure text helpers behind the main window's edits: the position-to-text function of
 * each up-down, the period toggle used on double click, and the frost warning items in Celsius and
 * Fahrenheit. Each table row carries a name, so a failure points at its case.
 */
#include "main/display_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvel {
namespace {

// A formatter under test, the up-down position it gets, and the text it must return.
struct TextCase {
  const char* what;
  std::function<std::string(int)> text;
  int position;
  std::string expected;
};

TEST(DisplayTextsTest, EditTextsOfTheUpDowns) {
  // PeriodText and TenthsText agree for nonzero positions, as 250 gives 25.0s in both. At 0,
  // however, PeriodText says Aus while TenthsText still shows 0.0s.
  const TextCase cases[] = {
      {"trim lowest", ClockTrimText, 34, "-15"},
      {"trim neutral", ClockTrimText, 49, "0"},
      {"trim highest", ClockTrimText, 64, "15"},
      {"auto reset off", AutoResetText, 0, "Aus"},
      {"auto reset 5 h", AutoResetText, 5, "5Std"},
      {"auto reset 250 h", AutoResetText, 250, "250Std"},
      {"service km", ServiceKmText, 10000, "10000 km"},
      {"service km without grouping", ServiceKmText, 25000, "25000 km"},
      {"service days", ServiceDaysText, 350, "350 Tage"},
      {"service days fewest", ServiceDaysText, 10, "10 Tage"},
      {"period off", PeriodText, 0, "Aus"},
      {"period half a second", PeriodText, 5, "0.5s"},
      {"period 3.5 s", PeriodText, 35, "3.5s"},
      {"period longest", PeriodText, 250, "25.0s"},
      {"LCD delay 0 is a time too", TenthsText, 0, "0.0s"},
      {"LCD delay 10 s", TenthsText, 100, "10.0s"},
      {"LCD delay longest", TenthsText, 250, "25.0s"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.text(c.position), c.expected) << c.what;
  }
}

TEST(DisplayTextsTest, ADoubleClickSwitchesAPeriodOffOrTo35) {
  // Any nonzero position toggles to 0, and 0 toggles to 35, so 1, 35 and 250 all switch off.
  const std::pair<int, int> cases[] = {{120, 0}, {0, 35}, {1, 0}, {35, 0}, {250, 0}};
  for (const auto& [position, next] : cases) EXPECT_EQ(ToggledPeriod(position), next) << position;
}

// Items come in pairs per whole degree: item k is k/2 °C and blinks when k is even, e.g. item 5 is
// 2°C not blinking. Fahrenheit is C × 1.8 + 32, so 1°C reads 33.8°F, and whole results drop the
// decimal, as in 41°F. Item 12 is Aus in both lists.
TEST(DisplayTextsTest, FrostWarningItemsInBothUnits) {
  const auto celsius = IceWarningItems(false);
  const auto fahrenheit = IceWarningItems(true);
  ASSERT_EQ(celsius.size(), 13u);
  ASSERT_EQ(fahrenheit.size(), 13u);
  const struct {
    int index;
    const char* celsius;
    const char* fahrenheit;
  } rows[] = {
      {0, "0°C blinkend", "32°F blinkend"},
      {1, "0°C nicht blinkend", "32°F nicht blinkend"},
      {2, "1°C blinkend", "33.8°F blinkend"},
      {5, "2°C nicht blinkend", "35.6°F nicht blinkend"},
      {6, "3°C blinkend", "37.4°F blinkend"},
      {9, "4°C nicht blinkend", "39.2°F nicht blinkend"},
      {10, "5°C blinkend", "41°F blinkend"},
      {11, "5°C nicht blinkend", "41°F nicht blinkend"},
      {12, "Aus", "Aus"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(celsius[row.index], row.celsius) << row.index;
    EXPECT_EQ(fahrenheit[row.index], row.fahrenheit) << row.index;
  }
  // Even items blink, odd ones do not, in both columns.
  for (int k = 0; k < 12; ++k) {
    const bool blinks = k % 2 == 0;
    EXPECT_EQ(celsius[k].find("nicht") == std::string::npos, blinks) << k;
    EXPECT_EQ(fahrenheit[k].find("nicht") == std::string::npos, blinks) << k;
  }
}

}  // namespace
}  // namespace orvel
