#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace HXRender {

// One I420 frame handed to the renderer: the Y plane (width x height bytes), then U and V
// (width/2 x height/2 each). `length` is the number of bytes behind `data`: the renderer never
// reads past it.
struct RenderFrame {
  bool mirror = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t rotation = 0;  // quarter turns clockwise, 0 to 3
  std::uint32_t aspectNum = 1;
  std::uint32_t aspectDen = 1;
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
};

// Four (x, y) or (s, t) pairs in the order bottom-left, bottom-right, top-left, top-right.
using Quad = std::array<float, 8>;

// Clip-space corners of the picture: fill (crop) when the frame and the view lean the same way
// and the frame is not content, else fit (black bars).
Quad placementVertices(double shownWidth, double shownHeight, std::uint32_t aspectNum,
                       std::uint32_t aspectDen, std::uint32_t viewWidth, std::uint32_t viewHeight,
                       bool isContent);

// Texture coordinates for a rotation 0..3 (anything else: 0) and mirroring; t = 0 is the
// frame's top row.
const Quad& textureCoordinates(std::uint16_t rotation, bool mirror);

// Whether `frame` can be drawn: data present, both sides 1..maxTextureSize, and the three planes
// within `length` (computed in 64 bits).
bool frameFits(const RenderFrame& frame, std::int64_t maxTextureSize);

}  // namespace HXRender
