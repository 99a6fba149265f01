#include "main/display_texts.h"

#include <array>

#include "platform/text_format.h"
#include "platform/translation.h"

namespace orvel {

namespace {

// The period a double click switches an idle scan on with.
constexpr int kDefaultPeriod = 35;

constexpr std::array<const char*, 13> kIceCelsius = {
    "0°C blinkend", "0°C nicht blinkend", "1°C blinkend", "1°C nicht blinkend",
    "2°C blinkend", "2°C nicht blinkend", "3°C blinkend", "3°C nicht blinkend",
    "4°C blinkend", "4°C nicht blinkend", "5°C blinkend", "5°C nicht blinkend",
    "Aus",
};
constexpr std::array<const char*, 13> kIceFahrenheit = {
    "32°F blinkend",
    "32°F nicht blinkend",
    "33.8°F blinkend",
    "33.8°F nicht blinkend",
    "35.6°F blinkend",
    "35.6°F nicht blinkend",
    "37.4°F blinkend",
    "37.4°F nicht blinkend",
    "39.2°F blinkend",
    "39.2°F nicht blinkend",
    "41°F blinkend",
    "41°F nicht blinkend",
    "Aus",
};

}  // namespace

std::string ClockTrimText(int position) {
  return std::to_string(position - 49);
}

std::string AutoResetText(int position) {
  if (position == 0) return _("Aus");
  return std::to_string(position) + _("Std");
}

std::string ServiceKmText(int position) {
  return std::to_string(position) + _(" km");
}

std::string ServiceDaysText(int position) {
  return std::to_string(position) + _(" Tage");
}

std::string TenthsText(int position) {
  return FormatText("%d.%ds", position / 10, position % 10);
}

std::string PeriodText(int position) {
  return position == 0 ? _("Aus") : TenthsText(position);
}

int ToggledPeriod(int position) {
  return position != 0 ? 0 : kDefaultPeriod;
}

std::vector<std::string> IceWarningItems(bool fahrenheit) {
  const auto& column = fahrenheit ? kIceFahrenheit : kIceCelsius;
  std::vector<std::string> items;
  items.reserve(column.size());
  for (const char* text : column) items.push_back(_(text));
  return items;
}

}  // namespace orvel
