// libFuzzer entry: the widening of a remote stroke's points into triangle-strip pairs, for any
// finite points, any finite non-negative half width and any view shape a window can have. The
// bytes are read as doubles: half width, aspect, then the points.
//
// Checks beyond the sanitizers: every pair offset is finite and no longer than the mitre limit
// allows (1.5 half widths, the vertical part scaled by the aspect), so no vertex can reach across
// the screen whatever a peer sends.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "annotation/gl/stroke_geometry.h"

namespace {

using halvex::annotation::PairOffset;
using halvex::annotation::StrokePoint;
using halvex::annotation::Widening;

double readDouble(const std::uint8_t*& data, std::size_t& size) {
  double value = 0;
  if (size >= sizeof value) {
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
  }
  return std::isfinite(value) ? value : 0;
}

void check(const PairOffset& offset, const Widening& widening) {
  // Rounding to float may add an ulp or two to the clamped mitre.
  const double limit = 1.5 * double(widening.halfWidth) * (1 + 1e-5);
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) __builtin_trap();
  if (std::abs(double(offset.x)) > limit + 1e-30) __builtin_trap();
  if (std::abs(double(offset.y)) > limit * widening.aspect + 1e-30) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Widening widening;
  widening.halfWidth = std::abs(static_cast<float>(readDouble(data, size)));
  if (!std::isfinite(widening.halfWidth)) return 0;
  // A view between 1 and 32767 pixels on either side.
  const double aspect = std::abs(readDouble(data, size));
  widening.aspect = std::clamp(aspect, 1.0 / 32767, 32767.0);
  std::vector<StrokePoint> points;
  while (size >= 16) {
    const double x = readDouble(data, size);
    const double y = readDouble(data, size);
    points.push_back({x, y});
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    for (const bool reversed : {false, true}) {
      if (const auto end =
              halvex::annotation::endPairOffset(points[i - 1], points[i], reversed, widening))
        check(*end, widening);
    }
    if (i + 1 < points.size()) {
      const auto join =
          halvex::annotation::joinPairOffset(points[i], points[i - 1], points[i + 1], widening);
      if (join.kind != halvex::annotation::JoinPair::Kind::Skipped) check(join.offset, widening);
    }
  }
  return 0;
}
