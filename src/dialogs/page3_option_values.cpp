/*
 * Pure conversions for the data page 3 options: the mph text, the consumption graph's full-scale
 * tables per unit, the mark label computed from one of them, and the mapping between list indexes
 * and image bytes 100 and 101, where no chosen item keeps the stored value.
 */
#include "dialogs/page3_option_values.h"

#include <cmath>

#include "platform/text_format.h"
#include "platform/translation.h"

namespace orvel {

namespace {

constexpr double kMilesPerKm = 0.62137;
constexpr int kFullScaleBase = 5;
constexpr int kMarkBase = 11;
constexpr int kMarkItems = 20;

}  // namespace

std::string MphText(int kmh) {
  // Truncated, not rounded: 100 km/h is 62.137 and gives "=62mph".
  return "=" + std::to_string(static_cast<int>(std::trunc(kmh * kMilesPerKm))) + "mph";
}

GraphFullScale GraphFullScaleFor(int consumptionUnit, int gallonsIndex) {
  switch (consumptionUnit) {
    case 0:
      return {{"6,8L/100km", "13,5L/100km", "27L/100km", "54L/100km"},
              {6.8f, 13.5f, 27.0f, 54.0f},
              " L/100km",
              true};
    case 1:
      // Only the mile items follow the language.
      return {{_("11L/100Meilen"), _("22L/100Meilen"), _("44L/100Meilen"), _("88L/100Meilen")},
              {11.0f, 22.0f, 44.0f, 88.0f},
              " L/100Mi",
              true};
    case 2:
      // Index 1 is US gallons; any other index, -1 included, gives the UK table.
      if (gallonsIndex == 1) {
        return {{"35mpg(US)", "17mpg(US)", "8,7mpg(US)", "4,4mpg(US)"},
                {35.0f, 17.0f, 8.7f, 4.4f},
                " mpg(US)",
                false};
      }
      return {{"42mpg(UK)", "21mpg(UK)", "10,5mpg(UK)", "5,2mpg(UK)"},
              {42.0f, 21.0f, 10.5f, 5.2f},
              " mpg(UK)",
              false};
    case 3:
      return {{"14,7km/L", "7,7km/L", "3,7km/L", "1,9km/L"}, {14.7f, 7.7f, 3.7f, 1.9f}, " km/L", false};
    default:
      // An empty unitText is what callers test for an unknown unit.
      return {};
  }
}

std::string MarkLabelText(int consumptionUnit, int gallonsIndex, int fullScaleItem, int markItem) {
  if (markItem <= 0 || markItem >= kMarkItems) return {};
  const GraphFullScale scale = GraphFullScaleFor(consumptionUnit, gallonsIndex);
  if (scale.unitText.empty() || fullScaleItem < 0 || fullScaleItem >= static_cast<int>(scale.values.size()))
    return {};
  const int percent = 100 - 5 * markItem;
  // The single float widened, not rounded again: 8.7 stays 8.69999981 and gives 86.99.
  const double fullScale = scale.values[static_cast<std::size_t>(fullScaleItem)];
  // Unit 0, full scale 6.8, mark 1 (95 %): 95 × 6.8 gives 646 and "=6.46 L/100km". MPG divides
  // instead, so 35 mpg at 95 % gives 3684 and "=36.84".
  const double hundredths = scale.perDistance ? percent * fullScale : fullScale * 10000.0 / percent;
  const int r = static_cast<int>(std::trunc(hundredths));
  return FormatText("=%d.%02d", r / 100, r % 100) + scale.unitText;
}

int FullScaleItemOfByte(std::uint8_t byte) {
  // Byte 0xC6 has low bits 6; minus 5 gives item 1. Byte 0x04 gives -1.
  const int item = (byte & 63) - kFullScaleBase;
  return item >= 0 && item < 4 ? item : -1;
}

std::uint8_t ConsumptionGraphByte(bool topLine, bool sideLines, int fullScaleItem, std::uint8_t stored) {
  int byte = 0;
  if (topLine) byte |= 0x80;
  if (sideLines) byte |= 0x40;
  // Item 2 with the top line gives 0x80 | 7 = 0x87; with no item, the stored low six bits pass
  // unchanged.
  byte |= fullScaleItem >= 0 ? fullScaleItem + kFullScaleBase : stored & 63;
  return static_cast<std::uint8_t>(byte);
}

int MarkItemOfByte(std::uint8_t byte) {
  // 12 gives item 1 and 30 gives item 19; 5 gives -1.
  if (byte == 0 || byte == kMarkBase || byte > kMarkBase + kMarkItems - 1) return 0;
  return byte > kMarkBase ? byte - kMarkBase : -1;
}

std::uint8_t MarkByteOfItem(int markItem, std::uint8_t stored) {
  if (markItem < 0 || markItem >= kMarkItems) return stored;
  // Item 3 gives 14; item 0 ("Aus") gives 0.
  return markItem == 0 ? 0 : static_cast<std::uint8_t>(markItem + kMarkBase);
}

}  // namespace orvel
