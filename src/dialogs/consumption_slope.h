#pragma once

#include <string>

namespace orvel {

// The consumption slope's factor as the dialog shows it: "1(Normal)" for the normal 100, otherwise
// value / 100 in the regional notation ("1,2" with a German locale).
std::string ConsumptionSlopeText(int position);

}  // namespace orvel
