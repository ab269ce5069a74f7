#include "annotation/gl/drawing_bezier_command.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace halvex::annotation {

namespace {
// A position this close to the last accepted one adds nothing but work.
constexpr double kMinPointDistance = 1e-5;
// The sampling never gets finer than this many clip units, however thin the line.
constexpr double kMinSampleStep = 0.01;
// A segment across the whole view at the finest step has under 300 samples; more can only come
// from positions far outside the view, which must not cost unbounded memory and time.
constexpr int kMaxSamplesPerSegment = 4096;
constexpr std::size_t kVertexGrowth = 50;

bool finite(StrokePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

DrawingBezierCommand::DrawingBezierCommand(std::int32_t sequenceId, std::size_t vertexLimit)
    : vertexLimit_(vertexLimit), sequenceId_(sequenceId) {
  try {
    vertices_.reserve(std::min(kInitialVertexCapacity, vertexLimit_));
  } catch (const std::bad_alloc&) {
    storeFailed_ = true;
  }
}

void DrawingBezierCommand::setLineWidth(double width) {
  lineWidth_ = std::isfinite(width) && width >= 0 ? width : 0;
}

void DrawingBezierCommand::setAspect(double aspect) {
  aspect_ = std::isfinite(aspect) && aspect > 0 ? aspect : 1;
}

std::size_t DrawingBezierCommand::verticesBufCapability() const {
  return storeFailed_ ? 0 : vertices_.capacity();
}

Widening DrawingBezierCommand::widening() const {
  return {static_cast<float>(lineWidth_ / 2), aspect_};
}

void DrawingBezierCommand::setInitialPoint(StrokePoint point) {
  static_cast<void>(moveToPoint(point));
}

bool DrawingBezierCommand::moveToPoint(StrokePoint point) {
  if (!finite(point)) return false;
  // The first position is always taken, wherever it is (the view's centre is (0, 0)).
  if (!touchPoints_.empty() && distanceOfPoints(point, touchPoints_.back()) < kMinPointDistance)
    return false;
  touchPoints_.push_back(point);
  const std::size_t n = touchPoints_.size();
  if (n < 5 || n % 3 != 2) return false;

  const auto& p = touchPoints_;
  const StrokePoint c1 = p[n - 4];
  const StrokePoint c2 = p[n - 3];
  const StrokePoint start = n == 5 ? p[0] : midPoint(p[n - 6], p[n - 4]);
  const StrokePoint end = midPoint(p[n - 3], p[n - 1]);

  double step = lineWidth_ / 3;
  if (!(step >= kMinSampleStep)) step = kMinSampleStep;
  const double ratio = distanceOfPoints(start, end) / step;
  const int segments =
      ratio < kMaxSamplesPerSegment ? static_cast<int>(ratio) : kMaxSamplesPerSegment;

  if (segments > 1) {
    for (int i = lastSamplePoint1_ ? 1 : 0; i <= segments; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(segments);
      const float u = 1 - t;
      const float b0 = u * u * u;
      const float b1 = 3 * u * u * t;
      const float b2 = 3 * u * t * t;
      const float b3 = t * t * t;
      emitSample({start.x * b0 + c1.x * b1 + c2.x * b2 + end.x * b3,
                  start.y * b0 + c1.y * b1 + c2.y * b2 + end.y * b3});
    }
  } else if (!lastSamplePoint1_) {
    // A stroke begun slowly: its first pair is built backwards from the end, so it is reversed
    // like every other first pair and the strip starts without a twisted quad.
    addEndPair(end, start, true);
    lastSamplePoint2_ = start;
    lastSamplePoint1_ = end;
  } else {
    emitSample(end);
  }
  return true;
}

void DrawingBezierCommand::emitSample(StrokePoint sample) {
  if (lastSamplePoint1_ && lastSamplePoint2_) {
    addJoinPair(*lastSamplePoint1_, *lastSamplePoint2_, sample);
  } else if (lastSamplePoint1_) {
    addEndPair(sample, *lastSamplePoint1_, true);
  }
  lastSamplePoint2_ = lastSamplePoint1_;
  lastSamplePoint1_ = sample;
}

void DrawingBezierCommand::moveEnd() {
  // A second finish would write the end pairs again and tie the strip back across the stroke.
  if (isFinished_) return;
  isFinished_ = true;
  const auto& p = touchPoints_;
  const std::size_t n = p.size();
  if (n >= 5) {
    // The points after the last drawn segment.
    static constexpr std::size_t kLeftOver[3] = {2, 3, 1};
    for (std::size_t i = n - kLeftOver[n % 3]; i < n; ++i) {
      if (i == n - 1) {
        addEndPair(p[i - 1], p[i], false);
      } else if (lastSamplePoint1_ && lastSamplePoint2_) {
        addJoinPair(*lastSamplePoint1_, *lastSamplePoint2_, p[i + 1]);
      }
      lastSamplePoint2_ = lastSamplePoint1_;
      lastSamplePoint1_ = p[i];
    }
    return;
  }
  // No segment was drawn: widen the points themselves. A single point draws nothing.
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0) {
      addEndPair(p[1], p[0], true);
    } else if (i == n - 1) {
      addEndPair(p[i - 1], p[i], false);
    } else {
      addJoinPair(p[i], p[i - 1], p[i + 1]);
    }
  }
}

void DrawingBezierCommand::addEndPair(StrokePoint previous, StrokePoint next, bool reversed) {
  if (const auto offset = endPairOffset(previous, next, reversed, widening()))
    writePair(next, *offset);
}

void DrawingBezierCommand::addJoinPair(StrokePoint point, StrokePoint prev, StrokePoint next) {
  const JoinPair pair = joinPairOffset(point, prev, next, widening());
  if (pair.kind != JoinPair::Kind::Skipped) writePair(point, pair.offset);
}

bool DrawingBezierCommand::makeRoomForPair() {
  if (storeFailed_) return false;
  const std::size_t size = vertices_.size();
  if (size + 2 > vertexLimit_) {
    storeFailed_ = true;
    return false;
  }
  if (size + 2 <= vertices_.capacity()) return true;
  // Grows geometrically so a long stroke is not copied over and over; never past the limit.
  const std::size_t capacity = vertices_.capacity();
  const std::size_t wanted = std::min(
      std::max({size + 2, capacity + kVertexGrowth, capacity + capacity / 2}), vertexLimit_);
  try {
    vertices_.reserve(wanted);
  } catch (const std::bad_alloc&) {
    storeFailed_ = true;
    return false;
  } catch (const std::length_error&) {
    storeFailed_ = true;
    return false;
  }
  return true;
}

void DrawingBezierCommand::writePair(StrokePoint at, PairOffset offset) {
  if (!makeRoomForPair()) return;
  const auto x = static_cast<float>(at.x);
  const auto y = static_cast<float>(at.y);
  vertices_.push_back({x + offset.x, y + offset.y, 0});
  vertices_.push_back({x - offset.x, y - offset.y, 0});
}

std::span<const StrokeVertex> DrawingBezierCommand::pendingVertices() const {
  const std::size_t total = vertices_.size();
  if (total <= verticesDrawn_) return {};
  const std::size_t from = verticesDrawn_ >= 2 ? verticesDrawn_ - 2 : 0;
  return std::span<const StrokeVertex>(vertices_).subspan(from);
}

void DrawingBezierCommand::draw(StrokeStripTarget& target) {
  const auto pending = pendingVertices();
  if (pending.empty()) return;
  target.drawTriangleStrip(pending, premultiplied(lineColor_));
  verticesDrawn_ = vertices_.size();
}

void DrawingBezierCommand::redraw(StrokeStripTarget& target) {
  if (!vertices_.empty()) target.drawTriangleStrip(vertices_, premultiplied(lineColor_));
  verticesDrawn_ = vertices_.size();
}

}  // namespace halvex::annotation
