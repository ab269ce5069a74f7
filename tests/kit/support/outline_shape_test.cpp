#include "kit/support/outline_shape.h"

#include <gtest/gtest.h>

namespace {

TEST(OutlineShapeTest, RoundedCornersKeepOnlyPixelsWhoseCentresAreInside) {
  const QRect bounds(10, 20, 40, 30);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(bounds), 5, 5);
  const QRegion shape = halvex::kit::roundedRectShape(outline, bounds, 5);
  EXPECT_EQ(shape.boundingRect(), bounds);
  for (const QPoint corner :
       {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()})
    EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
  // Along the edges past the rounding, and everywhere inside, the shape is whole.
  EXPECT_TRUE(shape.contains(bounds.topLeft() + QPoint(5, 0)));
  EXPECT_TRUE(shape.contains(bounds.topLeft() + QPoint(0, 5)));
  EXPECT_TRUE(shape.contains(bounds.center()));
  // Each pixel taken has its centre inside the outline; each left out has it outside.
  for (int y = bounds.top(); y <= bounds.bottom(); ++y)
    for (int x = bounds.left(); x <= bounds.right(); ++x)
      ASSERT_EQ(shape.contains(QPoint(x, y)), outline.contains(QPointF(x + 0.5, y + 0.5)))
          << x << "," << y;
}

TEST(OutlineShapeTest, AnyOutlineAndDegenerateBounds) {
  QPainterPath triangle;
  triangle.moveTo(0, 10);
  triangle.lineTo(10, 0);
  triangle.lineTo(20, 10);
  triangle.closeSubpath();
  const QRegion shape = halvex::kit::outlineShape(triangle);
  EXPECT_TRUE(shape.contains(QPoint(10, 8)));
  EXPECT_FALSE(shape.contains(QPoint(1, 1)));
  EXPECT_FALSE(shape.contains(QPoint(18, 1)));
  EXPECT_TRUE(halvex::kit::roundedRectShape(triangle, QRect(), 5).isEmpty());
  EXPECT_TRUE(halvex::kit::outlineShape(QPainterPath()).isEmpty());
}

}  // namespace
