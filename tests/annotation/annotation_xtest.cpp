// The cover and the toolbar on a real X server, once without and once with a compositing
// manager (xcompmgr): real input from xdotool and XTEST, pixels read back from the screen.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "annotation/hx_toobar_button.h"
#include "annotation/hx_toolbar_window_controller.h"
#include "annotation/screen_capture_manager.h"
#include "annotation/whiteboard_tools.h"
#include "common/notification_center/notification_center.h"
#include "platform/view/view_layer.h"
#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"
#include "support/xdotool.h"

using namespace std::chrono_literals;
using halvex::platform::Compositing;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;
using halvex::test::xdotool;

namespace {

const QColor kBeneath(40, 90, 200);

const QColor kBlink(200, 160, 40);

// The application beneath the cover: a window of another client (a connection of its own, as
// another program would have), painted in one colour and counting the presses it gets; blinking,
// it changes its colour every 150 ms.
class Beneath {
 public:
  Beneath() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t values[] = {pixel(kBeneath), XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1000, 700, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
    blink.setInterval(150);
    QObject::connect(&blink, &QTimer::timeout, [this] {
      shown_ = shown_ == kBeneath ? kBlink : kBeneath;
      paint(shown_);
    });
  }
  ~Beneath() {
    if (connection_) xcb_disconnect(connection_);
  }
  xcb_window_t id() const { return window_; }
  int presses() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) ++presses_;
      std::free(event);
    }
    return presses_;
  }
  void paint(const QColor& colour) {
    const std::uint32_t values[] = {pixel(colour)};
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL, values);
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    xcb_flush(connection_);
  }
  QTimer blink;

 private:
  static std::uint32_t pixel(const QColor& c) {
    return (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) |
           std::uint32_t(c.blue());
  }
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
  int presses_ = 0;
  QColor shown_ = kBeneath;
};

QColor screenPixel(QPoint at) {
  const QImage image =
      QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
  return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

bool near(const QColor& a, const QColor& b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// A pen stroke across the cover's top left, from (144, 90) through (200, 120) to (288, 180):
// 100/1000 of the screen to 200/1000.
bool drawPenStroke() {
  return xdotool({"mousemove", "144", "90", "mousedown", "1", "mousemove", "200", "120",
                  "mousemove", "288", "180", "mouseup", "1"});
}

// The mean colour of a square of the screen, and whether any pixel in it is dark.
struct Patch {
  QColor mean;
  bool anyDark = false;
};
Patch screenPatch(QRect area) {
  const QImage image = QGuiApplication::primaryScreen()
                           ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           .toImage();
  long r = 0, g = 0, b = 0;
  Patch patch;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      r += c.red();
      g += c.green();
      b += c.blue();
      if (std::max({c.red(), c.green(), c.blue()}) < 60) patch.anyDark = true;
    }
  const long n = std::max<long>(1, long(image.width()) * image.height());
  patch.mean = QColor(int(r / n), int(g / n), int(b / n));
  return patch;
}

bool isHover(const JsonValue& m) {
  return m.value(kActionTarget, 0) == 3 && m.value(kActionKey, 0) == 229;
}

std::string strokeLine(int seq, double y) {
  JsonValue p = JsonValue::array();
  p.push_back({{"x", 50}, {"y", y}, {"c", "#ff6666ff"}, {"w", 12}});
  p.push_back({{"x", 300}, {"y", y}, {"w", 0}});
  return halvex::message::writeCompact({{"type", 1}, {"id", "peer"}, {"seq", seq}, {"p", p}});
}

// The toolbar of the snapshot tests with its pen on, over `manager`'s cover holding a remote
// stroke (y 300 of 1000: 270 on a 900-pixel screen). Its snapshots go to a download folder that
// does not exist yet: the save makes it.
class SnapshotToolbar {
 public:
  explicit SnapshotToolbar(ScreenCaptureManager& manager) : toolbar_(servicesFor(manager)) {
    manager.show(std::string("me"));
    manager.recieveMessage(
        {{kActionTarget, 8}, {kActionType, 26}, {kActionValue, strokeLine(1, 300)}});
    toolbar_.show();  // the pen
  }

  HXToolbarWindowController& toolbar() { return toolbar_; }
  // What the toolbar sent to the main client.
  std::vector<JsonValue>& sent() { return sent_; }

  // Saves a snapshot; the picture's file name, once the save has written it (empty when it never
  // did).
  QString save() {
    toolbar_.saveAction();
    QStringList files;
    waitUntil([&] {
      files = QDir(downloads_).entryList(QDir::Files);
      return !files.isEmpty();
    });
    return files.isEmpty() ? QString() : files.front();
  }
  QImage picture(const QString& fileName) const {
    return QImage(QDir(downloads_).filePath(fileName));
  }

 private:
  ToolbarServices servicesFor(ScreenCaptureManager& manager) {
    ToolbarServices services;
    services.sender = [this](const JsonValue& m) { sent_.push_back(m); };
    services.coverManager = [&manager] { return &manager; };
    services.downloadFolder = [this] { return downloads_; };
    return services;
  }

  QTemporaryDir home_;
  const QString downloads_ = QDir(home_.path()).filePath("Downloads");
  std::vector<JsonValue> sent_;
  HXToolbarWindowController toolbar_;
};

// A snapshot holds the remote stroke and the pen stroke of drawPenStroke().
void expectBothStrokes(const QImage& snapshot) {
  EXPECT_TRUE(near(snapshot.pixelColor(200, 270), QColor(255, 102, 102), 40))
      << "the remote stroke: " << snapshot.pixelColor(200, 270).name().toStdString();
  EXPECT_TRUE(near(snapshot.pixelColor(244, 152), QColor(255, 102, 102), 40))
      << "the pen stroke: " << snapshot.pixelColor(244, 152).name().toStdString();
}

class AnnotationXTest : public ::testing::TestWithParam<bool> {
 protected:
  bool withCompositor() const { return GetParam(); }

  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, {.compositor = withCompositor()}));
    ASSERT_TRUE(waitUntil([&] { return Compositing::instance().isActive() == withCompositor(); }));
    ASSERT_TRUE(waitUntil([&] { return probe.isViewable(beneath.id()); }));
    pumpEventsFor(400ms);
  }

  void TearDown() override { manager.hide(); }

  xcb_window_t coverId() { return manager.getCoverWindowNumber(); }
  // Shows the cover ready for drawing (without a compositor it holds the pointer).
  void showForDrawing() {
    manager.show(std::string("me"));
    manager.recieveMessage({{"useMouse", false}});
    waitUntilDrawing();
  }
  void waitUntilDrawing() {
    ASSERT_TRUE(waitUntil([&] {
      return probe.isViewable(coverId()) && (withCompositor() || probe.pointerGrabbedByAnother());
    }));
    pumpEventsFor(300ms);
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  Beneath beneath;
  std::vector<JsonValue> sent;
  ScreenCaptureManager manager{[this](const JsonValue& m) { sent.push_back(m); }};
};

}  // namespace

TEST_P(AnnotationXTest, StrokeDrawnWithXdotoolLeavesAsStrokeText) {
  showForDrawing();
  ASSERT_TRUE(drawPenStroke());
  ASSERT_TRUE(waitUntil([&] { return sent.size() >= 2; })) << sent.size();
  const JsonValue first = halvex::message::decodeJson(sent[0][kActionValue].get<std::string>());
  const JsonValue second = halvex::message::decodeJson(sent[1][kActionValue].get<std::string>());
  EXPECT_EQ(sent[0][kActionType], HXActionTypeStrokeOut);
  EXPECT_EQ(first["p"][0]["c"], "#ff6666ff");
  EXPECT_NEAR(first["p"][0]["x"].get<double>(), 100, 1);
  EXPECT_NEAR(first["p"][0]["y"].get<double>(), 100, 1.2);
  ASSERT_FALSE(second["p"].empty());
  EXPECT_NEAR(second["p"].back()["x"].get<double>(), 200, 1);
  EXPECT_EQ(second["p"].back()["w"], 0);
  // The stroke shows on the screen, and the window beneath shows around it.
  ASSERT_TRUE(waitUntil([] {
    return near(screenPixel({244, 152}), QColor(255, 102, 102), 40);
  })) << screenPixel({244, 152}).name().toStdString();
  EXPECT_TRUE(near(screenPixel({600, 500}), kBeneath))
      << screenPixel({600, 500}).name().toStdString();
  EXPECT_EQ(beneath.presses(), 0);
}

TEST_P(AnnotationXTest, MouseToolLetsClicksReachTheWindowBeneath) {
  showForDrawing();
  manager.recieveMessage({{"useMouse", true}});
  pumpEventsFor(400ms);
  probe.click({500, 400});
  ASSERT_TRUE(waitUntil([&] { return beneath.presses() == 1; }));
  EXPECT_TRUE(sent.empty());
  manager.recieveMessage({{"useMouse", false}});
  waitUntilDrawing();
  probe.click({500, 400});
  pumpEventsFor(400ms);
  EXPECT_EQ(beneath.presses(), 1);
  EXPECT_TRUE(sent.empty()) << "a click without a move draws nothing";
}

TEST_P(AnnotationXTest, PassThroughOffCatchesTheNextClickAgain) {
  showForDrawing();
  manager.recieveMessage({{kActionTarget, 8}, {kActionType, 28}, {kActionValue, true}});
  pumpEventsFor(300ms);
  probe.click({500, 400});
  ASSERT_TRUE(waitUntil([&] { return beneath.presses() == 1; }));
  manager.recieveMessage({{kActionTarget, 8}, {kActionType, 28}, {kActionValue, false}});
  waitUntilDrawing();
  probe.click({500, 400});
  pumpEventsFor(400ms);
  EXPECT_EQ(beneath.presses(), 1) << "the cover catches the click again";
}

TEST_P(AnnotationXTest, ScreenBeneathStaysLiveWhileThePenIsOnAndADragDraws) {
  showForDrawing();
  beneath.blink.start();
  // The window beneath shows both its colours on screen while the pen is on.
  bool sawBeneath = false, sawBlink = false;
  waitUntil([&] {
    const QColor seen = screenPixel({600, 500});
    sawBeneath = sawBeneath || near(seen, kBeneath);
    sawBlink = sawBlink || near(seen, kBlink);
    return sawBeneath && sawBlink;
  });
  beneath.blink.stop();
  EXPECT_TRUE(sawBeneath && sawBlink) << "the screen beneath is still";
  ASSERT_TRUE(drawPenStroke());
  ASSERT_TRUE(waitUntil([&] { return sent.size() >= 2; })) << sent.size();
  EXPECT_EQ(beneath.presses(), 0);
}

TEST_P(AnnotationXTest, RefusedGrabFallsBackToAStillPictureNeverBlack) {
  if (withCompositor()) GTEST_SKIP() << "with a compositor the cover takes the mouse as it is";
  // Another client holds the pointer when drawing begins.
  xcb_connection_t* c = probe.connection();
  auto* reply = xcb_grab_pointer_reply(
      c,
      xcb_grab_pointer(c, 0, probe.root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                       XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  ASSERT_TRUE(reply && reply->status == XCB_GRAB_STATUS_SUCCESS);
  std::free(reply);
  manager.show(std::string("me"));
  manager.recieveMessage({{"useMouse", false}});
  ASSERT_TRUE(waitUntil([&] {
    const std::vector<QRect> shape = probe.boundingShape(coverId());
    return shape.size() == 1 && shape[0].width() >= 1000;
  })) << "the still picture covers the screen";
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  xcb_flush(c);
  pumpEventsFor(300ms);
  // The picture shows what lay beneath, not black, and takes the clicks.
  EXPECT_TRUE(near(screenPixel({600, 500}), kBeneath))
      << screenPixel({600, 500}).name().toStdString();
  probe.click({500, 400});
  pumpEventsFor(400ms);
  EXPECT_EQ(beneath.presses(), 0);
}

TEST_P(AnnotationXTest, HighlighterLetsTheColourBeneathShowThrough) {
  showForDrawing();
  halvex::NotificationCenter::defaultCenter().post(
      halvex::annotation::HXWhiteboardToolbarSelectedChangedNotificaton, nullptr,
      {{"toolIndex", halvex::annotation::HXWhiteboardToolHighlighter}, {"colorIndex", 4}});
  ASSERT_TRUE(xdotool({"mousemove", "100", "300", "mousedown", "1", "mousemove", "200", "300",
                       "mousemove", "400", "300", "mouseup", "1"}));
  ASSERT_TRUE(waitUntil([&] { return sent.size() >= 2; })) << sent.size();
  pumpEventsFor(300ms);
  // Half the highlighter's red over the blue beneath, with no dark pixel: no black band or
  // fringe where X shows the shaped cover.
  const Patch patch = screenPatch(QRect(250, 298, 6, 4));
  EXPECT_TRUE(near(patch.mean, QColor(147, 96, 151), 30)) << patch.mean.name().toStdString();
  EXPECT_FALSE(patch.anyDark);
  const Patch edge = screenPatch(QRect(250, 288, 6, 24));
  EXPECT_FALSE(edge.anyDark) << "dark fringe";
}

TEST_P(AnnotationXTest, RectangleFromTheTopLeftPutsTheCanvasInTheTopLeftQuadrant) {
  manager.show(std::string("me"));
  manager.recieveMessage({{"useMouse", true}});
  manager.recieveMessage(
      {{kActionTarget, 3}, {kActionType, 27}, {kActionValue, "{{0, 0}, {720, 450}}"}});
  manager.recieveMessage(
      {{kActionTarget, 8}, {kActionType, 26}, {kActionValue, strokeLine(1, 500)}});
  // x 50 to 300 of 1000 on 720 pixels: 36 to 216; y 500 of 1000 on 450 pixels: 225.
  ASSERT_TRUE(waitUntil([] {
    return near(screenPixel({150, 225}), QColor(255, 102, 102), 40);
  })) << screenPixel({150, 225}).name().toStdString();
  EXPECT_TRUE(near(screenPixel({150, 675}), kBeneath))
      << "not the bottom-left quadrant: " << screenPixel({150, 675}).name().toStdString();
}

TEST_P(AnnotationXTest, ToolbarsTransparentStripLetsClicksThroughAndToolSwitchesSendNoHover) {
  std::vector<JsonValue> toolbarSent;
  ToolbarServices services;
  services.sender = [&](const JsonValue& m) { toolbarSent.push_back(m); };
  services.coverManager = [this] { return &manager; };
  HXToolbarWindowController toolbar(services);
  manager.show(std::string("me"));
  toolbar.show();
  toolbar.mouseClick();
  toolbar.window()->move(280, 280);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(toolbar.window()->winId()); }));
  pumpEventsFor(400ms);
  // Below the panel (64 px high) lies the room kept for the palette and the tip.
  const auto strip = probe.rootPosition(toolbar.window()->winId(), QPoint(20, 90));
  ASSERT_TRUE(strip.has_value());
  probe.click(*strip);
  ASSERT_TRUE(waitUntil([&] { return beneath.presses() == 1; })) << "the strip swallowed the click";

  // The pointer rests on the panel; switching tools hides nothing, so it never leaves.
  const auto panel = probe.rootPosition(toolbar.window()->winId(), QPoint(4, 30));
  ASSERT_TRUE(panel.has_value());
  ASSERT_TRUE(xdotool({"mousemove", QString::number(panel->x()), QString::number(panel->y())}));
  ASSERT_TRUE(
      waitUntil([&] { return std::any_of(toolbarSent.begin(), toolbarSent.end(), isHover); }));
  toolbarSent.clear();
  toolbar.penClick();
  pumpEventsFor(300ms);
  toolbar.highliterClick();
  pumpEventsFor(300ms);
  toolbar.eraserClick();
  pumpEventsFor(300ms);
  toolbar.mouseClick();
  pumpEventsFor(500ms);
  EXPECT_FALSE(std::any_of(toolbarSent.begin(), toolbarSent.end(), isHover));
}

TEST_P(AnnotationXTest, ToolbarGripDragsWhileThePenIsOn) {
  ToolbarServices services;
  services.sender = [](const JsonValue&) {};
  services.coverManager = [this] { return &manager; };
  HXToolbarWindowController toolbar(services);
  manager.show(std::string("me"));
  toolbar.show();  // the pen
  toolbar.window()->move(200, 200);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(toolbar.window()->winId()); }));
  waitUntilDrawing();
  const auto grip = probe.rootPosition(toolbar.window()->winId(), QPoint(10, 30));
  ASSERT_TRUE(grip.has_value());
  // One long jump: the pointer outruns the window at once (its motion is reported to the cover,
  // and must still reach the window pressed).
  const QPoint to = *grip + QPoint(300, 200);
  ASSERT_TRUE(xdotool({"mousemove", QString::number(grip->x()), QString::number(grip->y()),
                       "mousedown", "1", "sleep", "0.2", "mousemove", QString::number(to.x()),
                       QString::number(to.y()), "sleep", "0.2", "mouseup", "1"}));
  EXPECT_TRUE(waitUntil([&] {
    return probe.rootPosition(toolbar.window()->winId(), QPoint(10, 30)) == to;
  })) << "the toolbar did not follow";
  pumpEventsFor(300ms);
  EXPECT_TRUE(sent.empty()) << "the drag drew";
  EXPECT_EQ(beneath.presses(), 0);
  // The cover holds the pointer again: a drag beside the toolbar draws.
  ASSERT_TRUE(xdotool(
      {"mousemove", "144", "90", "mousedown", "1", "mousemove", "200", "120", "mouseup", "1"}));
  EXPECT_TRUE(waitUntil([&] { return sent.size() >= 2; }));
}

TEST_P(AnnotationXTest, RemoteStrokesShowAndTheScreenBeneathStaysVisible) {
  manager.show(std::string("me"));
  manager.recieveMessage({{"useMouse", true}});
  manager.recieveMessage(
      {{kActionTarget, 8}, {kActionType, 26}, {kActionValue, strokeLine(1, 300)}});
  // y 300 of 1000 on 900 pixels: 270.
  ASSERT_TRUE(waitUntil([] {
    return near(screenPixel({200, 270}), QColor(255, 102, 102), 40);
  })) << screenPixel({200, 270}).name().toStdString();
  EXPECT_TRUE(near(screenPixel({200, 400}), kBeneath))
      << screenPixel({200, 400}).name().toStdString();
  if (!withCompositor()) {
    EXPECT_FALSE(probe.boundingShape(coverId()).empty());
  }
  // Clearing reveals the window beneath again.
  manager.recieveMessage({{kActionTarget, 8}, {kActionType, 25}});
  EXPECT_TRUE(waitUntil([] {
    return near(screenPixel({200, 270}), kBeneath);
  })) << screenPixel({200, 270}).name().toStdString();
}

TEST_P(AnnotationXTest, SnapshotHoldsTheStrokesAndBeneathButNotTheToolbar) {
  SnapshotToolbar snapshots(manager);
  HXToolbarWindowController& toolbar = snapshots.toolbar();
  toolbar.window()->move(100, 500);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(toolbar.window()->winId()); }));
  waitUntilDrawing();
  ASSERT_TRUE(drawPenStroke());
  ASSERT_TRUE(waitUntil([&] { return sent.size() >= 2; })) << sent.size();
  ASSERT_TRUE(waitUntil([] {
    return !near(screenPixel({150, 530}), kBeneath);
  })) << "the toolbar is on screen";
  // The pointer rests on the toolbar's save button while it saves.
  const auto save =
      probe.rootPosition(toolbar.window()->winId(), toolbar.saveButton()->geometry().center());
  ASSERT_TRUE(save.has_value());
  ASSERT_TRUE(xdotool({"mousemove", QString::number(save->x()), QString::number(save->y())}));
  pumpEventsFor(300ms);
  snapshots.sent().clear();

  const QString file = snapshots.save();
  ASSERT_FALSE(file.isEmpty()) << "nothing saved";
  EXPECT_TRUE(file.startsWith("HX") && file.endsWith("@1x.png")) << file.toStdString();
  const QImage png = snapshots.picture(file);
  EXPECT_EQ(png.size(), manager.coverWC().window()->size());
  expectBothStrokes(png);
  EXPECT_TRUE(near(png.pixelColor(200, 400), kBeneath))
      << png.pixelColor(200, 400).name().toStdString();
  EXPECT_TRUE(near(png.pixelColor(150, 530), kBeneath))
      << "no toolbar in the picture: " << png.pixelColor(150, 530).name().toStdString();
  EXPECT_TRUE(toolbar.isTipShown());
  EXPECT_TRUE(waitUntil([&] { return probe.isViewable(toolbar.window()->winId()); }));
  pumpEventsFor(500ms);
  EXPECT_FALSE(std::any_of(snapshots.sent().begin(), snapshots.sent().end(), isHover))
      << "saving sent a hover message";
}

INSTANTIATE_TEST_SUITE_P(Compositor, AnnotationXTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "xcompmgr" : "none"; });

namespace {

// The realistic desktops (openbox and metacity, with and without compositing) with a focused
// full-screen application beneath the cover: the desktop where snapshots lost their strokes.
class AnnotationDesktopXTest : public ::testing::TestWithParam<halvex::test::DesktopOptions> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, GetParam()));
  }
  void TearDown() override { manager.hide(); }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  std::vector<JsonValue> sent;
  ScreenCaptureManager manager{[this](const JsonValue& m) { sent.push_back(m); }};
};

}  // namespace

TEST_P(AnnotationDesktopXTest, SnapshotOverAFullScreenApplicationHoldsTheStrokes) {
  SnapshotToolbar snapshots(manager);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(snapshots.toolbar().window()->winId()); }));
  pumpEventsFor(500ms);
  ASSERT_TRUE(drawPenStroke());
  ASSERT_TRUE(waitUntil([&] { return sent.size() >= 2; })) << sent.size();
  ASSERT_TRUE(waitUntil([] {
    return near(screenPixel({244, 152}), QColor(255, 102, 102), 40);
  })) << "the pen stroke on screen: "
      << screenPixel({244, 152}).name().toStdString();

  const QString file = snapshots.save();
  ASSERT_FALSE(file.isEmpty()) << "nothing saved";
  const QImage png = snapshots.picture(file);
  expectBothStrokes(png);
  EXPECT_TRUE(near(png.pixelColor(600, 600), desktop.applicationColour()))
      << png.pixelColor(600, 600).name().toStdString();
  // After the save the strokes are still on top of the application.
  pumpEventsFor(500ms);
  EXPECT_TRUE(near(screenPixel({200, 270}), QColor(255, 102, 102), 40))
      << screenPixel({200, 270}).name().toStdString();
  EXPECT_FALSE(std::any_of(snapshots.sent().begin(), snapshots.sent().end(), isHover));
}

INSTANTIATE_TEST_SUITE_P(X, AnnotationDesktopXTest,
                         ::testing::ValuesIn(halvex::test::realisticDesktops()),
                         [](const auto& info) { return halvex::test::describe(info.param); });
