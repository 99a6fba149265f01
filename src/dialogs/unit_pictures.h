#pragma once

#include <QPixmap>
#include <QSize>

namespace orvel {

// Illustrations of the unit's display in the option dialogs, drawn at start instead of shipped as bitmaps.

// The standby display with clock and trip, unlit or with the minimal backlight.
QPixmap DrawStandbyPicture(QSize size, bool lit);
// A bar with its scale ticks underneath.
QPixmap DrawScalePicture(QSize size);
// The tip of a bar with its marker rows.
QPixmap DrawPeakMarkerPicture(QSize size, int rows);
// The number display holding a peak.
QPixmap DrawPeakNumberPicture(QSize size);

}  // namespace orvel
