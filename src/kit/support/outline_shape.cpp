#include "kit/support/outline_shape.h"

#include <algorithm>

namespace halvex::kit {

namespace {

// The runs of pixels in `area` whose centres lie inside `outline`, row by row.
QRegion testedPixels(const QPainterPath& outline, const QRect& area) {
  QRegion region;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int runStart = -1;
    for (int x = area.left(); x <= area.right() + 1; ++x) {
      const bool inside = x <= area.right() && outline.contains(QPointF(x + 0.5, y + 0.5));
      if (inside && runStart < 0) runStart = x;
      if (!inside && runStart >= 0) {
        region += QRect(runStart, y, x - runStart, 1);
        runStart = -1;
      }
    }
  }
  return region;
}

}  // namespace

QRegion outlineShape(const QPainterPath& outline) {
  return testedPixels(outline, outline.boundingRect().toAlignedRect());
}

QRegion roundedRectShape(const QPainterPath& outline, const QRect& bounds, int cornerSize) {
  if (bounds.isEmpty()) return {};
  const int size = std::clamp(cornerSize, 0, std::min(bounds.width(), bounds.height()) / 2);
  QRegion shape(bounds);
  if (size == 0) return shape;
  const QRect corners[] = {
      QRect(bounds.left(), bounds.top(), size, size),
      QRect(bounds.right() - size + 1, bounds.top(), size, size),
      QRect(bounds.left(), bounds.bottom() - size + 1, size, size),
      QRect(bounds.right() - size + 1, bounds.bottom() - size + 1, size, size),
  };
  for (const QRect& corner : corners) {
    shape -= QRegion(corner);
    shape += testedPixels(outline, corner);
  }
  return shape;
}

}  // namespace halvex::kit
