// The cover and the toolbar on a real X server, once without and once with a compositing
// manager (xcompmgr): real input from xdotool and XTEST, pixels read back from the screen.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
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
#include "platform/geometry/y_up_geometry.h"
#include "platform/view/view_layer.h"
#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "support/child_process.h"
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

// A pen stroke across the cover's top left, from (144, 90) through (200, 120) to (288, 180) of
// the monitor at `origin`: 100/1000 of the screen to 200/1000.
bool drawPenStroke(QPoint origin = {}) {
  const auto x = [&](int v) { return QString::number(origin.x() + v); };
  const auto y = [&](int v) { return QString::number(origin.y() + v); };
  return xdotool({"mousemove", x(144), y(90), "mousedown", "1", "mousemove", x(200), y(120),
                  "mousemove", x(288), y(180), "mouseup", "1"});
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

// The toolbar of the snapshot tests over `manager`'s cover. Its snapshots go to a download folder
// that does not exist yet: the save makes it.
class SnapshotToolbar {
 public:
  explicit SnapshotToolbar(ScreenCaptureManager& manager)
      : manager_(manager), toolbar_(servicesFor(manager)) {}

  // Annotation begins: the cover shows, holding a remote stroke (y 300 of 1000: 270 on a
  // 900-pixel screen), and the toolbar with its pen on.
  void annotate() {
    manager_.show(std::string("me"));
    manager_.recieveMessage(
        {{kActionTarget, 8}, {kActionType, 26}, {kActionValue, strokeLine(1, 300)}});
    toolbar_.show();
  }

  HXToolbarWindowController& toolbar() { return toolbar_; }
  // What the toolbar sent to the main client.
  std::vector<JsonValue>& sent() { return sent_; }

  // Saves a snapshot; the picture's file name, once the save has written it (empty when it never
  // did).
  QString save() {
    toolbar_.saveAction();
    return saved();
  }
  // The name of the picture a save wrote, once it is there (empty when none came).
  QString saved() const {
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

  ScreenCaptureManager& manager_;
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
  snapshots.annotate();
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
  snapshots.annotate();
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

namespace {

using halvex::test::DesktopOptions;
using halvex::test::WindowManagerKind;

const QColor kStroke(255, 102, 102);

bool isDark(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 60; }

// A stroke drawn by the pointer shows within two pixels of `at` in `picture`: the canvas smooths
// the points it gets, and how many it gets depends on how the motion arrived.
bool strokeAround(const QImage& picture, QPoint at) {
  for (int y = at.y() - 2; y <= at.y() + 2; ++y)
    for (int x = at.x() - 2; x <= at.x() + 2; ++x)
      if (picture.valid(x, y) && near(picture.pixelColor(x, y), kStroke, 40)) return true;
  return false;
}

// How many pixels of `after` differ from `before` (-1: not comparable), and where the first is.
struct Changes {
  int count = 0;
  QPoint first;
};
Changes changedPixels(const QImage& before, const QImage& after) {
  Changes changes;
  if (before.isNull() || before.size() != after.size()) {
    changes.count = -1;
    return changes;
  }
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if ((before.pixel(x, y) & 0xffffff) != (after.pixel(x, y) & 0xffffff) && !changes.count++)
        changes.first = QPoint(x, y);
  return changes;
}

// The tool the toolbar last reported to the main client (3/13/227 [tool, colour]); -1 for none.
std::int64_t reportedTool(const std::vector<JsonValue>& sent) {
  for (auto m = sent.rbegin(); m != sent.rend(); ++m)
    if (m->value(kActionKey, 0) == HXActionKeyAnnotationTool)
      return (*m)[kActionValue][0].get<std::int64_t>();
  return -1;
}

// The main client's own window: another program's ordinary managed window (the test desktop's
// application, not full screen) where the test puts it, painted kBeneath and counting the
// presses it gets.
class MainClientWindow {
 public:
  explicit MainClientWindow(QRect area) {
    halvex::test::killWithTestProcess(process_);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(
        HALVEX_DESKTOP_APPLICATION,
        {QString::number(area.x()), QString::number(area.y()), QString::number(area.width()),
         QString::number(area.height()), QString::number(kBeneath.rgb() & 0xffffff, 16), "normal"});
    if (!process_.waitForStarted(5000)) return;
    // As long as a desktop's start gives its application: a loaded machine may be slow to run it.
    waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
              std::chrono::seconds(10));
    window_ = process_.readLine().trimmed().toUInt();
  }
  ~MainClientWindow() {
    process_.kill();
    process_.waitForFinished(3000);
  }
  xcb_window_t window() const { return window_; }
  int presses(halvex::test::X11Probe& probe) {
    return static_cast<int>(probe.cardinal(window_, "_HALVEX_TEST_BUTTON_PRESSES").value_or(0));
  }

 private:
  QProcess process_;
  xcb_window_t window_ = 0;
};

// Two monitors side by side, each window manager with and without compositing, each monitor
// shared under each manager; the focused full-screen application (the slides) on the shared one.
std::vector<DesktopOptions> twoMonitorDesktops() {
  const struct {
    WindowManagerKind manager;
    bool compositor;
    int sharedMonitor;
  } cases[] = {{WindowManagerKind::Openbox, false, 0},
               {WindowManagerKind::Openbox, true, 1},
               {WindowManagerKind::Metacity, false, 1},
               {WindowManagerKind::Metacity, true, 0}};
  std::vector<DesktopOptions> desktops;
  for (const auto& c : cases) {
    DesktopOptions options;
    options.manager = c.manager;
    options.compositor = c.compositor;
    options.monitors = 2;
    options.fullScreenApplication = true;
    options.applicationMonitor = c.sharedMonitor;
    desktops.push_back(options);
  }
  return desktops;
}

class AnnotationTwoMonitorsXTest : public AnnotationDesktopXTest {
 protected:
  QRect shared() const { return desktop.monitor(GetParam().applicationMonitor); }
  QRect other() const { return desktop.monitor(1 - GetParam().applicationMonitor); }
  // The user moves the pointer onto the shared monitor; with a drawing tool on and no
  // compositor the cover then holds it.
  ::testing::AssertionResult pointerOnSharedMonitor() {
    probe.movePointer(shared().center());
    if (waitUntil([&] { return GetParam().compositor || probe.pointerGrabbedByAnother(); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the cover does not hold the pointer";
  }
  // And onto `at` on the other monitor, where nothing of ours holds it.
  ::testing::AssertionResult pointerOnOtherMonitor(QPoint at) {
    probe.movePointer(at);
    if (waitUntil([&] { return !probe.pointerGrabbedByAnother(); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the cover holds the pointer on the other monitor";
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, AnnotationTwoMonitorsXTest, ::testing::ValuesIn(twoMonitorDesktops()),
                         [](const auto& info) { return halvex::test::describe(info.param); });

// The user's path on two monitors: the slides' monitor is shared and annotated with real pointer
// input and the toolbar's buttons; the other monitor shows what it showed and takes its clicks.
TEST_P(AnnotationTwoMonitorsXTest, AnnotatesTheSharedMonitorAndLeavesTheOtherAsItWas) {
  // The main client's window on the other monitor is active while the user picks what to share.
  // The content bar comes up as sharing starts, and the link hides the toolbar then. The user
  // goes back to the slides.
  MainClientWindow mainClient(other().adjusted(100, 100, -100, -100));
  const xcb_window_t mainClientId = mainClient.window();
  ASSERT_NE(mainClientId, 0u) << "the main client's window did not show";
  ASSERT_TRUE(waitUntil([&] {
    return probe.isViewable(mainClientId) && probe.topLevelOf(mainClientId) != mainClientId;
  })) << "no frame for the main client's window";
  const auto inMainClient = probe.rootPosition(mainClientId, QPoint(400, 300));
  ASSERT_TRUE(inMainClient.has_value() && other().contains(*inMainClient));
  probe.click(*inMainClient);
  ASSERT_TRUE(waitUntil(
      [&] { return probe.activeWindow() == mainClientId && probe.inputFocus() == mainClientId; }));
  SnapshotToolbar snapshots(manager);
  HXToolbarWindowController& toolbar = snapshots.toolbar();
  toolbar.hide();
  desktop.activateApplication();
  ASSERT_TRUE(desktop.applicationActive());
  ASSERT_TRUE(waitUntil([&] { return near(desktop.rootPixel(*inMainClient), kBeneath); }));
  const QImage otherBefore = desktop.grabRoot(other());

  // Sharing the slides' monitor: the picker gives the cover that display's frame (y up, as the
  // main client's 8/27 does), then the main client starts annotation.
  manager.updateWindowsBounds(halvex::platform::fromQtRect(QRectF(shared())));
  snapshots.annotate();
  const auto toolbarId = static_cast<xcb_window_t>(toolbar.window()->winId());
  const auto coverId = static_cast<xcb_window_t>(manager.getCoverWindowNumber());
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(toolbarId) && probe.isViewable(coverId); }));
  ASSERT_TRUE(pointerOnSharedMonitor());
  EXPECT_EQ(probe.rootPosition(coverId, {}), shared().topLeft());
  EXPECT_EQ(manager.coverWC().window()->geometry(), shared());

  // The toolbar's panel wholly on the shared monitor, and shown there.
  const QRect panel = toolbar.backView()->geometry();
  const auto panelAt = probe.rootPosition(toolbarId, panel.topLeft());
  ASSERT_TRUE(panelAt.has_value());
  const QRect panelOnRoot(*panelAt, panel.size());
  EXPECT_TRUE(shared().contains(panelOnRoot))
      << "the panel is at " << panelOnRoot.x() << "," << panelOnRoot.y();
  const QPoint grip = panelOnRoot.topLeft() + QPoint(6, panel.height() / 2);
  EXPECT_TRUE(waitUntil([&] { return isDark(desktop.rootPixel(grip)); }))
      << "the panel's grip shows " << desktop.rootPixel(grip).name().toStdString();

  // The remote stroke and a pen stroke of the pointer, in the shared monitor's place.
  const QPoint o = shared().topLeft();
  EXPECT_TRUE(waitUntil([&] { return near(desktop.rootPixel(o + QPoint(200, 270)), kStroke, 40); }))
      << "the remote stroke: " << desktop.rootPixel(o + QPoint(200, 270)).name().toStdString();
  ASSERT_TRUE(drawPenStroke(o));
  ASSERT_TRUE(waitUntil([&] { return sent.size() >= 2; })) << sent.size();
  const JsonValue first = halvex::message::decodeJson(sent[0][kActionValue].get<std::string>());
  EXPECT_NEAR(first["p"][0]["x"].get<double>(), 100, 1);
  EXPECT_NEAR(first["p"][0]["y"].get<double>(), 100, 1.2);
  // Near the middle of its line, on the root.
  const QPoint penStroke = o + QPoint(244, 152);
  EXPECT_TRUE(waitUntil([&] {
    return strokeAround(desktop.grabRoot(QRect(penStroke - QPoint(2, 2), QSize(5, 5))), {2, 2});
  })) << "the pen stroke: "
      << desktop.rootPixel(penStroke).name().toStdString();
  EXPECT_TRUE(near(desktop.rootPixel(o + QPoint(700, 600)), desktop.applicationColour()))
      << desktop.rootPixel(o + QPoint(700, 600)).name().toStdString();

  // The toolbar's save button, clicked: the picture is the shared monitor with its strokes.
  const auto button = [&](QWidget* b) {
    return probe.rootPosition(toolbarId, b->mapTo(toolbar.window(), b->rect().center()));
  };
  ASSERT_TRUE(button(toolbar.saveButton()).has_value());
  probe.click(*button(toolbar.saveButton()));
  const QString file = snapshots.saved();
  ASSERT_FALSE(file.isEmpty()) << "nothing saved";
  const QImage png = snapshots.picture(file);
  EXPECT_EQ(png.size(), shared().size());
  EXPECT_TRUE(near(png.pixelColor(200, 270), kStroke, 40))
      << "the remote stroke: " << png.pixelColor(200, 270).name().toStdString();
  EXPECT_TRUE(strokeAround(png, {244, 152}))
      << "the pen stroke: " << png.pixelColor(244, 152).name().toStdString();
  EXPECT_TRUE(near(png.pixelColor(700, 600), desktop.applicationColour()))
      << png.pixelColor(700, 600).name().toStdString();

  // All along, the other monitor showed what it showed.
  const Changes changes = changedPixels(otherBefore, desktop.grabRoot(other()));
  EXPECT_EQ(changes.count, 0) << "first at " << changes.first.x() << "," << changes.first.y();

  // With the pen still on, the main client's window there takes a click, and a drag there
  // draws nothing; back on the shared monitor the pen draws again.
  ASSERT_TRUE(pointerOnOtherMonitor(*inMainClient));
  probe.click(*inMainClient);
  EXPECT_TRUE(waitUntil([&] { return mainClient.presses(probe) == 2; })) << "the click was lost";
  const std::size_t strokesSent = sent.size();
  ASSERT_TRUE(xdotool({"mousedown", "1", "mousemove", QString::number(inMainClient->x() + 60),
                       QString::number(inMainClient->y() + 40), "mouseup", "1"}));
  ASSERT_TRUE(waitUntil([&] { return mainClient.presses(probe) == 3; }));
  ASSERT_TRUE(pointerOnSharedMonitor());
  EXPECT_EQ(sent.size(), strokesSent) << "the drag on the other monitor drew";
  ASSERT_TRUE(drawPenStroke(o + QPoint(0, 300)));
  EXPECT_TRUE(waitUntil([&] { return sent.size() == strokesSent + 2; })) << sent.size();

  // The toolbar's tools, clicked: the highlighter, then the mouse, which lets a click through
  // to the slides.
  const auto choose = [&](QWidget* tool, std::int64_t index) {
    probe.click(*button(tool));
    EXPECT_TRUE(waitUntil([&] {
      return toolbar.toolIndex() == std::uint64_t(index) && reportedTool(snapshots.sent()) == index;
    })) << "tool "
        << toolbar.toolIndex() << ", reported " << reportedTool(snapshots.sent());
  };
  choose(toolbar.highlighterButton(), halvex::annotation::HXWhiteboardToolHighlighter);
  choose(toolbar.mouseButton(), halvex::annotation::HXWhiteboardToolMouse);
  ASSERT_TRUE(waitUntil([&] { return !probe.pointerGrabbedByAnother(); }));
  probe.click(o + QPoint(700, 600));
  EXPECT_TRUE(waitUntil([&] { return desktop.applicationClicks() == 1; }))
      << desktop.applicationClicks();
}
