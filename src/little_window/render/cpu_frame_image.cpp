#include "little_window/render/cpu_frame_image.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

namespace HXRender {

namespace {
int channel(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}
}  // namespace

QImage frameToImage(const RenderFrame& frame) {
  if (!frameFits(frame, 16384)) return {};
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  const std::uint8_t* yPlane = frame.data;
  const std::uint8_t* uPlane = yPlane + std::size_t(w) * h;
  const std::uint8_t* vPlane = yPlane + std::size_t(w) * h * 5 / 4;
  const int cw = std::max(1, w / 2), ch = std::max(1, h / 2);
  QImage image(w, h, QImage::Format_RGB32);
  for (int row = 0; row < h; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int x = 0; x < w; ++x) {
      const std::size_t c =
          std::size_t(std::min(row / 2, ch - 1)) * (w / 2) + std::min(x / 2, cw - 1);
      const double y = 1.1643 * (yPlane[std::size_t(row) * w + x] / 255.0 - 0.0625);
      const double u = (w >= 2 && h >= 2 ? uPlane[c] : 128) / 255.0 - 0.5;
      const double v = (w >= 2 && h >= 2 ? vPlane[c] : 128) / 255.0 - 0.5;
      line[x] = qRgb(channel(y + 1.5958 * v), channel(y - 0.39173 * u - 0.81290 * v),
                     channel(y + 2.017 * u));
    }
  }
  const std::uint16_t rotation = frame.rotation <= 3 ? frame.rotation : 0;
  if (rotation != 0) image = image.transformed(QTransform().rotate(90.0 * rotation));
  // Mirrored left to right after turning, as the GL renderer's mirrored tables do.
  return frame.mirror ? image.mirrored(true, false) : image;
}

QRectF picturePlacement(const RenderFrame& frame, QSizeF viewSize, bool isContent) {
  const bool turned = frame.rotation == 1 || frame.rotation == 3;
  const double w = turned ? frame.height : frame.width, h = turned ? frame.width : frame.height;
  const Quad quad = placementVertices(w, h, frame.aspectNum, frame.aspectDen,
                                      static_cast<std::uint32_t>(viewSize.width()),
                                      static_cast<std::uint32_t>(viewSize.height()), isContent);
  // Clip space (-1..1, y up) to view coordinates (top-left origin).
  const double left = (quad[0] + 1) / 2 * viewSize.width();
  const double right = (quad[2] + 1) / 2 * viewSize.width();
  const double top = (1 - quad[5]) / 2 * viewSize.height();
  const double bottom = (1 - quad[1]) / 2 * viewSize.height();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace HXRender
