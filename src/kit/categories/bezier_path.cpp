#include "kit/categories/bezier_path.h"

std::optional<QPainterPath> BezierPathQuartzUtilities::quartzPath(const BezierPath& path) {
  if (path.elementCount() == 0) return std::nullopt;
  QPainterPath out;
  bool closed = true;
  for (const BezierPath::Element& e : path.elements()) {
    switch (e.kind) {
      case BezierPath::Kind::MoveTo:
        out.moveTo(e.points[0]);
        break;
      case BezierPath::Kind::LineTo:
        out.lineTo(e.points[0]);
        closed = false;
        break;
      case BezierPath::Kind::CurveTo:
        out.cubicTo(e.points[0], e.points[1], e.points[2]);
        closed = false;
        break;
      case BezierPath::Kind::ClosePath:
        out.closeSubpath();
        closed = true;
        break;
    }
  }
  if (!closed) out.closeSubpath();
  return out;
}
