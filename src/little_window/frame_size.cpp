#include "little_window/frame_size.h"

#include <cmath>

namespace halvex::little_window {

namespace {
struct SizeRow {
  std::int32_t length;
  FrameSize size;
};
constexpr SizeRow kSizeRows[] = {
    {86400, {320, 180}},    {345600, {640, 360}},   {1382400, {1280, 720}}, {3110400, {1920, 1080}},
    {115200, {320, 240}},   {259200, {480, 360}},   {460800, {640, 480}},   {720000, {800, 600}},
    {1179648, {1024, 768}}, {1843200, {1280, 960}},
};

bool isWholeSide(double side) {
  return std::isfinite(side) && side >= 1 && side <= kMaxFrameSide && side == std::floor(side);
}
}  // namespace

FrameSize getVideoSizeFromLength(std::int32_t length) {
  for (const SizeRow& row : kSizeRows)
    if (row.length == length) return row.size;
  return {};
}

FrameSize frameSizeFor(double width, double height, std::int32_t length) {
  // Whole sides of at most 16384 make w x h x 1.5 exact in a double, so the comparison is exact.
  if (isWholeSide(width) && isWholeSide(height) &&
      width * height * 1.5 == static_cast<double>(length))
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  return getVideoSizeFromLength(length);
}

}  // namespace halvex::little_window
