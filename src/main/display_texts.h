#pragma once

#include <string>
#include <vector>

namespace orvel {

// What the main window's read-only edits and the frost-warning list show. Kept free of widgets so the
// texts can be checked on their own; every fixed word goes through `_` at each call.

// Clock trim: the stored 34..64 as the user's -15..+15.
std::string ClockTrimText(int position);
// Automatic reset of statistic S in hours; 0 is off.
std::string AutoResetText(int position);
std::string ServiceKmText(int position);
std::string ServiceDaysText(int position);
// A time in tenths of a second, "3.5s".
std::string TenthsText(int position);
// A cycling period in tenths of a second; 0 is off.
std::string PeriodText(int position);

// The position a double click on a period edit switches to: off when running, 3.5 s when off.
int ToggledPeriod(int position);

// The 13 frost-warning items: 0..11 pairs of blinking / not blinking per degree Celsius 0..5, 12 off.
std::vector<std::string> IceWarningItems(bool fahrenheit);

}  // namespace orvel
