#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvel {

// The values behind the data page 3 options, apart from the widgets so they can be checked as tables.

// A speed in km/h shown beside its edit in whole mph, "=62mph".
std::string MphText(int kmh);

// The consumption graph's four full-scale choices in the main window's consumption unit (cbVerbrauch
// index, cbLiterGallonen index for MPG). The values are single floats, as the unit's table holds them,
// which decides the last digit of the mark label.
struct GraphFullScale {
  std::array<std::string, 4> items;
  std::array<float, 4> values;
  // Behind the mark's number; starts with a blank.
  std::string unitText;
  // L/100 km and L/100 miles grow with consumption, MPG and km/L shrink.
  bool perDistance = true;
};
// No items for a consumption unit the main window does not have.
GraphFullScale GraphFullScaleFor(int consumptionUnit, int gallonsIndex);

// The mark's value, "=6.46 L/100km", for the full-scale item and the mark item of the two lists; empty
// for "Aus" and where either list shows no item.
std::string MarkLabelText(int consumptionUnit, int gallonsIndex, int fullScaleItem, int markItem);

// Byte 100's low six bits choose the full-scale item: 5..8 for items 0..3, anything else none (-1).
int FullScaleItemOfByte(std::uint8_t byte);
// Byte 100 rebuilt: the two frame lines and the full scale. Without a chosen item the stored full scale
// stays as it was, so a value no item stands for is not turned into another one.
std::uint8_t ConsumptionGraphByte(bool topLine, bool sideLines, int fullScaleItem, std::uint8_t stored);

// Byte 101: 12..30 are the marks 95 % .. 5 % (items 1..19); 0, 11 and above 30 are "Aus" (item 0); 1..10
// stand for no item (-1).
int MarkItemOfByte(std::uint8_t byte);
// The byte for a mark item; without a chosen item the stored byte stays.
std::uint8_t MarkByteOfItem(int markItem, std::uint8_t stored);

}  // namespace orvel
