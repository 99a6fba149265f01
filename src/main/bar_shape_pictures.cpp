/*
 * Draws the bar-shape picker's thirteen pictures and its selection mark into pixmaps at run time.
 * DrawBarShapePicture fills the glass colour, insets the area by 5 pixels and turns the shape
 * number into either the bubble drawing or a wide or narrow bar of one of six variants.
 * DrawBarShapeMark paints on a transparent pixmap, so the mark can lie over any picture.
 */
#include "main/bar_shape_pictures.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

namespace orvel {

namespace {

// Colours of a small LCD: grey-green glass, dark pixels.
const QColor kGlass(200, 214, 178);
const QColor kPixel(38, 48, 36);
const QColor kMarkColour(0, 102, 204);

// How far the sample bar is filled.
constexpr double kFill = 0.66;

// The six ways a bar can be drawn; every variant comes wide and narrow.
enum class Variant { Solid, Segments, SolidFramed, SegmentsFramed, DashedFrame, Ticks };

// The bar is centred in the area: for an area 60 wide, a wide bar is 40 and a narrow one 20. Its
// fill reaches kFill of the height up from the bottom. Frames are drawn 2 pixels outside the bar,
// before the fill.
void DrawBar(QPainter& p, const QRect& area, bool wide, Variant variant) {
  const int barWidth = wide ? area.width() * 2 / 3 : area.width() / 3;
  const QRect bar(area.center().x() - barWidth / 2, area.top(), barWidth, area.height());
  const int filledTop = bar.bottom() - static_cast<int>(bar.height() * kFill);
  const bool framed = variant == Variant::SolidFramed || variant == Variant::SegmentsFramed;
  const bool segmented = variant == Variant::Segments || variant == Variant::SegmentsFramed;

  if (framed || variant == Variant::DashedFrame) {
    QPen pen(kPixel, 1, variant == Variant::DashedFrame ? Qt::DashLine : Qt::SolidLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(bar.adjusted(-2, -2, 1, 1));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kPixel);
  if (segmented) {
    // Strips 2 pixels high every 3 pixels leave a one-pixel gap, from just above the bottom up to
    // the filled top.
    for (int y = bar.bottom() - 1; y >= filledTop; y -= 3) p.drawRect(bar.left(), y - 1, bar.width(), 2);
  } else {
    p.drawRect(QRect(QPoint(bar.left(), filledTop), bar.bottomRight()));
  }
  if (variant == Variant::Ticks) {
    for (int k = 0; k <= 4; ++k) {
      // Five marks from top to bottom: for a bar 40 high, (h-1)/4 steps give offsets 0, 9, 19, 29
      // and 39, so the last mark sits on the bottom row.
      const int y = bar.top() + k * (bar.height() - 1) / 4;
      p.drawRect(bar.right() + 2, y, 2, 1);
    }
  }
}

// Six circles stacked upward from the bottom, one per sixth of the height, with a radius of at
// least 2. Circles with k below 6 × 0.66 = 3.96 are filled, so the bottom four of the six are
// filled.
void DrawBubbles(QPainter& p, const QRect& area) {
  constexpr int kBubbles = 6;
  const int step = area.height() / kBubbles;
  const int radius = std::max(2, step / 2 - 1);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kPixel, 1));
  for (int k = 0; k < kBubbles; ++k) {
    const QPoint centre(area.center().x(), area.bottom() - step / 2 - k * step);
    p.setBrush(k < kBubbles * kFill ? QBrush(kPixel) : QBrush(Qt::NoBrush));
    p.drawEllipse(centre, radius, radius);
  }
}

}  // namespace

// Shape 13 or more gives the bubbles. Otherwise k = shape − 1 picks the pair: shape 1 is a wide
// solid bar, 2 a narrow solid bar, and 12 (k = 11) a narrow Ticks bar.
QPixmap DrawBarShapePicture(int shape, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(kGlass);
  QPainter p(&pixmap);
  const QRect area = pixmap.rect().adjusted(5, 5, -5, -5);
  if (shape >= kBarShapeCount) {
    DrawBubbles(p, area);
  } else {
    const int k = shape - 1;
    DrawBar(p, area, k % 2 == 0, static_cast<Variant>(k / 2));
  }
  return pixmap;
}

QPixmap DrawBarShapeMark(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kMarkColour, 2));
  p.setBrush(Qt::NoBrush);
  // A 2-pixel pen on a rectangle inset by 1 keeps the whole stroke inside the pixmap.
  p.drawRect(QRectF(pixmap.rect()).adjusted(1, 1, -1, -1));
  // A small tick in the top right corner.
  const QRectF corner(size.width() - 11, 0, 11, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(kMarkColour);
  p.drawRect(corner);
  QPainterPath tick;
  tick.moveTo(corner.left() + 2, corner.top() + 5.5);
  tick.lineTo(corner.left() + 4.5, corner.top() + 8);
  tick.lineTo(corner.left() + 9, corner.top() + 3);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
  return pixmap;
}

}  // namespace orvel
