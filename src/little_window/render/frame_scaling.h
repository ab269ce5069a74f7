#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "little_window/frame_size.h"
#include "little_window/video_frame.h"

namespace halvex::little_window {

// The size a frame is scaled down to before its upload, so that the upload and the shader's
// sampling touch only about as many bytes as the tile shows: the picture's size in device pixels
// on a `viewWidth` x `viewHeight` view (filled or fitted as the renderer places it), in the
// frame's own orientation, rounded up to even sides. The frame's own size when it is not larger
// than that, when either side is odd (its chroma rows would not be whole) or when the view is
// empty.
FrameSize scaledFrameSize(std::int32_t width, std::int32_t height, std::int32_t rotation,
                          std::int32_t viewWidth, std::int32_t viewHeight, bool isContent);

// `frame` scaled down to `target` with a bilinear filter into a buffer of `pool`; the frame itself
// when no scaling is needed or the frame's bytes do not hold its planes (the renderer then reports
// it as it would unscaled). The planes are scaled separately, so the conversion stays the shader's.
VideoFrame scaleFrame(const VideoFrame& frame, FrameSize target, FramePool& pool);

// The same from `length` bytes of an I420 frame of `size` wherever they lie (the shared area
// itself: each byte is read once, and none past `length`): none when no scaling is needed or
// possible (odd or larger sides, planes that `length` does not hold).
std::optional<VideoFrame> scalePlanes(const std::uint8_t* bytes, std::size_t length, FrameSize size,
                                      std::int32_t rotation, FrameSize target, FramePool& pool);

}  // namespace halvex::little_window
