#include "platform/geometry/y_up_geometry.h"

#include <cmath>

#include "platform/geometry/screens.h"

namespace halvex::platform {

YUpSpace::YUpSpace(const QRectF& primaryQtGeometry)
    : originX_(primaryQtGeometry.x()),
      bottomY_(primaryQtGeometry.y() + primaryQtGeometry.height()) {}

QRectF YUpSpace::toQt(const QRectF& yUp) const {
  return {yUp.x() + originX_, bottomY_ - (yUp.y() + yUp.height()), yUp.width(), yUp.height()};
}

QRectF YUpSpace::fromQt(const QRectF& qt) const {
  return {qt.x() - originX_, bottomY_ - (qt.y() + qt.height()), qt.width(), qt.height()};
}

QPointF YUpSpace::toQt(const QPointF& yUp) const {
  return {yUp.x() + originX_, bottomY_ - yUp.y()};
}

QPointF YUpSpace::fromQt(const QPointF& qt) const { return {qt.x() - originX_, bottomY_ - qt.y()}; }

QRectF toQtRect(const QRectF& yUp) { return ScreenList::instance().space().toQt(yUp); }
QRectF fromQtRect(const QRectF& qt) { return ScreenList::instance().space().fromQt(qt); }
QPointF toQtPoint(const QPointF& yUp) { return ScreenList::instance().space().toQt(yUp); }
QPointF fromQtPoint(const QPointF& qt) { return ScreenList::instance().space().fromQt(qt); }

QRect roundedRect(const QRectF& rect) {
  auto round = [](qreal v) { return static_cast<int>(std::lround(v)); };
  return {round(rect.x()), round(rect.y()), round(rect.width()), round(rect.height())};
}

}  // namespace halvex::platform
