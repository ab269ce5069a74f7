#include "little_window/render/tile_converter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <vector>

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>

#include "little_window/bar_colours.h"

using HXRender::RenderFrame;
using HXRender::TileConverter;

namespace {

constexpr QSize kTile(240, 135);

RenderFrame frameOf(const std::vector<std::uint8_t>& bytes, int w, int h,
                    std::uint16_t rotation = 0, bool mirror = false) {
  RenderFrame frame;
  frame.width = static_cast<std::uint32_t>(w);
  frame.height = static_cast<std::uint32_t>(h);
  frame.rotation = rotation;
  frame.mirror = mirror;
  frame.data = bytes.data();
  frame.length = bytes.size();
  return frame;
}

// Drawn as the window's surface draws a tile: into its rectangle of a larger picture, whose
// pixels around it must stay as they were.
QImage drawn(const RenderFrame& frame, bool content = false, QSize size = kTile,
             bool* fitted = nullptr) {
  constexpr int kMargin = 3;
  constexpr QRgb kAround = 0xff12ab34;
  QImage picture(size + QSize(2 * kMargin, 2 * kMargin), QImage::Format_RGB32);
  picture.fill(kAround);
  const QRect area(QPoint(kMargin, kMargin), size);
  QImage tile(picture.scanLine(kMargin) + kMargin * 4, size.width(), size.height(),
              picture.bytesPerLine(), QImage::Format_RGB32);
  TileConverter converter;
  const bool ok = converter.draw(frame, content, tile);
  if (fitted) *fitted = ok;
  int changedAround = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (!area.contains(x, y) && picture.pixel(x, y) != kAround) ++changedAround;
  EXPECT_EQ(changedAround, 0) << "pixels drawn outside the tile";
  return size.isEmpty() ? QImage() : picture.copy(area);
}

}  // namespace

TEST(TileConverterTest, ColourBarsConvertedAsBT601) {
  const auto bars = plainBars(640, 360);
  const QImage image = drawn(frameOf(bars, 640, 360));
  ASSERT_EQ(image.size(), kTile);
  expectColourBars(image);
}

// The corner marker (see cornerMarkerI420) under every turn and mirroring, as the GL renderer
// shows it; a turn nobody knows is drawn upright.
TEST(TileConverterTest, ACornerMarkerFollowsEveryTurnAndMirror) {
  const int w = 640, h = 360;
  const auto bytes = cornerMarkerI420(w, h, 80);
  std::vector<MarkerCorner> rows(std::begin(kMarkerCorners), std::end(kMarkerCorners));
  rows.push_back({7, false, 0, 0});
  for (const MarkerCorner& row : rows) {
    // As content the whole picture shows (fitted), so the marker's corner is the picture's.
    const QImage image = drawn(frameOf(bytes, w, h, row.rotation, row.mirror), true);
    double sumX = 0, sumY = 0, count = 0, left = kTile.width(), right = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const int grey = qGray(image.pixel(x, y));
        if (grey > 230) sumX += x, sumY += y, ++count;
        if (grey > 60) left = std::min<double>(left, x), right = std::max<double>(right, x);
      }
    ASSERT_GT(count, 20) << "rotation " << row.rotation << " mirror " << row.mirror;
    const double cx = (sumX / count - left) / (right - left), cy = sumY / count / kTile.height();
    EXPECT_EQ(cx > 0.5 ? 1 : 0, row.right)
        << "rotation " << row.rotation << " mirror " << row.mirror << " x " << cx;
    EXPECT_EQ(cy > 0.5 ? 1 : 0, row.below)
        << "rotation " << row.rotation << " mirror " << row.mirror << " y " << cy;
    EXPECT_TRUE(cx < 0.3 || cx > 0.7) << "rotation " << row.rotation << " x " << cx;
  }
}

TEST(TileConverterTest, FillCropsAndFitLeavesBars) {
  // 640 x 480 in a 240 x 135 view: filled, the bars span the width; as content, fitted between
  // black bars at x < 30 and x >= 210.
  const auto bars = plainBars(640, 480);
  const QImage filled = drawn(frameOf(bars, 640, 480));
  EXPECT_TRUE(near(filled.pixelColor(1, 67), expectedRgb(0)));
  EXPECT_TRUE(near(filled.pixelColor(238, 67), expectedRgb(7)));
  EXPECT_TRUE(near(filled.pixelColor(120, 0), filled.pixelColor(120, 134)));
  const QImage fitted = drawn(frameOf(bars, 640, 480), true);
  EXPECT_TRUE(near(fitted.pixelColor(28, 67), QColor(0, 0, 0)));
  EXPECT_TRUE(near(fitted.pixelColor(32, 67), expectedRgb(0)));
  EXPECT_TRUE(near(fitted.pixelColor(208, 67), expectedRgb(7)));
  EXPECT_TRUE(near(fitted.pixelColor(212, 67), QColor(0, 0, 0)));
}

// Frames the tile cannot show are black and reported; frames of any shape that fit their bytes
// exactly are drawn without a read past them (the sanitizer build checks the reads).
TEST(TileConverterTest, FramesOfEveryShapeStayInsideTheirBytesAndTheTile) {
  struct Case {
    const char* what;
    int w, h;
    std::uint16_t rotation;
    std::size_t bytes;  // 0: exactly what the frame's planes need
    QSize tile;
    bool drawn;
  };
  const Case cases[] = {
      {"no width", 0, 360, 0, 0, kTile, false},
      {"planes past the bytes", 640, 360, 0, 640 * 360, kTile, false},
      {"one pixel", 1, 1, 0, 0, kTile, false},
      {"odd sides", 641, 361, 0, 0, kTile, true},
      {"odd sides, turned", 641, 361, 1, 0, kTile, true},
      {"smaller than the tile", 64, 36, 0, 0, kTile, true},
      {"far wider than the tile leans (filled)", 4000, 2, 0, 0, kTile, true},
      {"far taller than the tile leans", 2, 4000, 2, 0, kTile, true},
      {"an empty tile", 640, 360, 0, 0, QSize(0, 0), true},
      {"a one-pixel tile", 640, 360, 3, 0, QSize(1, 1), true},
  };
  for (const Case& c : cases) {
    // V starts at 5/4 of the luma as the writer lays it out.
    const std::size_t luma = std::size_t(c.w) * c.h;
    const std::size_t length =
        c.bytes ? c.bytes : std::max<std::size_t>(luma * 5 / 4 + std::size_t(c.w / 2) * (c.h / 2), 1);
    std::vector<std::uint8_t> bytes(length, 200);
    bool fitted = false;
    const QImage image = drawn(frameOf(bytes, c.w, c.h, c.rotation), false, c.tile, &fitted);
    EXPECT_EQ(fitted, c.drawn) << c.what;
    EXPECT_EQ(image.size(), c.tile) << c.what;
    if (!c.drawn) {
      EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black)) << c.what;
    }
  }
}

// A frame that comes at the size its tile shows it is converted straight into the tile. Filling
// a 240 x 135 tile, a 240 x 136 frame loses its first row, so the tile's rows pair up with the
// frame's chroma rows one row later than the tile's own: each row must still take the chroma of
// its own pair, as in the whole frame converted and cropped.
TEST(TileConverterTest, AFrameAtItsShownSizeKeepsEachRowsChroma) {
  const int w = 240, h = 136;
  std::vector<std::uint8_t> frame(std::size_t(w) * h * 3 / 2);
  std::uint8_t* y = frame.data();
  std::uint8_t* u = y + std::size_t(w) * h;
  std::uint8_t* v = u + std::size_t(w / 2) * (h / 2);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) y[std::size_t(row) * w + x] = std::uint8_t(40 + (x + row) % 160);
  // Every chroma row differs from its neighbours, so a row paired with the wrong one shows.
  for (int row = 0; row < h / 2; ++row)
    for (int x = 0; x < w / 2; ++x) {
      u[std::size_t(row) * (w / 2) + x] = row % 2 ? 60 : 200;
      v[std::size_t(row) * (w / 2) + x] = std::uint8_t(16 + (row * 7 + x) % 224);
    }
  QImage whole(w, h, QImage::Format_RGB32);
  libyuv::I420ToARGB(y, w, u, w / 2, v, w / 2, whole.bits(), int(whole.bytesPerLine()), w, h);
  QImage wholeMirrored(w, h, QImage::Format_RGB32);
  libyuv::ARGBMirror(whole.constBits(), int(whole.bytesPerLine()), wholeMirrored.bits(),
                     int(wholeMirrored.bytesPerLine()), w, h);
  for (const bool mirror : {false, true}) {
    const QImage image = drawn(frameOf(frame, w, h, 0, mirror));
    const QImage expected = (mirror ? wholeMirrored : whole).copy(0, 1, w, h - 1);
    ASSERT_EQ(image.size(), expected.size());
    int differing = 0;
    for (int row = 0; row < image.height(); ++row)
      for (int x = 0; x < w; ++x) differing += image.pixel(x, row) != expected.pixel(x, row);
    EXPECT_EQ(differing, 0) << "mirror " << mirror;
  }
}
