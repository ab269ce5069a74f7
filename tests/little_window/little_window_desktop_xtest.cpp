// The floating video window as a user meets it on the desktops they share from: a focused
// full-screen application of another client in front, openbox or metacity, with and without a
// compositor, on one monitor and on two. What is checked is what the user sees and what the main
// client receives: the root's pixels and the messages sent, never our widgets' state.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "little_window/hx_more_little_wc.h"
#include "little_window/little_layout.h"
#include "little_window/little_window_view.h"
#include "little_window/video_area_writer.h"
#include "platform/shm/shared_memory.h"
#include "platform/shm/video_area_layout.h"
#include "platform/x11/xcb_reply.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

namespace {

namespace lw = halvex::little_window;
using halvex::test::DesktopOptions;

constexpr int kTiles = 4;
// The multi layout of four videos (docs/video-area.md): the toolbar row, four tiles 2 apart, the
// speaker strip.
constexpr int kFourTileHeight =
    lw::kBarHeight + kTiles * lw::kTileHeight + (kTiles - 1) * lw::kTileGap + lw::kBarHeight;
// Generous: a loaded machine running the whole suite; every wait ends as soon as it holds.
constexpr auto kSeenLimit = std::chrono::seconds(15);

// Where a user looks, relative to the window: a tile's middle, above its centred name.
QPoint tileSpot(int slot) {
  return {lw::kWindowWidth / 2,
          lw::kBarHeight + slot * (lw::kTileHeight + lw::kTileGap) + lw::kTileHeight / 2 - 20};
}
// The toolbar row between the layout buttons and the camera button: plain toolbar when shown.
constexpr QPoint kToolbarSpot{140, 10};
// Where the pointer rests over the top of the window to bring the toolbar, away from the spot.
constexpr QPoint kHoverSpot{130, 24};
// The camera button's middle: its backing at 158,4 in the toolbar, the 24-pixel button 6,2 in it.
constexpr QPoint kCameraButton{158 + 6 + 12, 4 + 2 + 12};
// The toolbar's colour (LittleWindowView); a hidden toolbar leaves the window's darker one.
const QColor kToolbarColour(0x1C, 0x20, 0x2A);

bool nearColour(QColor got, QColor want, int tolerance = 24) {
  return std::abs(got.red() - want.red()) < tolerance &&
         std::abs(got.green() - want.green()) < tolerance &&
         std::abs(got.blue() - want.blue()) < tolerance;
}

std::string colourName(QColor colour) { return colour.name().toStdString(); }

std::string rectName(const std::optional<QRect>& rect) {
  if (!rect) return "nowhere";
  return std::to_string(rect->x()) + "," + std::to_string(rect->y()) + " " +
         std::to_string(rect->width()) + "x" + std::to_string(rect->height());
}

class LittleWindowDesktopXTest : public ::testing::TestWithParam<DesktopOptions> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    QOpenGLContext gl;
    HX_REQUIRE(gl.create(), "OpenGL");
    ASSERT_TRUE(halvex::test::startDesktop(desktop, GetParam()));
    segment = halvex::platform::createPrivateSegment(halvex::platform::video_area::kSegmentSize);
    ASSERT_NE(segment, -1);
    auto attached =
        halvex::platform::attachSharedMemoryId(segment, halvex::platform::video_area::kAreaEnd);
    ASSERT_EQ(attached.status, halvex::platform::ShmAttachResult::Status::Attached);
    area = attached.address;
    LittleWindowServices services;
    services.send = [this](const JsonValue& message) { sent.push_back(message); };
    services.openArea = [this] {
      return lw::VideoAreaMapping{area, halvex::platform::video_area::kSegmentSize};
    };
    controller = std::make_unique<HXMoreLittleWC>(services);
  }
  void TearDown() override {
    controller.reset();
    if (area) halvex::platform::detachSharedMemory(area);
    if (segment != -1) halvex::platform::removeSegment(segment);
  }

  // Keeps the main client's side going (a frame in each of the four slots, as a meeting does)
  // until `seen` holds.
  bool writeFramesUntil(const std::function<bool()>& seen) {
    lw::VideoAreaWriter writer(area);
    return halvex::test::waitUntil(
        [&] {
          for (int slot = 0; slot < kTiles; ++slot) {
            const auto& bar = lw::colourBar(slot + 1);  // yellow, cyan, green, magenta
            writer.writeFrame(slot, lw::solidI420(320, 180, bar.y, bar.u, bar.v), 320, 180);
          }
          QTest::qWait(20);
          return seen();
        },
        kSeenLimit);
  }

  // The window's rectangle on the root as the X server holds it.
  std::optional<QRect> serverRect(xcb_window_t window) {
    xcb_connection_t* connection = desktop.probe().connection();
    std::unique_ptr<xcb_get_geometry_reply_t, halvex::platform::x11::FreeDeleter> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const auto origin = desktop.probe().rootPosition(window, {0, 0});
    if (!geometry || !origin) return std::nullopt;
    return QRect(*origin, QSize(geometry->width, geometry->height));
  }

  bool tilesShowTheirColours(QPoint windowOrigin) {
    for (int slot = 0; slot < kTiles; ++slot) {
      if (!nearColour(desktop.rootPixel(windowOrigin + tileSpot(slot)), tileColours[slot]))
        return false;
    }
    return true;
  }

  std::string tileColoursShown(QPoint windowOrigin) {
    std::string shown;
    for (int slot = 0; slot < kTiles; ++slot)
      shown += " " + colourName(desktop.rootPixel(windowOrigin + tileSpot(slot)));
    return shown;
  }

  bool cameraMessageSent() const {
    for (const JsonValue& message : sent) {
      if (message.value(kActionTarget, std::int64_t{-1}) == HXActionTargetLittleWindow &&
          message.value(kActionType, std::int64_t{-1}) == HXActionTypeCamera) {
        return true;
      }
    }
    return false;
  }

  halvex::test::Desktop desktop;
  int segment = -1;
  std::uint8_t* area = nullptr;
  std::vector<JsonValue> sent;
  std::unique_ptr<HXMoreLittleWC> controller;
  const std::array<QColor, kTiles> tileColours{QColor(255, 255, 0), QColor(0, 255, 255),
                                               QColor(0, 255, 0), QColor(255, 0, 255)};
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, LittleWindowDesktopXTest,
                         ::testing::ValuesIn(halvex::test::realisticDesktopsAndTwoMonitors()),
                         [](const auto& info) { return halvex::test::describe(info.param); });

// One user path per desktop: the window comes up with four videos above the application, which
// keeps the keyboard; the camera button on its hover toolbar reaches the main client; hidden, it
// leaves the screen as it was.
TEST_P(LittleWindowDesktopXTest, ShowsVideoAboveTheApplicationAndItsToolbarAnswersAClick) {
  halvex::test::X11Probe& probe = desktop.probe();
  lw::VideoAreaWriter writer(area);
  writer.setVideoCount(kTiles);
  for (int slot = 0; slot < kTiles; ++slot) {
    writer.setName(slot, "Slot " + std::to_string(slot));
    writer.setFlags(slot, lw::SlotFlags{});
  }

  // The window's place: the top-right corner of the primary monitor's work area (the first
  // monitor here). The work area is the window manager's, as Qt reads it.
  const QRect primary = desktop.monitor(0);
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry().intersected(primary);
  ASSERT_FALSE(work.isEmpty());
  const QRect expected(work.right() + 1 - lw::kWindowWidth, work.top(), lw::kWindowWidth,
                       kFourTileHeight);
  // What the user sees there before: the application, where it is on that monitor.
  const bool overApplication = GetParam().applicationMonitor == 0;
  std::vector<QPoint> spots{expected.topLeft() + kToolbarSpot};
  for (int slot = 0; slot < kTiles; ++slot) spots.push_back(expected.topLeft() + tileSpot(slot));
  std::vector<QColor> before;
  for (const QPoint spot : spots) {
    before.push_back(desktop.rootPixel(spot));
    if (overApplication) {
      ASSERT_EQ(before.back(), desktop.applicationColour())
          << "not the application beneath: " << colourName(before.back());
    }
  }
  // The pointer rests far from the window, on the application's monitor, without a click.
  const QRect applicationArea = desktop.monitor(GetParam().applicationMonitor);
  probe.movePointer(applicationArea.bottomLeft() + QPoint(10, -10));

  controller->show();
  const auto window = static_cast<xcb_window_t>(controller->window()->winId());
  ASSERT_TRUE(halvex::test::waitUntil([&] { return serverRect(window) == expected; }, kSeenLimit))
      << "the window at " << rectName(serverRect(window)) << ", not " << rectName(expected);
  EXPECT_TRUE(primary.contains(expected)) << "wholly on one monitor";

  // Each tile's video on the root: the window is above the application, not behind it.
  EXPECT_TRUE(writeFramesUntil([&] { return tilesShowTheirColours(expected.topLeft()); }))
      << "tiles on the root:" << tileColoursShown(expected.topLeft());
  EXPECT_TRUE(desktop.applicationActive()) << "the show took the focus from the application";

  // The toolbar comes while the pointer is over the top of the window; the application keeps
  // the keyboard meanwhile.
  probe.movePointer(expected.topLeft() + kHoverSpot);
  EXPECT_TRUE(halvex::test::waitUntil(
      [&] {
        return nearColour(desktop.rootPixel(expected.topLeft() + kToolbarSpot), kToolbarColour, 4);
      },
      kSeenLimit))
      << "no toolbar on the root: "
      << colourName(desktop.rootPixel(expected.topLeft() + kToolbarSpot));
  EXPECT_TRUE(desktop.applicationActive()) << "the hover took the focus from the application";

  // A real click on the camera button reaches the main client, and not the application below.
  const int applicationClicks = desktop.applicationClicks();
  probe.click(expected.topLeft() + kCameraButton);
  EXPECT_TRUE(halvex::test::waitUntil([&] { return cameraMessageSent(); }, kSeenLimit))
      << sent.size() << " messages sent, none of the camera";
  EXPECT_EQ(desktop.applicationClicks(), applicationClicks);

  // Still above the application after the click.
  EXPECT_TRUE(writeFramesUntil([&] { return tilesShowTheirColours(expected.topLeft()); }))
      << "tiles on the root after the click:" << tileColoursShown(expected.topLeft());

  // Hidden: what was there before shows again where the window was.
  controller->hide();
  EXPECT_TRUE(halvex::test::waitUntil(
      [&] {
        for (std::size_t i = 0; i < spots.size(); ++i) {
          if (desktop.rootPixel(spots[i]) != before[i]) return false;
        }
        return true;
      },
      kSeenLimit))
      << "where the window was:" << tileColoursShown(expected.topLeft());
}
