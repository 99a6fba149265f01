#pragma once

#include <QPixmap>
#include <QSize>

namespace orvel {

// The pictures of the bar-shape picker, drawn at start instead of shipped as bitmaps.
inline constexpr int kBarShapeCount = 13;

// Shape n (1..13) as a tank bar two thirds full: odd shapes are wide, even ones narrow, the sixth pair
// of variants last, and 13 is the bubble shape.
QPixmap DrawBarShapePicture(int shape, QSize size);

// The mark laid over the chosen picture: a frame with a check in its corner, clear inside so the
// shape below stays visible.
QPixmap DrawBarShapeMark(QSize size);

}  // namespace orvel
