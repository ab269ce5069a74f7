#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace halvex::platform {

// The one place that converts between the two global coordinate spaces of the program:
// - y-up: what the main client speaks and placement arithmetic uses; origin at the bottom-left
//   corner of the primary display, y growing upwards, logical pixels;
// - Qt's: origin at the top-left of the virtual desktop, y growing downwards, logical pixels.
// The spaces differ by a flip about the primary display's bottom edge and by the primary
// display's left edge (Qt's primary need not sit at x = 0).
class YUpSpace {
 public:
  // `primaryQtGeometry` is the primary display's rectangle in Qt's global coordinates.
  explicit YUpSpace(const QRectF& primaryQtGeometry);

  QRectF toQt(const QRectF& yUp) const;
  QRectF fromQt(const QRectF& qt) const;
  QPointF toQt(const QPointF& yUp) const;
  QPointF fromQt(const QPointF& qt) const;

 private:
  qreal originX_ = 0;  // Qt x of the primary display's left edge
  qreal bottomY_ = 0;  // Qt y of the primary display's bottom edge
};

// The same conversions against the current screen list's primary display
// (ScreenList::instance()). Without any screen the primary counts as an empty rectangle at 0, 0.
QRectF toQtRect(const QRectF& yUp);
QRectF fromQtRect(const QRectF& qt);
QPointF toQtPoint(const QPointF& yUp);
QPointF fromQtPoint(const QPointF& qt);

// A window rectangle in whole logical pixels: position and size are each rounded to the nearest
// integer (QRectF::toRect would let rounding of the far edge change the size).
QRect roundedRect(const QRectF& rect);

}  // namespace halvex::platform
