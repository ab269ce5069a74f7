// The OpenGL stroke view drawing for real (Mesa's software rasteriser under Xvfb): strokes land
// where they should, beside them the canvas stays, and each paint uploads only what is new.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <memory>

#include "annotation/gl/open_gl_draw_view.h"
#include "annotation/stroke_text.h"
#include "annotation/whiteboard_tools.h"
#include "common/notification_center/notification_center.h"
#include "platform/gl/globle_opengl_context.h"
#include "support/test_env.h"

using namespace halvex::annotation;
using halvex::test::waitUntil;

namespace {

constexpr int kGrey = 245;

bool near(QRgb pixel, int r, int g, int b) {
  constexpr int kSlack = 12;  // multisample resolve and rounding at the stroke's edges
  return std::abs(qRed(pixel) - r) <= kSlack && std::abs(qGreen(pixel) - g) <= kSlack &&
         std::abs(qBlue(pixel) - b) <= kSlack;
}

class OpenGLDrawViewRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    HX_REQUIRE(halvex::platform::GlobleOpenGLContext::shareInstance() != nullptr, "OpenGL");
    view = std::make_unique<OpenGLDrawView>(QRect(0, 0, 400, 300));
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->glReady(); })) << "the view made no GL context";
  }

  QImage picture() {
    view->update();
    QCoreApplication::processEvents();
    return view->grabFramebuffer();
  }

  // A horizontal remote stroke across the view at standard height `y`.
  void remoteLine(std::int32_t seq, double y, const RgbaColor& color, std::uint32_t flags) {
    view->drawLineWithSequenceId(seq, color, 30, {{100, y}, {300, y}, {500, y}, {700, y}, {900, y}},
                                 flags);
  }

  std::unique_ptr<OpenGLDrawView> view;
};

}  // namespace

TEST_F(OpenGLDrawViewRenderTest, ViewJoinsTheSharedContextsGroupWithTheCoreProfile) {
  const auto* shared = halvex::platform::GlobleOpenGLContext::shareInstance();
  StrokeSurface* surface = view->surface();
  ASSERT_TRUE(surface && surface->context());
  EXPECT_EQ(surface->context()->shareGroup(), shared->context()->shareGroup());
  EXPECT_GE(surface->context()->format().version(), qMakePair(3, 2));
  EXPECT_EQ(surface->context()->format().profile(), QSurfaceFormat::CoreProfile);
  // The context has no samples of its own: the view draws into a multisampled framebuffer.
  surface->makeCurrent();
  GLint samples = 0;
  surface->context()->functions()->glGetIntegerv(GL_SAMPLES, &samples);
  surface->doneCurrent();
  EXPECT_EQ(samples, 4);
}

TEST_F(OpenGLDrawViewRenderTest, RemoteStrokeIsDrawnAlongItsPathOnly) {
  EXPECT_TRUE(near(picture().pixel(200, 150), kGrey, kGrey, kGrey));
  remoteLine(1, 500, opaqueRgb(255, 102, 102), LineFlagStart | LineFlagFinish);
  const QImage image = picture();
  // Along the stroke (standard y 500 is the middle row), between its ends at x 40 and 360.
  for (int x : {80, 200, 320}) EXPECT_TRUE(near(image.pixel(x, 150), 255, 102, 102)) << x;
  // Beside it, above and below, and past its ends.
  for (QPoint p : {QPoint(200, 110), QPoint(200, 190), QPoint(20, 150), QPoint(385, 150)})
    EXPECT_TRUE(near(image.pixel(p), kGrey, kGrey, kGrey)) << p.x() << "," << p.y();
  // A finished stroke leaves the remote list at the paint that drew it.
  EXPECT_TRUE(view->drawingRemoteCommands().empty());

  // What the X server shows in the view's window, composed from the surface's framebuffer.
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(waitUntil([&] {
    QCoreApplication::processEvents();
    const QImage onScreen = screen->grabWindow(view->winId()).toImage();
    return onScreen.width() >= 400 && near(onScreen.pixel(200, 150), 255, 102, 102) &&
           near(onScreen.pixel(200, 110), kGrey, kGrey, kGrey);
  }));
}

TEST_F(OpenGLDrawViewRenderTest, SaveOnlyStrokeIsNeverDrawnAndEraserRestoresTheCanvas) {
  remoteLine(2, 300, opaqueRgb(32, 129, 191), LineFlagStart | LineFlagFinish | LineFlagSaveOnly);
  remoteLine(3, 700, opaqueRgb(24, 24, 24), LineFlagStart | LineFlagFinish);
  QImage image = picture();
  EXPECT_TRUE(near(image.pixel(200, 90), kGrey, kGrey, kGrey));
  EXPECT_TRUE(near(image.pixel(200, 210), 24, 24, 24));

  // The eraser is a stroke in the canvas colour.
  remoteLine(4, 700, view->backgroundColor(), LineFlagStart | LineFlagFinish);
  image = picture();
  EXPECT_TRUE(near(image.pixel(200, 210), kGrey, kGrey, kGrey));
}

TEST_F(OpenGLDrawViewRenderTest, EachPaintUploadsOnlyNewVertices) {
  view->drawLineWithSequenceId(5, opaqueRgb(0, 0, 0), 30, {{100, 500}, {200, 500}, {300, 500}},
                               LineFlagStart);
  picture();
  view->drawLineWithSequenceId(5, opaqueRgb(0, 0, 0), 30, {{400, 500}, {500, 500}}, 0);
  picture();
  const std::size_t before = view->uploadedVertexCount();
  const auto stroke = view->drawingRemoteCommands().at(0);
  const std::size_t drawnBefore = stroke->verticesDrawnCount();
  view->drawLineWithSequenceId(5, opaqueRgb(0, 0, 0), 30, {{600, 500}, {700, 500}, {800, 500}},
                               LineFlagFinish);
  picture();
  // The new vertices plus the last drawn pair that the strip continues from.
  EXPECT_EQ(view->uploadedVertexCount() - before, stroke->verticesTotalCount() - drawnBefore + 2);
  // What earlier paints drew stays: the framebuffer keeps its contents between paints.
  const QImage image = view->grabFramebuffer();
  EXPECT_TRUE(near(image.pixel(80, 150), 0, 0, 0));
  EXPECT_TRUE(near(image.pixel(300, 150), 0, 0, 0));
}

TEST_F(OpenGLDrawViewRenderTest, LocalDragDrawsAndClearWipesTheScreen) {
  // Two quick strokes at view heights 60 and 120 (y upwards), with no paint between them.
  for (double y : {60.0, 120.0}) {
    view->onPan(OpenGLDrawView::PanState::Began, {40, y});
    for (int x = 60; x <= 360; x += 20)
      view->onPan(OpenGLDrawView::PanState::Changed, {double(x), y});
    view->onPan(OpenGLDrawView::PanState::Ended, {360, y});
  }
  QImage image = picture();
  // The pen, colour 3 (blue), is 2 standard units wide: under a pixel here, so look for its trace
  // across the rows around each stroke. The first stroke's tail is drawn too.
  const auto bluish = [&](int x, int row = 240) {
    for (int y = row - 4; y <= row + 4; ++y)
      if (qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)) + 40) return true;
    return false;
  };
  for (int x : {100, 200, 300, 350}) {
    EXPECT_TRUE(bluish(x)) << x;
    EXPECT_TRUE(bluish(x, 180)) << x;
  }
  EXPECT_TRUE(near(image.pixel(200, 220), kGrey, kGrey, kGrey));

  halvex::NotificationCenter::defaultCenter().post(
      std::string(HXWhiteboardToolbarSelectedChangedNotificaton), nullptr,
      {{"toolIndex", HXWhiteboardToolClear}, {"colorIndex", 3}});
  image = picture();
  EXPECT_FALSE(bluish(200));
  EXPECT_FALSE(view->redrawing());
}

TEST_F(OpenGLDrawViewRenderTest, TransparentCanvasShowsThroughAndTheEraserClearsIt) {
  view = std::make_unique<OpenGLDrawView>(QRect(0, 0, 400, 300),
                                          halvex::NotificationInfo{{"Transparent", true}});
  view->show();
  ASSERT_TRUE(waitUntil([&] { return view->glReady(); }));
  EXPECT_EQ(qAlpha(picture().pixel(200, 150)), 0);
  remoteLine(1, 500, opaqueRgb(24, 24, 24), LineFlagStart | LineFlagFinish);
  EXPECT_EQ(qAlpha(picture().pixel(200, 150)), 255);
  remoteLine(2, 500, view->backgroundColor(), LineFlagStart | LineFlagFinish);
  EXPECT_EQ(qAlpha(picture().pixel(200, 150)), 0);
}
