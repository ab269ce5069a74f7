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
// many pixels as the tile has.
//
// Threads: belongs to the one thread that draws with it; keeps its buffers between frames.
class TileConverter {
 public:
  // Draws `frame` into `tile` (made opaque at `size`, device pixels, when its size differs).
  // False when the frame does not fit its bytes or is smaller than 2 x 2: the tile is black.
  // A frame with an odd side loses its last column or row (its chroma covers pairs).
  bool draw(const RenderFrame& frame, bool isContent, QSize size, QImage& tile);

 private:
  std::vector<std::uint8_t> turned_;  // I420, the frame turned upright
  QImage converted_;                  // RGB of the upright frame
  QImage mirrored_;                   // the same, mirrored
};

}  // namespace HXRender
