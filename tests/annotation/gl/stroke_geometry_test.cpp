// The stroke's plane geometry against values worked out by hand.
#include "annotation/gl/stroke_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace halvex::annotation;

namespace {
constexpr double kPi = std::numbers::pi;
// The arctangent and the square root are taken in single precision.
constexpr double kFloatTolerance = 1e-6;
}  // namespace

TEST(StrokeGeometryTest, DistanceMidPointAndPerpendicular) {
  EXPECT_DOUBLE_EQ(distanceOfPoints({0, 0}, {3, 4}), 5);
  EXPECT_EQ(midPoint({1, 2}, {3, 6}), (StrokePoint{2, 4}));
  // A quarter turn clockwise of a→b, with y upwards.
  EXPECT_EQ(perpendicular({0, 0}, {1, 0}), (StrokePoint{0, -1}));
  EXPECT_EQ(perpendicular({1, 1}, {1, 3}), (StrokePoint{2, 0}));
}

TEST(StrokeGeometryTest, AngleOfEveryDirectionIsInZeroToTwoPi) {
  const struct {
    StrokePoint to;
    double angle;
  } rows[] = {
      {{1, 0}, 0},       {{1, 1}, kPi / 4},       {{0, 1}, kPi / 2},      {{-1, 1}, 3 * kPi / 4},
      {{-1, 0}, kPi},    {{-1, -1}, 5 * kPi / 4}, {{0, -1}, 3 * kPi / 2}, {{1, -1}, 7 * kPi / 4},
      {{0, 0}, kPi / 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.to.x << "," << row.to.y);
    EXPECT_NEAR(angleBetweenPoints({0, 0}, row.to), row.angle, kFloatTolerance);
  }
  // From the first line to the second, counter-clockwise, never negative.
  EXPECT_NEAR(angleBetweenLines({0, 0}, {1, 0}, {0, 0}, {0, 1}), kPi / 2, kFloatTolerance);
  EXPECT_NEAR(angleBetweenLines({0, 0}, {0, 1}, {0, 0}, {1, 0}), 3 * kPi / 2, kFloatTolerance);
}

TEST(StrokeGeometryTest, EndPairIsSquareToTheSegmentAndScaledByAspect) {
  const Widening quarter{0.25f, 1};
  auto offset = endPairOffset({0, 0}, {1, 0}, false, quarter);
  ASSERT_TRUE(offset);
  EXPECT_FLOAT_EQ(offset->x, 0);
  EXPECT_FLOAT_EQ(offset->y, -0.25f);  // right of the direction of travel first

  offset = endPairOffset({0, 0}, {1, 0}, true, quarter);
  ASSERT_TRUE(offset);
  EXPECT_FLOAT_EQ(offset->y, 0.25f);

  // A view twice as wide as high: clip y units are half as long, the offset twice as large.
  offset = endPairOffset({0, 0}, {1, 1}, false, Widening{0.25f, 2});
  ASSERT_TRUE(offset);
  EXPECT_NEAR(offset->x, 0.25 / std::sqrt(2.0), kFloatTolerance);
  EXPECT_NEAR(offset->y, -0.5 / std::sqrt(2.0), kFloatTolerance);
}

TEST(StrokeGeometryTest, DegeneratePairsAreSkippedNotNaN) {
  const Widening w{0.25f, 1};
  EXPECT_FALSE(endPairOffset({0.5, 0.5}, {0.5, 0.5}, false, w));
  EXPECT_FALSE(endPairOffset({0, 0}, {1e-7, 0}, true, w));
  EXPECT_EQ(joinPairOffset({1, 0}, {1, 0}, {2, 0}, w).kind, JoinPair::Kind::Skipped);
  EXPECT_EQ(joinPairOffset({1, 0}, {0, 0}, {1, 0}, w).kind, JoinPair::Kind::Skipped);
  // Points far outside the view (a peer's stroke may hold any finite number) overflow the single
  // precision steps: never a NaN or infinite pair.
  const auto finiteOrSkipped = [](const JoinPair& pair) {
    return pair.kind == JoinPair::Kind::Skipped ||
           (std::isfinite(pair.offset.x) && std::isfinite(pair.offset.y));
  };
  const Widening thin{0, 1.0 / 32767};
  EXPECT_TRUE(
      finiteOrSkipped(joinPairOffset({5.142912663207646e+25, 5.142912663207646e+25},
                                     {5.094488961719772e+25, 5.142912663207646e+25},
                                     {5.142912663207646e+25, -9.00773165118846e+303}, thin)));
  EXPECT_TRUE(finiteOrSkipped(joinPairOffset({0, 0}, {-1e300, 0}, {0, 1e300}, w)));
  const auto end = endPairOffset({-1e308, 0}, {1e308, 1e308}, false, w);
  EXPECT_TRUE(!end || (std::isfinite(end->x) && std::isfinite(end->y)));
}

TEST(StrokeGeometryTest, RightAngleCornersAreMitred) {
  const Widening w{0.25f, 1};
  // Left turn at (1, 0): the first vertex is the outer corner (1.25, -0.25).
  JoinPair pair = joinPairOffset({1, 0}, {0, 0}, {1, 1}, w);
  ASSERT_EQ(pair.kind, JoinPair::Kind::Mitre);
  EXPECT_NEAR(pair.offset.x, 0.25, kFloatTolerance);
  EXPECT_NEAR(pair.offset.y, -0.25, kFloatTolerance);
  // Right turn: the first vertex is the inner corner (0.75, -0.25).
  pair = joinPairOffset({1, 0}, {0, 0}, {1, -1}, w);
  ASSERT_EQ(pair.kind, JoinPair::Kind::Mitre);
  EXPECT_NEAR(pair.offset.x, -0.25, kFloatTolerance);
  EXPECT_NEAR(pair.offset.y, -0.25, kFloatTolerance);
  // Aspect 2 doubles the vertical part only.
  pair = joinPairOffset({1, 0}, {0, 0}, {1, 1}, Widening{0.25f, 2});
  EXPECT_NEAR(pair.offset.x, 0.25, kFloatTolerance);
  EXPECT_NEAR(pair.offset.y, -0.5, kFloatTolerance);
}

TEST(StrokeGeometryTest, StraightRunGetsAnEndPairAndASharpCornerIsHeldAtOneAndAHalf) {
  const Widening w{0.25f, 1};
  JoinPair pair = joinPairOffset({1, 0}, {0, 0}, {2, 0}, w);
  ASSERT_EQ(pair.kind, JoinPair::Kind::EndPair);
  EXPECT_FLOAT_EQ(pair.offset.x, 0);
  EXPECT_FLOAT_EQ(pair.offset.y, -0.25f);

  // A hairpin: 1 / sin of the half angle is about 20, held at 1.5. Worked by hand: the offset is
  // 1.5 half widths along the bisector towards (0.0024814, 0.0497519) from (1, 0).
  pair = joinPairOffset({1, 0}, {0, 0}, {0, 0.1}, w);
  ASSERT_EQ(pair.kind, JoinPair::Kind::Mitre);
  EXPECT_NEAR(std::hypot(pair.offset.x, pair.offset.y), 1.5 * 0.25, kFloatTolerance);
  EXPECT_NEAR(pair.offset.x, 0.374533, 1e-5);
  EXPECT_NEAR(pair.offset.y, -0.0186800, 1e-5);
}
