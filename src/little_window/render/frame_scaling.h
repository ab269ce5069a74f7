#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "little_window/frame_size.h"
#include "little_window/video_frame.h"

namespace halvex::little_window {

// The size a frame is scaled down to before its upload, so that the upload and the shader's
// sampling touch only about as many bytes as the tile shows: the size in device pixels of the
// whole picture on a `viewWidth` x `viewHeight` view (filled or fitted as the renderer places it;
// what a fill crops away counts too), in the frame's own orientation. Each side is rounded up to
// a whole pixel, then up to an even number, and is at least 2 (a side less than a thousandth of a
// pixel above a whole number is taken as that number: the renderer's float placement leaves such
// hairs). The frame's own size when the picture is not smaller than the frame, when either side is
// odd or not positive (its chroma rows would not be whole) or when the view is empty.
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
