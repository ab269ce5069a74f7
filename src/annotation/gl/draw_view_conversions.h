#pragma once

// The OpenGL stroke view's unit conversions, for a view of `width` x `height` points. Clip
// coordinates run -1 to 1 from the view's centre with y upwards; standard ones 0 to 1000 from the
// top-left corner with y downwards. Every width is measured against the view's width.

#include <QPointF>
#include <QSizeF>

namespace halvex::annotation {

struct DrawViewConversions {
  QSizeF size;

  // A view point with y upwards to clip.
  QPointF glPointFromViewPoint(QPointF p) const {
    return {2 * p.x() / size.width() - 1, 2 * p.y() / size.height() - 1};
  }
  // Clip to a view point with y downwards.
  QPointF viewPointFromGlPoint(QPointF p) const {
    return {(p.x() + 1) / 2 * size.width(), (1 - p.y()) / 2 * size.height()};
  }
  // Standard to a view point with y upwards.
  QPointF viewPointFromStandardPoint(QPointF p) const {
    return {p.x() / 1000 * size.width(), size.height() * (1 - p.y() / 1000)};
  }
  // A view point with y downwards to standard.
  QPointF standardPointFromViewPoint(QPointF p) const {
    return {p.x() / size.width() * 1000, p.y() / size.height() * 1000};
  }
  double glWidthFromViewWidth(double w) const { return w / size.width() * 2; }
  double viewWidthFromGlWidth(double w) const { return w / 2 * size.width(); }
  double viewWidthFromStandardWidth(double w) const { return w / 1000 * size.width(); }
  double standardWidthFromViewWidth(double w) const { return w / size.width() * 1000; }

  QPointF standardPointFromGlPoint(QPointF p) const {
    return standardPointFromViewPoint(viewPointFromGlPoint(p));
  }
  QPointF glPointFromStandardPoint(QPointF p) const {
    return glPointFromViewPoint(viewPointFromStandardPoint(p));
  }
  double glWidthFromStandardWidth(double w) const {
    return glWidthFromViewWidth(viewWidthFromStandardWidth(w));
  }
  double standardWidthFromGlWidth(double w) const {
    return standardWidthFromViewWidth(viewWidthFromGlWidth(w));
  }
};

}  // namespace halvex::annotation
