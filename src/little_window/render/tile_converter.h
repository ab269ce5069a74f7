#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

#include "little_window/render/render_frame.h"

namespace HXRender {

// Draws a tile's I420 frame on the processor, as the GL renderer would draw it: the same BT.601
// conversion, turned and then mirrored as its texture coordinates do, filled or fitted as
// picturePlacement() places it, with black bars, scaled with a bilinear filter.
//
// For displays whose only OpenGL is a software rasteriser: there the conversion, turn and scale
// here cost a fraction of an upload, a rasteriser pass and a read-back. Frames come already
// scaled to about the size the tile shows (see scaledFrameSize), so each step touches about as
// many pixels as the tile has; a frame that comes at the size it is shown is converted straight
// into the tile, with no picture of its own between.
//
// Threads: belongs to the one thread that draws with it; keeps its buffers between frames.
class TileConverter {
 public:
  // Draws `frame` over every pixel of `tile` (Format_RGB32, device pixels; it may be a
  // rectangle of a larger picture, whose pixels outside it stay as they are). False when the
  // frame does not fit its bytes or is smaller than 2 x 2: the tile is black. A frame with an odd
  // side loses its last column or row (its chroma covers pairs).
  bool draw(const RenderFrame& frame, bool isContent, QImage& tile);

 private:
  std::vector<std::uint8_t> turned_;    // I420, the frame turned upright
  std::vector<std::uint8_t> mirrored_;  // I420, the upright frame mirrored
  QImage converted_;  // RGB of the upright frame, for a frame shown at another size
};

}  // namespace HXRender
