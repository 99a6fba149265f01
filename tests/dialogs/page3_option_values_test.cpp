/*
 * Checks the pure helpers behind the page 3 options dialog, one table of cases per rule, with each
 * failure streamed alongside its inputs. MphText and MarkLabelText build label texts.
 * GraphFullScaleFor gives the full-scale list and unit text for a consumption unit and gallon
 * choice. The byte functions unpack the stored graph and mark bytes into list positions and pack
 * them back.
 */
#include "dialogs/page3_option_values.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The cases truncate rather than round: 2 km/h is about 1.24 mph and shows 1, and 100 km/h is
// about 62.1 and shows 62.
TEST(MphText, TruncatesTowardZero) {
  const struct {
    int kmh;
    const char* text;
  } cases[] = {{0, "=0mph"}, {1, "=0mph"}, {2, "=1mph"}, {100, "=62mph"}, {161, "=100mph"}, {250, "=155mph"}};
  for (const auto& c : cases) EXPECT_EQ(MphText(c.kmh), c.text) << c.kmh;
}

TEST(GraphFullScale, ItemsAndUnitFollowTheConsumptionUnit) {
  using Items = std::array<std::string, 4>;
  const struct {
    int unit;
    int gallons;
    Items items;
    const char* unitText;
  } cases[] = {
      {0, 0, {"6,8L/100km", "13,5L/100km", "27L/100km", "54L/100km"}, " L/100km"},
      {1, 0, {"11L/100Meilen", "22L/100Meilen", "44L/100Meilen", "88L/100Meilen"}, " L/100Mi"},
      {2, 1, {"35mpg(US)", "17mpg(US)", "8,7mpg(US)", "4,4mpg(US)"}, " mpg(US)"},
      {2, 2, {"42mpg(UK)", "21mpg(UK)", "10,5mpg(UK)", "5,2mpg(UK)"}, " mpg(UK)"},
      // "Liter" with MPG: the UK gallon.
      {2, 0, {"42mpg(UK)", "21mpg(UK)", "10,5mpg(UK)", "5,2mpg(UK)"}, " mpg(UK)"},
      {3, 1, {"14,7km/L", "7,7km/L", "3,7km/L", "1,9km/L"}, " km/L"},
      // The gallon choice matters for MPG only.
      {0, 1, {"6,8L/100km", "13,5L/100km", "27L/100km", "54L/100km"}, " L/100km"},
  };
  for (const auto& c : cases) {
    const GraphFullScale scale = GraphFullScaleFor(c.unit, c.gallons);
    EXPECT_EQ(scale.items, c.items) << c.unit << "/" << c.gallons;
    EXPECT_EQ(scale.unitText, c.unitText) << c.unit << "/" << c.gallons;
  }
  // Units -1 and 4, just outside the four listed ones, give an empty unit text.
  EXPECT_TRUE(GraphFullScaleFor(-1, 0).unitText.empty());
  EXPECT_TRUE(GraphFullScaleFor(4, 0).unitText.empty());
}

// The full scales are single floats widened to double: 8.7 gives 86.99, not 87.00.
TEST(MarkLabel, HundredthsFromTheSingleFloatFullScale) {
  // For the two L/100 units the label is the full scale times the percentage (11 at 55 % gives
  // 6.05). For mpg and km/L it is the full scale divided by it (21 at 95 % gives 22.105, shown as
  // 22.10). Mark item m is 100 − 5m percent, so item 1 is 95 % and item 19 is 5 %.
  const struct {
    int unit;
    int gallons;
    int fullScale;
    int mark;
    const char* text;
  } cases[] = {
      {0, 0, 0, 1, "=6.46 L/100km"},     // 6,8 at 95 %
      {0, 0, 0, 17, "=1.02 L/100km"},    // 6,8 at 15 %: two digits after the point
      {0, 0, 1, 1, "=12.82 L/100km"},    // 13,5 at 95 %: 1282.5 truncated
      {0, 0, 3, 19, "=2.70 L/100km"},    // 54 at 5 %
      {1, 0, 0, 9, "=6.05 L/100Mi"},     // 11 at 55 %
      {2, 1, 2, 18, "=86.99 mpg(US)"},   // 8,7 at 10 %
      {2, 1, 3, 19, "=88.00 mpg(US)"},   // 4,4 is a little above 4.4
      {2, 0, 1, 1, "=22.10 mpg(UK)"},    // 21 at 95 %
      {2, 2, 3, 19, "=103.99 mpg(UK)"},  // 5,2 is a little below 5.2
      {3, 0, 3, 19, "=37.99 km/L"},      // 1,9 at 5 %
      {3, 0, 1, 10, "=15.39 km/L"},      // 7,7 at 50 %
      {3, 0, 0, 19, "=293.99 km/L"},     // 14,7 at 5 %
      {3, 0, 2, 1, "=3.89 km/L"},        // 3,7 at 95 %
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkLabelText(c.unit, c.gallons, c.fullScale, c.mark), c.text)
        << c.unit << "/" << c.gallons << " item " << c.fullScale << " mark " << c.mark;
  }
}

// Mark item 0, a full-scale or mark index of -1 (a list with no item) and an unknown unit each
// give an empty text.
TEST(MarkLabel, EmptyForAusAndWhereAListShowsNoItem) {
  EXPECT_EQ(MarkLabelText(0, 0, 1, 0), "");
  EXPECT_EQ(MarkLabelText(0, 0, -1, 5), "");
  EXPECT_EQ(MarkLabelText(0, 0, 1, -1), "");
  EXPECT_EQ(MarkLabelText(-1, 0, 1, 5), "");
}

// The item is the low six bits minus 5 for 5 to 8, and -1 otherwise. Bits 6 and 7 are ignored, so
// 0x45 and 0xC8 still give items 0 and 3.
TEST(ConsumptionGraphByte, FullScaleItemOfTheLowSixBits) {
  const struct {
    std::uint8_t byte;
    int item;
  } cases[] = {{5, 0},  {6, 1},  {8, 3},  {0x45, 0}, {0xC8, 3}, {0x86, 1},
               {0, -1}, {4, -1}, {9, -1}, {63, -1},  {0xFF, -1}};
  for (const auto& c : cases) EXPECT_EQ(FullScaleItemOfByte(c.byte), c.item) << int{c.byte};
}

// The byte is bit 7 for the top line, bit 6 for the side lines and item + 5 below them, e.g. 0x80
// | 0x40 | 8 = 0xC8. With item -1 the stored low six bits stay, so 0x89 with side lines only gives
// 0x49.
TEST(ConsumptionGraphByte, RebuiltFromTheLinesAndTheItem) {
  const struct {
    bool top;
    bool sides;
    int item;
    std::uint8_t stored;
    std::uint8_t byte;
  } cases[] = {
      {true, true, 3, 0x06, 0xC8},
      {false, false, 0, 0xFF, 0x05},
      {true, false, 1, 0x00, 0x86},
      {false, true, 2, 0x80, 0x47},
      // Without an item the stored full scale stays, whatever it is; the lines are the boxes'.
      {false, true, -1, 0x89, 0x49},
      {true, false, -1, 0x43, 0x83},
      {false, false, -1, 0xC0, 0x00},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConsumptionGraphByte(c.top, c.sides, c.item, c.stored), c.byte)
        << c.top << c.sides << " item " << c.item << " stored " << int{c.stored};
  }
}

// Bytes 12 to 30 are items 1 to 19 (byte − 11). Bytes 0, 11 and anything above 30 read as item 0,
// and 1 to 10 match no item.
TEST(MarkByte, ItemOfTheStoredByte) {
  const struct {
    std::uint8_t byte;
    int item;
  } cases[] = {{0, 0},  {11, 0},  {12, 1},  {13, 2}, {29, 18}, {30, 19},
               {31, 0}, {200, 0}, {255, 0}, {1, -1}, {10, -1}};
  for (const auto& c : cases) EXPECT_EQ(MarkItemOfByte(c.byte), c.item) << int{c.byte};
}

// The inverse: item 0 stores 0 whatever was stored, item n stores n + 11, and -1 keeps the stored
// byte.
TEST(MarkByte, ByteOfTheChosenItem) {
  const struct {
    int item;
    std::uint8_t stored;
    std::uint8_t byte;
  } cases[] = {{0, 20, 0}, {1, 0, 12}, {19, 0, 30}, {10, 0, 21}, {-1, 7, 7}, {-1, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(MarkByteOfItem(c.item, c.stored), c.byte) << c.item;
}

}  // namespace
}  // namespace orvel
