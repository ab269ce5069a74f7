#pragma once

#include <cstdint>

namespace halvex::little_window {

struct FrameSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const FrameSize&) const = default;
};

// The largest frame side we accept from the area; far above any camera or screen we show.
inline constexpr double kMaxFrameSide = 16384;

// The size of an I420 frame of `length` bytes by the table of common sizes; 0 x 0 for a length
// in no row.
FrameSize getVideoSizeFromLength(std::int32_t length);

// The size the writer declared, when it is usable: both finite whole numbers in 1..16384 whose
// I420 length (w x h x 1.5) is exactly `length`. Else the table's size for the length.
FrameSize frameSizeFor(double width, double height, std::int32_t length);

}  // namespace halvex::little_window
