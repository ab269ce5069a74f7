#pragma once

#include <cstdint>

// Microphone levels as the main client reports them, made safe to draw.
namespace halvex::kit {

// The largest level kept: every meter is full well below it.
inline constexpr std::int64_t kMaxMicLevel = 100;

// A reported level (a JSON number) as a whole level: NaN and infinities read as 0, the value is
// truncated and clamped to 0..kMaxMicLevel.
std::int64_t micLevelFromReport(double reported);

// The microphone button's level bar: 16 units stand for the level 90 (whole-number arithmetic);
// levels are clamped to 0..90, so the bar is 0..16 high (its capsule shows 15 of them).
std::int64_t muteButtonBarHeight(std::int64_t level);

// The hold-space overlay's fill for `value` out of `max` in a capsule `capsuleHeight` high:
// 0 when max is 0 or less (nothing drawn), else value clamped to 0..max, scaled.
double overlayFillHeight(std::int64_t value, std::int64_t max, double capsuleHeight);

}  // namespace halvex::kit
