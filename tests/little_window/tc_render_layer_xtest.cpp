#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "little_window/bar_colours.h"
#include "little_window/render/tc_render_layer.h"
#include "little_window/video_area_writer.h"
#include "support/test_env.h"

using halvex::little_window::colourBar;
using halvex::little_window::VideoFrame;

namespace {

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

TEST_F(RenderLayerTest, ColourBarsConvertedAsBT601) {
  const QImage image = draw(640, 360, 0, false, plainBars(640, 360));
  expectColourBars(image);
}

// The corner marker (see cornerMarkerI420) under every turn and mirroring.
TEST_F(RenderLayerTest, ACornerMarkerFollowsEveryTurnAndMirror) {
  const int w = 640, h = 360;
  const auto frame = cornerMarkerI420(w, h, 80);
  testing::internal::CaptureStdout();
  for (const MarkerCorner& row : kMarkerCorners) {
    layer.setMirrored(row.mirror);
    const QImage image = draw(w, h, row.rotation, false, frame);
    // The marker's centre, from the white pixels; the picture is centred in the view either way.
    double sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) > 230) sumX += x, sumY += y, ++count;
    ASSERT_GT(count, 20) << "rotation " << row.rotation << " mirror " << row.mirror;
    const double cx = sumX / count, cy = sumY / count;
    EXPECT_EQ(cx > 120 ? 1 : 0, row.right)
        << "rotation " << row.rotation << " mirror " << row.mirror << " x " << cx;
    EXPECT_EQ(cy > 67.5 ? 1 : 0, row.below)
        << "rotation " << row.rotation << " mirror " << row.mirror << " y " << cy;
    // Near the picture's own corner, not just on the right side of its middle.
    EXPECT_GT(std::abs(cy - 67.5), 40) << "rotation " << row.rotation;
  }
  // A turn the renderer does not know is drawn upright.
  layer.setMirrored(false);
  const QImage upright = draw(w, h, 7, false, frame);
  // The renderer's lines name the turn.
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("vertical video, r=1"), std::string::npos) << printed;
  EXPECT_NE(printed.find("vertical video, r=3"), std::string::npos) << printed;
  EXPECT_NE(printed.find("unsupported r=7"), std::string::npos) << printed;
  EXPECT_GT(qGray(upright.pixel(10, 10)), 230);
  EXPECT_LT(qGray(upright.pixel(230, 125)), 200);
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
