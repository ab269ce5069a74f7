#include "little_window/render/tile_converter.h"

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate.h>
#include <libyuv/scale_argb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "little_window/render/cpu_frame_image.h"

namespace HXRender {

namespace {

// The largest side drawn, as for a texture of the GL renderer.
constexpr std::int64_t kLargestSide = 16384;

// An image of `size` in the format libyuv's ARGB writes on a little-endian machine, reused while
// its size stays.
QImage& sized(QImage& image, QSize size) {
  if (image.size() != size || image.format() != QImage::Format_RGB32)
    image = QImage(size, QImage::Format_RGB32);
  return image;
}

libyuv::RotationMode rotationMode(std::uint16_t quarterTurns) {
  switch (quarterTurns) {
    case 1:
      return libyuv::kRotate90;
    case 2:
      return libyuv::kRotate180;
    case 3:
      return libyuv::kRotate270;
    default:
      return libyuv::kRotate0;
  }
}

}  // namespace

bool TileConverter::draw(const RenderFrame& frame, bool isContent, QSize size, QImage& tile) {
  if (tile.size() != size || tile.format() != QImage::Format_RGB32)
    tile = QImage(size, QImage::Format_RGB32);
  tile.fill(Qt::black);
  if (size.isEmpty()) return true;
  if (!frameFits(frame, kLargestSide) || frame.width < 2 || frame.height < 2) return false;

  // The planes as the writer lays them out (chroma rows of width / 2, V at 5/4 of the luma).
  const int stride = static_cast<int>(frame.width);
  const int chromaStride = stride / 2;
  const std::uint8_t* y = frame.data;
  const std::uint8_t* u = y + std::size_t(frame.width) * frame.height;
  const std::uint8_t* v = y + std::size_t(frame.width) * frame.height * 5 / 4;
  const int width = static_cast<int>(frame.width & ~1u);
  const int height = static_cast<int>(frame.height & ~1u);

  // Turned upright in I420, the smallest form of the frame.
  const std::uint16_t turns = frame.rotation <= 3 ? frame.rotation : 0;
  const bool sideways = turns % 2 == 1;
  const int upWidth = sideways ? height : width;
  const int upHeight = sideways ? width : height;
  if (turns != 0) {
    const std::size_t luma = std::size_t(upWidth) * upHeight;
    turned_.resize(luma + luma / 2);
    std::uint8_t* turnedU = turned_.data() + luma;
    std::uint8_t* turnedV = turnedU + luma / 4;
    libyuv::I420Rotate(y, stride, u, chromaStride, v, chromaStride, turned_.data(), upWidth,
                       turnedU, upWidth / 2, turnedV, upWidth / 2, width, height,
                       rotationMode(turns));
    y = turned_.data();
    u = turnedU;
    v = turnedV;
  }
  const int upStride = turns != 0 ? upWidth : stride;
  const int upChromaStride = turns != 0 ? upWidth / 2 : chromaStride;

  QImage* picture = &sized(converted_, QSize(upWidth, upHeight));
  libyuv::I420ToARGB(y, upStride, u, upChromaStride, v, upChromaStride, picture->bits(),
                     static_cast<int>(picture->bytesPerLine()), upWidth, upHeight);
  if (frame.mirror) {
    // Left to right after turning, as the GL renderer's mirrored coordinates do.
    QImage& mirrored = sized(mirrored_, picture->size());
    libyuv::ARGBMirror(picture->constBits(), static_cast<int>(picture->bytesPerLine()),
                       mirrored.bits(), static_cast<int>(mirrored.bytesPerLine()), upWidth,
                       upHeight);
    picture = &mirrored;
  }

  // The placement the GL renderer gives the whole picture. A fill reaches past the tile (by any
  // amount, for a frame of an odd aspect): only the part of the picture the tile shows is scaled.
  const QRectF placed = picturePlacement(frame, QSizeF(size), isContent);
  const QRectF shown = placed.intersected(QRectF(tile.rect()));
  const QRect into = shown.toRect().intersected(tile.rect());
  if (into.isEmpty() || placed.width() <= 0 || placed.height() <= 0) return true;
  const double perPixelX = upWidth / placed.width(), perPixelY = upHeight / placed.height();
  const auto sourceEdge = [](double at, int limit) {
    return std::clamp(static_cast<int>(std::lround(at)), 0, limit);
  };
  const int left = sourceEdge((shown.left() - placed.left()) * perPixelX, upWidth - 1);
  const int top = sourceEdge((shown.top() - placed.top()) * perPixelY, upHeight - 1);
  const int right = std::max(left + 1, sourceEdge((shown.right() - placed.left()) * perPixelX,
                                                  upWidth));
  const int bottom = std::max(top + 1, sourceEdge((shown.bottom() - placed.top()) * perPixelY,
                                                  upHeight));
  const uchar* from = picture->constBits() + std::size_t(top) * picture->bytesPerLine() +
                      std::size_t(left) * 4;
  uchar* to = tile.bits() + std::size_t(into.y()) * tile.bytesPerLine() + std::size_t(into.x()) * 4;
  if (right - left == into.width() && bottom - top == into.height()) {
    for (int row = 0; row < into.height(); ++row) {
      std::memcpy(to + std::size_t(row) * tile.bytesPerLine(),
                  from + std::size_t(row) * picture->bytesPerLine(), std::size_t(into.width()) * 4);
    }
  } else {
    libyuv::ARGBScale(from, static_cast<int>(picture->bytesPerLine()), right - left, bottom - top,
                      to, static_cast<int>(tile.bytesPerLine()), into.width(), into.height(),
                      libyuv::kFilterBilinear);
  }
  return true;
}

}  // namespace HXRender
