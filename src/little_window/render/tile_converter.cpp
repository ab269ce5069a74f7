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

// The three planes of an I420 picture.
struct Planes {
  const std::uint8_t* y = nullptr;
  const std::uint8_t* u = nullptr;
  const std::uint8_t* v = nullptr;
  int stride = 0;
  int chromaStride = 0;

  // The planes from column `left` (even) and row `top` on: a row's chroma is that of its pair.
  Planes from(int left, int top) const {
    const std::size_t chromaAt = std::size_t(top / 2) * chromaStride + std::size_t(left / 2);
    return {y + std::size_t(top) * stride + left, u + chromaAt, v + chromaAt, stride,
            chromaStride};
  }
};

// A tightly laid out I420 picture, to be written.
struct Room {
  std::uint8_t* y;
  std::uint8_t* u;
  std::uint8_t* v;
  int width;
  Planes planes() const { return {y, u, v, width, width / 2}; }
};
// Room for a picture of width x height (both even) in `buffer`. The room a much larger frame
// needed (a whole frame, before frames come scaled) is given back.
Room roomIn(std::vector<std::uint8_t>& buffer, int width, int height) {
  const std::size_t luma = std::size_t(width) * height;
  if (buffer.capacity() > 2 * (luma + luma / 2)) std::vector<std::uint8_t>().swap(buffer);
  buffer.resize(luma + luma / 2);
  std::uint8_t* y = buffer.data();
  return {y, y + luma, y + luma + luma / 4, width};
}

// Converts `rows` rows of `width` pixels from (`left`, `top`) of `planes` (left even) into `to`.
// A first row of odd index shares its chroma row with the row above it: converted on its own, so
// that every later pair of rows starts on a chroma row of its own.
void convertRows(const Planes& planes, int left, int top, int width, int rows, uchar* to,
                 int toStride) {
  const auto convert = [&](int firstRow, int count, uchar* into) {
    const Planes at = planes.from(left, firstRow);
    libyuv::I420ToARGB(at.y, at.stride, at.u, at.chromaStride, at.v, at.chromaStride, into,
                       toStride, width, count);
  };
  if (top % 2 == 1 && rows > 0) {
    convert(top, 1, to);
    ++top;
    --rows;
    to += toStride;
  }
  if (rows > 0) convert(top, rows, to);
}

}  // namespace

bool TileConverter::draw(const RenderFrame& frame, bool isContent, QImage& tile) {
  if (tile.size().isEmpty()) return true;
  if (!frameFits(frame, kLargestSide) || frame.width < 2 || frame.height < 2) {
    tile.fill(Qt::black);
    return false;
  }

  // The planes as the writer lays them out (chroma rows of width / 2, V at 5/4 of the luma).
  Planes planes{frame.data, frame.data + std::size_t(frame.width) * frame.height,
                frame.data + std::size_t(frame.width) * frame.height * 5 / 4,
                static_cast<int>(frame.width), static_cast<int>(frame.width / 2)};
  const int width = static_cast<int>(frame.width & ~1u);
  const int height = static_cast<int>(frame.height & ~1u);

  // Turned upright, then mirrored left to right as the GL renderer's mirrored coordinates do,
  // in I420, the smallest form of the frame.
  const std::uint16_t turns = frame.rotation <= 3 ? frame.rotation : 0;
  const bool sideways = turns % 2 == 1;
  const int upWidth = sideways ? height : width;
  const int upHeight = sideways ? width : height;
  if (turns != 0) {
    const Room room = roomIn(turned_, upWidth, upHeight);
    libyuv::I420Rotate(planes.y, planes.stride, planes.u, planes.chromaStride, planes.v,
                       planes.chromaStride, room.y, room.width, room.u, room.width / 2, room.v,
                       room.width / 2, width, height, rotationMode(turns));
    planes = room.planes();
  }
  if (frame.mirror) {
    const Room room = roomIn(mirrored_, upWidth, upHeight);
    libyuv::I420Mirror(planes.y, planes.stride, planes.u, planes.chromaStride, planes.v,
                       planes.chromaStride, room.y, room.width, room.u, room.width / 2, room.v,
                       room.width / 2, upWidth, upHeight);
    planes = room.planes();
  }

  // The placement the GL renderer gives the whole picture. A fill reaches past the tile (by any
  // amount, for a frame of an odd aspect): only the part of the picture the tile shows is drawn.
  const QRect whole = tile.rect();
  const QRectF placed = picturePlacement(frame, QSizeF(tile.size()), isContent);
  const QRectF shown = placed.intersected(QRectF(whole));
  const QRect into = shown.toRect().intersected(whole);
  if (into != whole) tile.fill(Qt::black);  // the bars
  if (into.isEmpty() || placed.width() <= 0 || placed.height() <= 0) return true;
  const double perPixelX = upWidth / placed.width(), perPixelY = upHeight / placed.height();
  // The part of the picture shown: as many columns and rows as the tile shows times the scale,
  // so a frame that comes at its shown size maps pixel for pixel, wherever the placement's
  // fractions fall.
  const auto span = [](double length, int limit) {
    return std::clamp(static_cast<int>(std::lround(length)), 1, limit);
  };
  const auto start = [](double at, int length, int limit) {
    return std::clamp(static_cast<int>(std::lround(at)), 0, limit - length);
  };
  const int columns = span(shown.width() * perPixelX, upWidth);
  const int rows = span(shown.height() * perPixelY, upHeight);
  const int left = start((shown.left() - placed.left()) * perPixelX, columns, upWidth);
  const int top = start((shown.top() - placed.top()) * perPixelY, rows, upHeight);
  const int tileStride = static_cast<int>(tile.bytesPerLine());
  uchar* to = tile.bits() + std::size_t(into.y()) * tileStride + std::size_t(into.x()) * 4;
  const bool atShownSize = columns == into.width() && rows == into.height();
  if (atShownSize && left % 2 == 0) {
    // The common case: the frame comes at the size its tile shows it.
    convertRows(planes, left, top, into.width(), into.height(), to, tileStride);
    converted_ = QImage();
    return true;
  }

  QImage& picture = sized(converted_, QSize(upWidth, upHeight));
  const int pictureStride = static_cast<int>(picture.bytesPerLine());
  convertRows(planes, 0, 0, upWidth, upHeight, picture.bits(), pictureStride);
  const uchar* from = picture.constBits() + std::size_t(top) * pictureStride + std::size_t(left) * 4;
  if (atShownSize) {
    for (int row = 0; row < into.height(); ++row) {
      std::memcpy(to + std::size_t(row) * tileStride, from + std::size_t(row) * pictureStride,
                  std::size_t(into.width()) * 4);
    }
  } else {
    libyuv::ARGBScale(from, pictureStride, columns, rows, to, tileStride,
                      into.width(), into.height(), libyuv::kFilterBilinear);
  }
  return true;
}

}  // namespace HXRender
