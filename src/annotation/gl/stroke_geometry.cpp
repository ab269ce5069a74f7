#include "annotation/gl/stroke_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace halvex::annotation {

namespace {
constexpr double kPi = std::numbers::pi;
// Below this the sine of a corner's angle means a straight run: the mitre would be unbounded.
constexpr double kStraightSine = 1e-6;
// A sharp corner's mitre reaches at most this many half widths from the point.
constexpr double kMitreLimit = 1.5;
}  // namespace

double distanceOfPoints(StrokePoint a, StrokePoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

StrokePoint midPoint(StrokePoint a, StrokePoint b) {
  return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

StrokePoint perpendicular(StrokePoint a, StrokePoint b) { return {b.y - a.y, -(b.x - a.x)}; }

double angleBetweenPoints(StrokePoint a, StrokePoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (dx == 0) return dy >= 0 ? kPi / 2 : 3 * kPi / 2;
  const double theta = std::atan(static_cast<float>(dy / dx));
  if (dy < 0 && dx < 0) return kPi + theta;
  if (dy < 0) return theta + 2 * kPi;
  if (dx < 0) return kPi + theta;
  return theta;
}

double angleBetweenLines(StrokePoint a1, StrokePoint a2, StrokePoint b1, StrokePoint b2) {
  double angle = angleBetweenPoints(b1, b2) - angleBetweenPoints(a1, a2);
  if (angle < 0) angle += 2 * kPi;
  return angle;
}

std::optional<PairOffset> endPairOffset(StrokePoint previous, StrokePoint next, bool reversed,
                                        const Widening& widening) {
  const StrokePoint v = perpendicular(previous, next);
  const double length = std::hypot(v.x, v.y);
  if (!(length >= kDegenerateLength)) return std::nullopt;
  double scale = widening.halfWidth / length;
  if (reversed) scale = -scale;
  const PairOffset offset{static_cast<float>(v.x * scale),
                          static_cast<float>(v.y * scale * widening.aspect)};
  // Points far out of the view (a peer's stroke may hold any finite number) overflow the single
  // precision steps: such a pair is skipped like a degenerate one, never written as NaN.
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return std::nullopt;
  return offset;
}

JoinPair joinPairOffset(StrokePoint p, StrokePoint prev, StrokePoint next,
                        const Widening& widening) {
  const double toPrev = distanceOfPoints(prev, p);
  const double toNext = distanceOfPoints(p, next);
  if (!(toPrev >= kDegenerateLength) || !(toNext >= kDegenerateLength)) return {};

  // q lies on p→next as far from p as prev does, so the middle of q and prev is on the bisector.
  const double along = toPrev / toNext;
  const StrokePoint q{p.x + along * (next.x - p.x), p.y + along * (next.y - p.y)};
  const StrokePoint m = midPoint(q, prev);
  const double alpha = angleBetweenLines(p, prev, p, m);
  const double toMid = distanceOfPoints(p, m);
  const double sine = std::sin(alpha);
  if (std::abs(sine) < kStraightSine || std::abs(toMid) < kDegenerateLength) {
    const auto end = endPairOffset(prev, p, false, widening);
    if (!end) return {};
    return {JoinPair::Kind::EndPair, *end};
  }
  const double mitre = std::clamp(1 / sine, -kMitreLimit, kMitreLimit);
  const double k = widening.halfWidth * mitre / toMid;
  const PairOffset offset{static_cast<float>(k * (m.x - p.x)),
                          static_cast<float>(k * widening.aspect * (m.y - p.y))};
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return {};
  return {JoinPair::Kind::Mitre, offset};
}

}  // namespace halvex::annotation
