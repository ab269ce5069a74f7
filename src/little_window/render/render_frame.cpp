#include "little_window/render/render_frame.h"

namespace HXRender {

namespace {
// (s, t) per corner: bottom-left, bottom-right, top-left, top-right.
constexpr Quad kDefaultCoord = {0, 1, 1, 1, 0, 0, 1, 0};
constexpr Quad kDefaultCoordMirror = {1, 1, 0, 1, 1, 0, 0, 0};
constexpr Quad kCoord90 = {1, 1, 1, 0, 0, 1, 0, 0};
constexpr Quad kCoord90Mirror = {1, 0, 1, 1, 0, 0, 0, 1};
constexpr Quad kCoord180 = {1, 0, 0, 0, 1, 1, 0, 1};
constexpr Quad kCoord180Mirror = {0, 0, 1, 0, 0, 1, 1, 1};
constexpr Quad kCoord270 = {0, 0, 0, 1, 1, 0, 1, 1};
constexpr Quad kCoord270Mirror = {0, 1, 0, 0, 1, 1, 1, 0};
}  // namespace

const Quad& textureCoordinates(std::uint16_t rotation, bool mirror) {
  switch (rotation) {
    case 1:
      return mirror ? kCoord90Mirror : kCoord90;
    case 2:
      return mirror ? kCoord180Mirror : kCoord180;
    case 3:
      return mirror ? kCoord270Mirror : kCoord270;
    default:
      return mirror ? kDefaultCoordMirror : kDefaultCoord;
  }
}

Quad placementVertices(double shownWidth, double shownHeight, std::uint32_t aspectNum,
                       std::uint32_t aspectDen, std::uint32_t viewWidth, std::uint32_t viewHeight,
                       bool isContent) {
  float left = -1, right = 1, bottom = -1, top = 1;
  if (shownHeight > 0 && viewHeight > 0 && aspectDen > 0 && viewWidth > 0) {
    const float a = static_cast<float>(shownWidth / shownHeight * aspectNum / aspectDen);
    const float v = static_cast<float>(viewWidth) / static_cast<float>(viewHeight);
    const float k = a / v;
    const bool sameLean = (a >= 1 && v >= 1) || (a <= 1 && v <= 1);
    if (!isContent && sameLean) {
      if (k < 1) {
        bottom = -1 / k;
        top = 1 / k;
      } else {
        left = -k;
        right = k;
      }
    } else if (k < 1) {
      left = -k;
      right = k;
    } else {
      bottom = -1 / k;
      top = 1 / k;
    }
  }
  return {left, bottom, right, bottom, left, top, right, top};
}

bool frameFits(const RenderFrame& frame, std::int64_t maxTextureSize) {
  if (!frame.data || frame.width == 0 || frame.height == 0) return false;
  if (frame.width > maxTextureSize || frame.height > maxTextureSize) return false;
  const std::uint64_t luma = std::uint64_t{frame.width} * frame.height;
  const std::uint64_t chroma = std::uint64_t{frame.width / 2} * (frame.height / 2);
  // V starts at w x h x 5/4 as the writer lays it out; both offsets plus a chroma plane must fit.
  const std::uint64_t vOffset = luma * 5 / 4;
  return luma + chroma <= frame.length && vOffset + chroma <= frame.length;
}

}  // namespace HXRender
