/*
 * Exactly 100 gives the translated normal label; any other position is scaled by 0.01, so 120
 * shows as 1.2.
 */
#include "dialogs/consumption_slope.h"

#include "platform/float_text.h"
#include "platform/translation.h"

namespace orvel {

namespace {
constexpr int kNormalSlope = 100;
}

std::string ConsumptionSlopeText(int position) {
  if (position == kNormalSlope) return _("1(Normal)");
  return FloatToStr(position * 0.01);
}

}  // namespace orvel
