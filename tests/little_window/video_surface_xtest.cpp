#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>
#include <chrono>
#include <ostream>

#include "little_window/bar_colours.h"
#include "little_window/process_sleeps.h"
#include "little_window/render/tc_render_layer.h"
#include "little_window/render/video_surface.h"
#include "little_window/video_area_writer.h"
#include "platform/gl/video_drawing.h"
#include "support/test_env.h"

using halvex::little_window::colourBar;
using halvex::little_window::solidI420;
using halvex::little_window::VideoFrame;

using halvex::platform::VideoDrawing;

namespace halvex::platform {
// Names the kind of drawing in the tests' listing.
void PrintTo(VideoDrawing drawing, std::ostream* out) {
  *out << (drawing == VideoDrawing::OpenGL ? "OpenGL" : "processor");
}
}  // namespace halvex::platform

namespace {

// Two tiles on one window's surface, as the floating window lays them out (135 high, 2 apart),
// at a known place on the screen, drawn with OpenGL or on the processor.
class VideoSurfaceTest : public ::testing::TestWithParam<VideoDrawing> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    if (GetParam() == VideoDrawing::OpenGL) {
      QOpenGLContext probe;
      HX_REQUIRE(probe.create(), "OpenGL");
    }
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(kOrigin.x(), kOrigin.y(), 240, 272);
    surface = new VideoSurface(&window, GetParam());
    surface->setGeometry(window.rect());
    for (int tile = 0; tile < 2; ++tile) {
      auto* layer = new TCRenderLayer(&window);
      layer->setGeometry(0, tile * 137, 240, 135);
      layer->useSharedSurface(surface);
      layer->startRendering();
      layers[std::size_t(tile)] = layer;
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // A 1280 x 720 frame of one colour bar, handed to `tile` and drawn at its next turn.
  void showBar(int tile, int bar) {
    const auto& c = colourBar(bar);
    const auto bytes = solidI420(1280, 720, c.y, c.u, c.v);
    auto buffer = std::make_shared<halvex::little_window::FrameBuffer>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer->bytes.get());
    TCRenderLayer* layer = layers[std::size_t(tile)];
    layer->inputFrame(VideoFrame{buffer, bytes.size(), 1280, 720, 0});
    turnTime += 1;  // a second later: always its turn
    ASSERT_TRUE(layer->takeDrawTurn(turnTime, 0));
    layer->requestDraw();
  }

  QColor screenPixel(int tile) {
    const QPoint at = kOrigin + QPoint(120, tile * 137 + 67);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
  }

  // Pictures drawn either way, once every pass asked for so far has run.
  std::uint64_t drawsSoFar() {
    surface->holdsContext();  // waits for the passes queued before
    return surface->glDraws() + surface->processorDraws();
  }

  bool showsBar(int tile, int bar) {
    return QTest::qWaitFor([&] { return near(screenPixel(tile), expectedRgb(bar)); }, 5000);
  }

  static constexpr QPoint kOrigin{100, 80};
  QWidget window;
  VideoSurface* surface = nullptr;
  std::array<TCRenderLayer*, 2> layers{};
  double turnTime = 0;
};

TEST_P(VideoSurfaceTest, EachTileShowsItsFrameOnTheScreen) {
  showBar(0, 1);
  showBar(1, 2);
  EXPECT_TRUE(showsBar(0, 1)) << screenPixel(0).name().toStdString();
  EXPECT_TRUE(showsBar(1, 2)) << screenPixel(1).name().toStdString();
  // A new frame in one tile leaves the other as it was.
  showBar(0, 3);
  EXPECT_TRUE(showsBar(0, 3)) << screenPixel(0).name().toStdString();
  EXPECT_TRUE(near(screenPixel(1), expectedRgb(2)));
}

TEST_P(VideoSurfaceTest, RepaintsWithoutANewFrameDrawNothing) {
  showBar(0, 1);
  showBar(1, 2);
  ASSERT_TRUE(showsBar(0, 1));
  ASSERT_TRUE(showsBar(1, 2));
  // The two tiles' draws may have run in one pass or two, in either order: count once every pass
  // asked for so far has run.
  const std::uint64_t draws = drawsSoFar();
  // What a label changing over the video or an expose asks for: the picture is painted again.
  window.repaint();
  surface->repaint(0, 0, 240, 60);
  // A pass the repaints would have asked for has run by now, so it would be counted.
  EXPECT_EQ(drawsSoFar(), draws);
  EXPECT_TRUE(near(screenPixel(0), expectedRgb(1)));
  EXPECT_TRUE(near(screenPixel(1), expectedRgb(2)));
}

TEST_P(VideoSurfaceTest, DrawsAgainAfterItsContextWasReleased) {
  showBar(0, 1);
  showBar(1, 2);
  ASSERT_TRUE(showsBar(0, 1));
  // The window hides: context, framebuffer and textures go. The tiles keep their last frames.
  window.hide();
  surface->releaseGL();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A tile with a new frame and one without: both drawn in the new context (the one without a
  // new frame from the frame of its last turn, uploaded again).
  showBar(0, 4);
  surface->update();
  EXPECT_TRUE(showsBar(0, 4)) << screenPixel(0).name().toStdString();
  EXPECT_TRUE(showsBar(1, 2)) << screenPixel(1).name().toStdString();
}

using VideoSurfaceGLTest = VideoSurfaceTest;
using VideoSurfaceProcessorTest = VideoSurfaceTest;

// The context comes with the first frame a shown tile draws, not with the window: shown without
// video the window holds none, and hidden it gives its context back.
TEST_P(VideoSurfaceGLTest, HoldsAContextOnlyWhileATileHasAFrameToDraw) {
  // Painted now, so the check below comes after the paint that hands the scene to the GL thread.
  surface->repaint();
  EXPECT_FALSE(surface->holdsContext()) << "shown without frames";
  // The tiles look as a draw without frames would leave them: black in the window's colour.
  EXPECT_TRUE(QTest::qWaitFor([&] { return near(screenPixel(0), Qt::black); }, 5000))
      << screenPixel(0).name().toStdString();

  showBar(0, 1);
  ASSERT_TRUE(showsBar(0, 1)) << screenPixel(0).name().toStdString();
  EXPECT_TRUE(surface->holdsContext()) << "a tile draws its first frame";
  EXPECT_TRUE(near(screenPixel(1), Qt::black)) << screenPixel(1).name().toStdString();

  window.hide();
  surface->releaseGL();
  EXPECT_FALSE(surface->holdsContext()) << "hidden";
}

// A layout in which no shown tile has a frame (the tile with video hidden, the other still to get
// one) gives the context back, and the next frame's draw makes it again.
TEST_P(VideoSurfaceGLTest, ALayoutWithoutVideoGivesTheContextBack) {
  showBar(0, 1);
  ASSERT_TRUE(showsBar(0, 1));
  ASSERT_TRUE(surface->holdsContext());
  layers[0]->hide();
  surface->repaint();
  EXPECT_FALSE(surface->holdsContext());
  showBar(1, 2);
  EXPECT_TRUE(showsBar(1, 2)) << screenPixel(1).name().toStdString();
  EXPECT_TRUE(surface->holdsContext());
}

// Released when its window hides, the surface's GL thread sleeps until it is asked to draw again.
TEST_P(VideoSurfaceTest, AReleasedSurfaceWakesNobody) {
  showBar(0, 1);
  ASSERT_TRUE(showsBar(0, 1));
  window.hide();
  surface->releaseGL();
  ASSERT_FALSE(surface->holdsContext());
  // What hiding sets off has come back from the server and been handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.windowHandle()->isExposed(); }, 10000));
  QCoreApplication::processEvents();
  ASSERT_TRUE(halvex::test::otherThreadsAsleep());
  const auto before = halvex::test::sleepsByThread();
  QEventLoop idle;
  QTimer::singleShot(std::chrono::seconds(3), &idle, &QEventLoop::quit);
  idle.exec();
  // The one wake-up is the timer that ends the wait. A thread that ended meanwhile takes its
  // count with it, so the count may also go down.
  const auto after = halvex::test::sleepsByThread();
  EXPECT_LE(halvex::test::totalSleeps(after), halvex::test::totalSleeps(before) + 1)
      << halvex::test::threadsThatWoke(before, after);
}

TEST_P(VideoSurfaceTest, AMovedTileIsDrawnAtItsNewPlace) {
  showBar(0, 1);
  showBar(1, 2);
  ASSERT_TRUE(showsBar(1, 2));
  // A new layout: the second tile goes where the first was, with no new frame, and the first
  // hides; the picture is drawn again rather than painted from the old one.
  layers[0]->hide();
  layers[1]->move(0, 0);
  window.update();
  EXPECT_TRUE(showsBar(0, 2)) << screenPixel(0).name().toStdString();
}

// On the processor no GL driver is loaded at all: the window costs no context and none of the
// driver's memory, while its tiles show their frames.
TEST_P(VideoSurfaceProcessorTest, ShowsVideoWithoutLoadingAGLDriver) {
  showBar(0, 1);
  showBar(1, 5);
  ASSERT_TRUE(showsBar(0, 1)) << screenPixel(0).name().toStdString();
  ASSERT_TRUE(showsBar(1, 5)) << screenPixel(1).name().toStdString();
  EXPECT_FALSE(surface->holdsContext());
  EXPECT_EQ(surface->glDraws(), 0u);
  EXPECT_GT(surface->processorDraws(), 0u);
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  // Mesa's GLX library comes with the first use of GLX. Its driver and code generator count too,
  // unless the sanitizer build's test main loaded them itself before anything ran (see
  // support/test_main.cpp).
  EXPECT_FALSE(mapped.contains("libGLX_mesa")) << "libGLX_mesa is loaded";
  if (!qEnvironmentVariableIsEmpty("HALVEX_MESA_SOFTWARE_DRIVER")) return;
  for (const char* driver : {"_dri.so", "libgallium", "libLLVM"})
    EXPECT_FALSE(mapped.contains(driver)) << driver << " is loaded";
}

INSTANTIATE_TEST_SUITE_P(Drawing, VideoSurfaceTest,
                         ::testing::Values(VideoDrawing::OpenGL, VideoDrawing::Processor),
                         [](const auto& info) {
                           return info.param == VideoDrawing::OpenGL ? "OpenGL" : "Processor";
                         });
INSTANTIATE_TEST_SUITE_P(Drawing, VideoSurfaceGLTest, ::testing::Values(VideoDrawing::OpenGL),
                         [](const auto&) { return "OpenGL"; });
INSTANTIATE_TEST_SUITE_P(Drawing, VideoSurfaceProcessorTest,
                         ::testing::Values(VideoDrawing::Processor),
                         [](const auto&) { return "Processor"; });

}  // namespace
