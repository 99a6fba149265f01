/*
 * Turns up-down positions into the texts of the main window's read-only edits and builds the
 * frost-warning list. The lists are marked with N_ so the texts can be collected, and they are
 * translated through _ only when the list is built.
 */
#include "main/display_texts.h"

#include <array>

#include "platform/text_format.h"
#include "platform/translation.h"

namespace orvel {

namespace {

// The period a double click switches an idle scan on with.
constexpr int kDefaultPeriod = 35;

// Translated when the list is built.
constexpr std::array<const char*, 13> kIceCelsius = {
    N_("0°C blinkend"), N_("0°C nicht blinkend"), N_("1°C blinkend"), N_("1°C nicht blinkend"),
    N_("2°C blinkend"), N_("2°C nicht blinkend"), N_("3°C blinkend"), N_("3°C nicht blinkend"),
    N_("4°C blinkend"), N_("4°C nicht blinkend"), N_("5°C blinkend"), N_("5°C nicht blinkend"),
    N_("Aus"),
};
// This array has the same length and order as the Celsius one, so an index means the same warning
// in either unit.
constexpr std::array<const char*, 13> kIceFahrenheit = {
    N_("32°F blinkend"),
    N_("32°F nicht blinkend"),
    N_("33.8°F blinkend"),
    N_("33.8°F nicht blinkend"),
    N_("35.6°F blinkend"),
    N_("35.6°F nicht blinkend"),
    N_("37.4°F blinkend"),
    N_("37.4°F nicht blinkend"),
    N_("39.2°F blinkend"),
    N_("39.2°F nicht blinkend"),
    N_("41°F blinkend"),
    N_("41°F nicht blinkend"),
    N_("Aus"),
};

}  // namespace

// The stored 49 shows as 0: 34 gives "-15" and 64 gives "15".
std::string ClockTrimText(int position) {
  return std::to_string(position - 49);
}

std::string AutoResetText(int position) {
  // Any other value, for example 12, gives "12" followed by the translated hour word.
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
  // Whole seconds and the tenths digit: 35 gives "3.5s", 7 gives "0.7s".
  return FormatText("%d.%ds", position / 10, position % 10);
}

std::string PeriodText(int position) {
  return position == 0 ? _("Aus") : TenthsText(position);
}

int ToggledPeriod(int position) {
  // Any non-zero period goes to off; off goes to 35, which is 3.5 s.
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
