// The cover and the toolbar on a real X server, once without and once with a compositing
// manager (xcompmgr): real input from xdotool and XTEST, pixels read back from the screen.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "annotation/hx_toolbar_window_controller.h"
#include "annotation/screen_capture_manager.h"
#include "platform/view/view_layer.h"
#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_codec.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace std::chrono_literals;
using halvex::platform::Compositing;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

const QColor kBeneath(40, 90, 200);

// A plain window of another kind beneath the cover, counting the clicks it gets.
class Beneath : public QWidget {
 public:
  int presses = 0;
  Beneath() {
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, kBeneath);
    setPalette(palette);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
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

bool xdotool(const QStringList& arguments) {
  QProcess process;
  process.start("xdotool", arguments);
  return process.waitForFinished(10000) && process.exitCode() == 0;
}

std::string strokeLine(int seq, double y) {
  JsonValue p = JsonValue::array();
  p.push_back({{"x", 50}, {"y", y}, {"c", "#ff6666ff"}, {"w", 12}});
  p.push_back({{"x", 300}, {"y", y}, {"w", 0}});
  return halvex::message::writeCompact({{"type", 1}, {"id", "peer"}, {"seq", seq}, {"p", p}});
}

class AnnotationXTest : public ::testing::TestWithParam<bool> {
 protected:
  bool withCompositor() const { return GetParam(); }

  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, {.compositor = withCompositor()}));
    ASSERT_TRUE(waitUntil([&] { return Compositing::instance().isActive() == withCompositor(); }));
    beneath.setGeometry(0, 0, 1000, 700);
    beneath.show();
    ASSERT_TRUE(waitUntil([&] { return probe.isViewable(beneath.winId()); }));
    pumpEventsFor(400ms);
  }

  void TearDown() override { manager.hide(); }

  xcb_window_t coverId() { return manager.getCoverWindowNumber(); }
  // Shows the cover ready for drawing (without a compositor its picture of the screen beneath
  // must be in place first).
  void showForDrawing() {
    manager.show(std::string("me"));
    manager.recieveMessage({{"useMouse", false}});
    ASSERT_TRUE(waitUntil([&] {
      return probe.isViewable(coverId()) &&
             (withCompositor() || manager.coverWC().window()->hasBackdrop());
    }));
    pumpEventsFor(400ms);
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
  ASSERT_TRUE(xdotool({"mousemove", "144", "90", "mousedown", "1", "mousemove", "200", "120",
                       "mousemove", "288", "180", "mouseup", "1"}));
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
  EXPECT_EQ(beneath.presses, 0);
}

TEST_P(AnnotationXTest, MouseToolLetsClicksReachTheWindowBeneath) {
  showForDrawing();
  manager.recieveMessage({{"useMouse", true}});
  pumpEventsFor(400ms);
  probe.click({500, 400});
  ASSERT_TRUE(waitUntil([&] { return beneath.presses == 1; }));
  EXPECT_TRUE(sent.empty());
  manager.recieveMessage({{"useMouse", false}});
  ASSERT_TRUE(
      waitUntil([&] { return withCompositor() || manager.coverWC().window()->hasBackdrop(); }));
  pumpEventsFor(400ms);
  probe.click({500, 400});
  ASSERT_TRUE(waitUntil([&] { return sent.size() == 2; }));
  EXPECT_EQ(beneath.presses, 1);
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

TEST_P(AnnotationXTest, SnapshotShowsStrokeAndBeneathButNotTheToolbar) {
  QTemporaryDir downloads;
  ToolbarServices services;
  services.sender = [](const JsonValue&) {};
  services.coverManager = [this] { return &manager; };
  services.downloadFolder = [&] { return downloads.path(); };
  HXToolbarWindowController toolbar(services);
  manager.show(std::string("me"));
  manager.recieveMessage(
      {{kActionTarget, 8}, {kActionType, 26}, {kActionValue, strokeLine(1, 300)}});
  toolbar.show();
  toolbar.window()->move(100, 500);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(toolbar.window()->winId()); }));
  pumpEventsFor(400ms);
  // Without a compositor the cover first takes its picture of the screen beneath (the toolbar
  // steps aside meanwhile).
  ASSERT_TRUE(waitUntil([] {
    return !near(screenPixel({150, 530}), kBeneath);
  })) << "the toolbar is on screen";

  toolbar.saveAction();
  ASSERT_TRUE(waitUntil([&] { return !QDir(downloads.path()).entryList(QDir::Files).isEmpty(); }));
  const QStringList files = QDir(downloads.path()).entryList(QDir::Files);
  EXPECT_TRUE(files[0].startsWith("HX") && files[0].endsWith("@1x.png")) << files[0].toStdString();
  const QImage png(QDir(downloads.path()).filePath(files[0]));
  EXPECT_EQ(png.size(), manager.coverWC().window()->size());
  EXPECT_TRUE(near(png.pixelColor(200, 270), QColor(255, 102, 102), 40))
      << png.pixelColor(200, 270).name().toStdString();
  EXPECT_TRUE(near(png.pixelColor(200, 400), kBeneath))
      << png.pixelColor(200, 400).name().toStdString();
  EXPECT_TRUE(near(png.pixelColor(150, 530), kBeneath))
      << "no toolbar in the picture: " << png.pixelColor(150, 530).name().toStdString();
  EXPECT_TRUE(toolbar.isTipShown());
  // The toolbar is back on screen after the capture.
  EXPECT_TRUE(waitUntil([&] { return probe.isViewable(toolbar.window()->winId()); }));
}

INSTANTIATE_TEST_SUITE_P(Compositor, AnnotationXTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "xcompmgr" : "none"; });
