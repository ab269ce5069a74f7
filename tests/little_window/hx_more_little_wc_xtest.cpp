#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "little_window/hx_more_little_wc.h"
#include "little_window/hx_video_view.h"
#include "little_window/little_window_view.h"
#include "little_window/video_area_writer.h"
#include "platform/geometry/y_up_geometry.h"
#include "platform/shm/shared_memory.h"
#include "platform/shm/video_area_layout.h"
#include "platform/window/platform_window.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

namespace layout = halvex::platform::video_area;
using halvex::little_window::colourBar;
using halvex::little_window::SlotFlags;
using halvex::little_window::solidI420;
using halvex::little_window::VideoAreaWriter;

namespace {

enum class Desktop { NoManager, Openbox, OpenboxComposited };

// The window on a real private segment, written by a test writer, with the real display link,
// with no window manager, under openbox, and under openbox with a compositing manager.
class LittleWindowXTest : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    QOpenGLContext gl;
    HX_REQUIRE(gl.create(), "OpenGL");
    ASSERT_TRUE(halvex::test::startDesktop(
        desktop, halvex::test::openboxIf(GetParam() != Desktop::NoManager,
                                         GetParam() == Desktop::OpenboxComposited)));
    segment = halvex::platform::createPrivateSegment(layout::kSegmentSize);
    ASSERT_NE(segment, -1);
    auto attached = halvex::platform::attachSharedMemoryId(segment, layout::kAreaEnd);
    ASSERT_EQ(attached.status, halvex::platform::ShmAttachResult::Status::Attached);
    area = attached.address;
    LittleWindowServices services;
    services.send = [](const JsonValue&) {};
    services.openArea = [this] {
      return halvex::little_window::VideoAreaMapping{area, layout::kSegmentSize};
    };
    controller = std::make_unique<HXMoreLittleWC>(services);
  }
  void TearDown() override {
    controller.reset();
    if (area) halvex::platform::detachSharedMemory(area);
    halvex::platform::removeSegment(segment);
  }

  // Keeps writing frames into the counted slots until `done` holds.
  bool writeUntil(int count, const std::function<bool()>& done) {
    VideoAreaWriter writer(area);
    return halvex::test::waitUntil(
        [&] {
          for (int slot = 0; slot < count; ++slot) {
            const auto& bar = colourBar(slot + 1);  // yellow, cyan, green, magenta
            writer.writeFrame(slot, solidI420(320, 180, bar.y, bar.u, bar.v), 320, 180);
          }
          QTest::qWait(20);
          return done();
        },
        std::chrono::seconds(10));
  }
  QColor screenPixel(QPoint global) {
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return image.pixelColor(0, 0);
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  int segment = -1;
  std::uint8_t* area = nullptr;
  std::unique_ptr<HXMoreLittleWC> controller;
};

std::string desktopName(const ::testing::TestParamInfo<Desktop>& info) {
  switch (info.param) {
    case Desktop::NoManager:
      return "noManager";
    case Desktop::Openbox:
      return "openbox";
    case Desktop::OpenboxComposited:
      return "openboxXcompmgr";
  }
  return "unknown";
}

bool closeTo(QColor got, QColor want) {
  return std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24 &&
         std::abs(got.blue() - want.blue()) < 24;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, LittleWindowXTest,
                         ::testing::Values(Desktop::NoManager, Desktop::Openbox,
                                           Desktop::OpenboxComposited),
                         desktopName);

TEST_P(LittleWindowXTest, FourVideosInTheMultiLayoutThenTheSpeakerAlone) {
  VideoAreaWriter writer(area);
  writer.setVideoCount(4);
  for (int slot = 0; slot < 4; ++slot) {
    writer.setName(slot, "Slot " + std::to_string(slot));
    writer.setFlags(slot, SlotFlags{});
  }
  // The pointer starts far from the window (an earlier test may have left it over it).
  probe.click(QPoint(10, QGuiApplication::primaryScreen()->geometry().bottom() - 10));
  controller->show();
  LittleWindowView* view = controller->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  ASSERT_TRUE(
      writeUntil(4, [&] { return view->height() == 618 && view->videoView(3)->isVisible(); }));
  // Tiles follow the state 0.3 s late, then draw at their pace: look at the pixels.
  const QColor yellow(255, 255, 0), cyan(0, 255, 255), green(0, 255, 0), magenta(255, 0, 255);
  const QColor want[4] = {yellow, cyan, green, magenta};
  ASSERT_TRUE(writeUntil(4, [&] {
    for (int slot = 0; slot < 4; ++slot) {
      HXVideoView* tile = view->videoView(slot);
      const QPoint centre = tile->mapToGlobal(QPoint(tile->width() / 2, tile->height() / 2 - 20));
      if (!closeTo(screenPixel(centre), want[slot])) return false;
    }
    return true;
  })) << "tile colours on screen";
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(view->videoView(slot)->mapTo(view, QPoint(0, 0)).y(), 36 + slot * 137);

  // The toolbar comes when the pointer is over the top of the tall window.
  EXPECT_FALSE(view->toolbarView()->isVisible())
      << "pointer " << QCursor::pos().x() << "," << QCursor::pos().y() << " window "
      << view->frameGeometry().x() << "," << view->frameGeometry().y() << " "
      << view->frameGeometry().width() << "x" << view->frameGeometry().height();
  probe.click(view->mapToGlobal(QPoint(130, 18)));
  EXPECT_TRUE(halvex::test::waitUntil([&] { return view->toolbarView()->isVisible(); }));

  // Little: the tile of the active speaker alone.
  writer.setFlags(2, SlotFlags{.isActiveSpeaker = true});
  controller->_littleAction();
  EXPECT_TRUE(halvex::test::waitUntil([&] { return view->height() == 207; }));
  EXPECT_TRUE(view->videoView(2)->isVisible());
  EXPECT_FALSE(view->videoView(0)->isVisible());
  writer.setFlags(2, SlotFlags{});
  writer.setFlags(1, SlotFlags{.isActiveSpeaker = true});
  ASSERT_TRUE(writeUntil(4, [&] {
    HXVideoView* tile = view->videoView(1);
    return tile->isVisible() && closeTo(screenPixel(tile->mapToGlobal(QPoint(120, 47))), cyan);
  })) << "the refresh moves the little layout to the new speaker";
  controller->hide();
  EXPECT_FALSE(controller->platformWindow()->isVisible());
}

TEST_P(LittleWindowXTest, ShowingDoesNotTakeTheFocus) {
  controller->show();
  LittleWindowView* view = controller->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  QTest::qWait(200);
  EXPECT_NE(probe.inputFocus(), static_cast<xcb_window_t>(view->winId()));
  EXPECT_FALSE(view->isActiveWindow());
}

// Where the server holds the window's top-left corner, in root coordinates (a window manager's
// frame included in the count: the frame of an undecorated window adds nothing).
std::optional<QPoint> serverPosition(halvex::test::X11Probe& probe, xcb_window_t window) {
  auto cookie = xcb_translate_coordinates(probe.connection(), window, probe.root(), 0, 0);
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
      xcb_translate_coordinates_reply(probe.connection(), cookie, nullptr), &std::free);
  if (!reply) return std::nullopt;
  return QPoint(reply->dst_x, reply->dst_y);
}

TEST_P(LittleWindowXTest, EveryNewWindowComesUpAtTheTopRightOfTheWorkArea) {
  // A manager that placed the window itself (top-left, cascaded) must neither win nor become
  // the corner the window grows from: checked on several windows, as it came and went.
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint want(work.right() + 1 - 240, work.top());
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("window " + std::to_string(round));
    if (round > 0) {
      LittleWindowServices services;
      services.send = [](const JsonValue&) {};
      controller = std::make_unique<HXMoreLittleWC>(services);
    }
    controller->show();
    LittleWindowView* view = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const auto window = static_cast<xcb_window_t>(view->winId());
    ASSERT_TRUE(halvex::test::waitUntil([&] { return serverPosition(probe, window) == want; }));
    // Then placed elsewhere while it settles, as a manager that places windows itself does (a
    // request through the manager when there is one, a plain move without).
    const std::uint32_t topLeft[] = {0, 0};
    xcb_configure_window(probe.connection(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         topLeft);
    xcb_flush(probe.connection());
    halvex::test::waitUntil([&] { return serverPosition(probe, window) != want; },
                            std::chrono::milliseconds(300));
    halvex::test::waitUntil([&] { return serverPosition(probe, window) == want; },
                            std::chrono::seconds(2));
    QTest::qWait(150);  // a late placement by the manager would show by now
    EXPECT_EQ(serverPosition(probe, window), std::optional<QPoint>(want));
    EXPECT_EQ(view->geometry().topLeft(), want);
    // The corner the window grows from stays the top-left of the work area's top-right place.
    const QPointF corner = controller->leftTopCorner();
    EXPECT_EQ(corner.x(), want.x());
    const QRectF yUpWork = halvex::platform::fromQtRect(QRectF(work));
    EXPECT_EQ(corner.y(), yUpWork.top() + yUpWork.height());
  }
}
