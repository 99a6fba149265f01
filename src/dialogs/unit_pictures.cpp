#include "dialogs/unit_pictures.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace orvel {

namespace {

// Colours of the unit's LCD: grey-green glass, dark pixels, and the glass with minimal backlight.
const QColor kGlass(200, 214, 178);
const QColor kLitGlass(170, 230, 120);
const QColor kPixel(38, 48, 36);

}  // namespace

// The unit's standby display: clock and trip, on unlit or minimally lit glass.
QPixmap DrawStandbyPicture(QSize size, bool lit) {
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(QPen(kPixel, 2));
  p.setBrush(lit ? kLitGlass : kGlass);
  p.drawRoundedRect(QRect(QPoint(1, 1), size - QSize(2, 2)), 6, 6);
  QFont font = p.font();
  font.setPixelSize(size.height() / 3);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(0, 0, size.width(), size.height() / 2), Qt::AlignCenter, QStringLiteral("12:34"));
  font.setPixelSize(size.height() / 5);
  font.setBold(false);
  p.setFont(font);
  p.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 2), Qt::AlignCenter,
             QStringLiteral("123.4 km   45 L"));
  return picture;
}

// A bar with its scale ticks underneath, as the unit draws "Skala".
QPixmap DrawScalePicture(QSize size) {
  QPixmap picture(size);
  picture.fill(kGlass);
  QPainter p(&picture);
  p.setPen(Qt::NoPen);
  p.setBrush(kPixel);
  const int barHeight = size.height() / 3;
  const int barWidth = size.width() - 8;
  p.drawRect(4, 4, barWidth * 2 / 3, barHeight);
  constexpr int kTicks = 10;
  for (int k = 0; k <= kTicks; ++k) {
    const int x = 4 + k * (barWidth - 1) / kTicks;
    const int length = k % 5 == 0 ? barHeight : barHeight / 2;
    p.drawRect(x, 8 + barHeight, 1, length);
  }
  return picture;
}

// The tip of a bar, one dash per marker row.
QPixmap DrawPeakMarkerPicture(QSize size, int rows) {
  QPixmap picture(size);
  picture.fill(kGlass);
  QPainter p(&picture);
  p.setPen(Qt::NoPen);
  p.setBrush(kPixel);
  const int rowHeight = size.height() / rows;
  const int barLeft = size.width() / 4;
  const int barWidth = size.width() / 2;
  for (int row = 0; row < rows; ++row) {
    const int y = row * rowHeight + rowHeight / 4;
    p.drawRect(barLeft, y, barWidth, rowHeight / 2);
  }
  return picture;
}

// The unit's number display holding a peak.
QPixmap DrawPeakNumberPicture(QSize size) {
  QPixmap picture(size);
  picture.fill(kGlass);
  QPainter p(&picture);
  p.setPen(kPixel);
  QFont font = p.font();
  // Four digits must fit the width.
  font.setPixelSize(std::min(size.height() / 3, size.width() / 4));
  font.setBold(true);
  p.setFont(font);
  p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("6800"));
  return picture;
}

}  // namespace orvel
