#pragma once

#include <string>

namespace orvel {

// A number the way the class library's general float conversion writes it: up to 15 significant digits,
// no trailing zeros, the decimal separator of the regional settings (the default QLocale). printf-style
// texts keep the point; this is for the few displays that follow the region.
std::string FloatToStr(double value);

}  // namespace orvel
