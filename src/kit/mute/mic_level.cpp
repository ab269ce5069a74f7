#include "kit/mute/mic_level.h"

#include <algorithm>
#include <cmath>

namespace halvex::kit {

namespace {
constexpr std::int64_t kFullBarLevel = 90;
constexpr std::int64_t kFullBarHeight = 16;
}  // namespace

std::int64_t micLevelFromReport(double reported) {
  if (!std::isfinite(reported)) return 0;
  const double clamped = std::clamp(std::trunc(reported), 0.0, double(kMaxMicLevel));
  return static_cast<std::int64_t>(clamped);
}

std::int64_t muteButtonBarHeight(std::int64_t level) {
  return std::clamp<std::int64_t>(level, 0, kFullBarLevel) * kFullBarHeight / kFullBarLevel;
}

double overlayFillHeight(std::int64_t value, std::int64_t max, double capsuleHeight) {
  if (max <= 0) return 0;
  const std::int64_t clamped = std::clamp<std::int64_t>(value, 0, max);
  return double(clamped) / double(max) * capsuleHeight;
}

}  // namespace halvex::kit
