#include "little_window/render/frame_scaling.h"

#include <libyuv/scale.h>

#include <algorithm>
#include <cmath>

#include "little_window/render/render_frame.h"

namespace halvex::little_window {

namespace {
std::int32_t evenAtLeastTwo(double side) {
  // Clip-space arithmetic leaves a whole side a hair above itself: not a pixel more.
  auto value = static_cast<std::int32_t>(std::ceil(side - 1e-3));
  value += value % 2;
  return value < 2 ? 2 : value;
}
}  // namespace

FrameSize scaledFrameSize(std::int32_t width, std::int32_t height, std::int32_t rotation,
                          std::int32_t viewWidth, std::int32_t viewHeight, bool isContent) {
  const FrameSize own{width, height};
  if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0) return own;
  if (viewWidth <= 0 || viewHeight <= 0) return own;
  const bool turned = rotation == 1 || rotation == 3;
  const double shownWidth = turned ? height : width;
  const double shownHeight = turned ? width : height;
  // Where the renderer puts the picture, in clip space: its share of the view in each direction.
  const HXRender::Quad corners = HXRender::placementVertices(
      shownWidth, shownHeight, 1, 1, static_cast<std::uint32_t>(viewWidth),
      static_cast<std::uint32_t>(viewHeight), isContent);
  const double pictureWidth = (corners[2] - corners[0]) / 2.0 * viewWidth;
  const double pictureHeight = (corners[5] - corners[1]) / 2.0 * viewHeight;
  const double scale = std::max(pictureWidth / shownWidth, pictureHeight / shownHeight);
  if (!(scale < 1)) return own;
  // Never above the frame's own sides (a side of two rows stays two).
  return FrameSize{std::min(evenAtLeastTwo(width * scale), width),
                   std::min(evenAtLeastTwo(height * scale), height)};
}

VideoFrame scaleFrame(const VideoFrame& frame, FrameSize target, FramePool& pool) {
  if (!frame.buffer) return frame;
  // The scaler reads every plane whole: only bytes the buffer holds.
  const std::size_t held = std::min(frame.length, frame.buffer->capacity);
  std::optional<VideoFrame> scaled = scalePlanes(
      frame.data(), held, FrameSize{frame.width, frame.height}, frame.rotation, target, pool);
  return scaled ? std::move(*scaled) : frame;
}

std::optional<VideoFrame> scalePlanes(const std::uint8_t* bytes, std::size_t length, FrameSize size,
                                      std::int32_t rotation, FrameSize target, FramePool& pool) {
  if (!bytes || target == size) return std::nullopt;
  if (size.width <= 0 || size.height <= 0 || size.width % 2 != 0 || size.height % 2 != 0 ||
      target.width <= 0 || target.height <= 0 || target.width % 2 != 0 || target.height % 2 != 0 ||
      target.width > size.width || target.height > size.height)
    return std::nullopt;
  const std::size_t luma = std::size_t(size.width) * std::size_t(size.height);
  // Every plane must lie within the bytes given: the scaler reads each of them whole.
  if (luma + luma / 2 > length) return std::nullopt;
  const std::size_t scaledLuma = std::size_t(target.width) * std::size_t(target.height);
  const std::size_t scaledLength = scaledLuma + scaledLuma / 2;
  std::shared_ptr<FrameBuffer> out = pool.acquire(scaledLength);
  const std::uint8_t* y = bytes;
  const std::uint8_t* u = y + luma;
  const std::uint8_t* v = u + luma / 4;
  std::uint8_t* outY = out->bytes.get();
  std::uint8_t* outU = outY + scaledLuma;
  std::uint8_t* outV = outU + scaledLuma / 4;
  const int halfWidth = size.width / 2;
  const int scaledHalfWidth = target.width / 2;
  if (libyuv::I420Scale(y, size.width, u, halfWidth, v, halfWidth, size.width, size.height, outY,
                        target.width, outU, scaledHalfWidth, outV, scaledHalfWidth, target.width,
                        target.height, libyuv::kFilterBilinear) != 0)
    return std::nullopt;
  return VideoFrame{std::move(out), scaledLength, target.width, target.height, rotation};
}

}  // namespace halvex::little_window
