#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "little_window/render/tc_render_layer.h"
#include "little_window/video_area_writer.h"
#include "support/test_env.h"

using halvex::little_window::colourBar;
using halvex::little_window::VideoFrame;

namespace {

// Eight vertical bars of equal width, no counter.
std::vector<std::uint8_t> plainBars(int w, int h) {
  std::vector<std::uint8_t> frame(std::size_t(w) * h * 3 / 2);
  std::uint8_t* u = frame.data() + std::size_t(w) * h;
  std::uint8_t* v = u + std::size_t(w / 2) * (h / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) frame[std::size_t(y) * w + x] = colourBar(x * 8 / w).y;
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      u[std::size_t(y) * (w / 2) + x] = colourBar(2 * x * 8 / w).u;
      v[std::size_t(y) * (w / 2) + x] = colourBar(2 * x * 8 / w).v;
    }
  return frame;
}

// What the shader makes of a bar: BT.601 limited range.
QColor expectedRgb(int bar) {
  const auto& c = colourBar(bar);
  const double y = 1.1643 * (c.y / 255.0 - 0.0625), u = c.u / 255.0 - 0.5, v = c.v / 255.0 - 0.5;
  auto channel = [](double x) { return int(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
  return QColor(channel(y + 1.5958 * v), channel(y - 0.39173 * u - 0.81290 * v),
                channel(y + 2.017 * u));
}

bool near(QColor got, QColor want, int tolerance = 8) {
  return std::abs(got.red() - want.red()) <= tolerance &&
         std::abs(got.green() - want.green()) <= tolerance &&
         std::abs(got.blue() - want.blue()) <= tolerance;
}

class RenderLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    QOpenGLContext probe;
    HX_REQUIRE(probe.create(), "OpenGL");
    layer.resize(240, 135);
    layer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer));
    layer.startRendering();
  }
  QImage draw(int w, int h, std::int32_t rotation, bool content, std::vector<std::uint8_t> bytes) {
    auto buffer = std::make_shared<halvex::little_window::FrameBuffer>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer->bytes.get());
    layer.setIsContent(content);
    layer.inputFrame(VideoFrame{buffer, bytes.size(), w, h, rotation});
    return layer.grabFramebuffer().scaled(240, 135);
  }

  TCRenderLayer layer;
};

}  // namespace

TEST_F(RenderLayerTest, ColourBarsInEveryRotation) {
  struct Probe {
    QPoint at;
    int bar;  // -1: black (outside the picture)
  };
  struct Row {
    std::int32_t rotation;
    std::vector<Probe> probes;
  };
  const double band = 135.0 / 8;  // turned bars run across the picture's height
  auto across = [&](int bar) { return QPoint(120, int(band * bar + band / 2)); };
  const Row rows[] = {
      {0, {{{15, 67}, 0}, {{45, 67}, 1}, {{105, 67}, 3}, {{225, 67}, 7}, {{165, 100}, 5}}},
      {2, {{{15, 67}, 7}, {{75, 67}, 5}, {{225, 67}, 0}}},
      // A quarter turn clockwise: the frame's left column is the top; fitted, with side bars.
      {1, {{across(0), 0}, {across(2), 2}, {across(6), 6}, {{10, 67}, -1}, {{230, 67}, -1}}},
      {3, {{across(0), 7}, {across(2), 5}, {across(6), 1}, {{10, 67}, -1}}},
      // A turn the renderer does not know is drawn upright.
      {7, {{{15, 67}, 0}, {{225, 67}, 7}}},
  };
  for (const Row& row : rows) {
    const QImage image = draw(640, 360, row.rotation, false, plainBars(640, 360));
    for (const Probe& probe : row.probes) {
      const QColor want = probe.bar < 0 ? QColor(0, 0, 0) : expectedRgb(probe.bar);
      EXPECT_TRUE(near(image.pixelColor(probe.at), want))
          << "rotation " << row.rotation << " at " << probe.at.x() << "," << probe.at.y() << " got "
          << image.pixelColor(probe.at).name().toStdString() << " want "
          << want.name().toStdString();
    }
  }
}

TEST_F(RenderLayerTest, FillCropsAndFitLeavesBars) {
  // 640 x 480 in a 240 x 135 view: filled, the bars span the width; as content, fitted between
  // black bars at x < 30 and x >= 210.
  QImage filled = draw(640, 480, 0, false, plainBars(640, 480));
  EXPECT_TRUE(near(filled.pixelColor(5, 67), expectedRgb(0)));
  EXPECT_TRUE(near(filled.pixelColor(235, 67), expectedRgb(7)));
  QImage fitted = draw(640, 480, 0, true, plainBars(640, 480));
  EXPECT_TRUE(near(fitted.pixelColor(10, 67), QColor(0, 0, 0)));
  EXPECT_TRUE(near(fitted.pixelColor(40, 67), expectedRgb(0)));
  EXPECT_TRUE(near(fitted.pixelColor(200, 67), expectedRgb(7)));
  EXPECT_TRUE(near(fitted.pixelColor(225, 67), QColor(0, 0, 0)));
}

TEST_F(RenderLayerTest, FramesThatDoNotFitTheirBytesDrawBlack) {
  auto bars = plainBars(640, 360);
  QImage image = draw(0, 360, 0, false, bars);
  EXPECT_TRUE(near(image.pixelColor(15, 67), QColor(0, 0, 0)));
  bars.resize(bars.size() / 2);  // the planes would run past the data
  image = draw(640, 360, 0, false, bars);
  EXPECT_TRUE(near(image.pixelColor(15, 67), QColor(0, 0, 0)));
  EXPECT_FALSE(layer.rendererFailed());
}
