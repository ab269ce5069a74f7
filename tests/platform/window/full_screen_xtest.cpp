// Our floating windows above another application that is full screen and has the focus, as when
// a presenter shares slides: under openbox and metacity, with and without compositing. The
// checks look at the root's pixels and at where clicks land.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/platform_window.h"
#include "support/click_counter.h"
#include "support/compositor_process.h"
#include "support/full_screen_application.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;
using namespace std::chrono_literals;
using halvex::test::ClickCounter;
using halvex::test::FullScreenApplication;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;
using halvex::test::X11Probe;

namespace {

enum class Manager { Openbox, Metacity };
struct Desktop {
  Manager manager;
  bool compositor;
};

std::string describe(const ::testing::TestParamInfo<Desktop>& info) {
  return std::string(info.param.manager == Manager::Openbox ? "openbox" : "metacity") +
         (info.param.compositor ? "_composite" : "");
}

// One floating window as its controller makes it (kind, level, override-redirect, focus),
// painted in a colour of its own.
struct FloatingCase {
  const char* name;
  WindowKind kind;
  WindowLevel level;
  bool takesFocus;
  QRect geometry;
  QColor colour;
};

const FloatingCase kFloating[] = {
    {"content bar",
     WindowKind::ContentBar,
     WindowLevel::ContentBar,
     false,
     {450, 10, 540, 84},
     QColor(0x24, 0x29, 0x36)},
    {"sharing warning",
     WindowKind::SharingWarning,
     WindowLevel::Warning,
     false,
     {520, 350, 400, 200},
     QColor(0xF0, 0xF0, 0xF0)},
    {"annotation toolbar",
     WindowKind::AnnotationToolbar,
     WindowLevel::Toolbar,
     true,
     {480, 120, 480, 60},
     QColor(0x30, 0x30, 0x90)},
    {"floating video window",
     WindowKind::LittleWindow,
     WindowLevel::FloatingVideo,
     true,
     {1200, 600, 240, 171},
     QColor(0x10, 0x80, 0x10)},
    {"incoming-call notice",
     WindowKind::IncomingNotice,
     WindowLevel::IncomingNotice,
     true,
     {1070, 230, 340, 164},
     QColor(0xFF, 0xFF, 0xFF)},
    {"hold-space overlay",
     WindowKind::SpaceUnmute,
     WindowLevel::HoldSpaceOverlay,
     false,
     {666, 652, 108, 108},
     QColor(0x1A, 0x1A, 0x1B)},
};

class FullScreenXTest : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    if (probe.hasWindowManager()) GTEST_SKIP() << "a window manager already runs on this display";
    if (GetParam().manager == Manager::Openbox && GetParam().compositor) {
      const std::string why = compositor.start(probe);
      HX_REQUIRE(why.empty(), "xcompmgr (" << why << ")");
    }
    startManager();
    if (HasFatalFailure() || IsSkipped()) return;
    application.start();
    ASSERT_TRUE(waitUntil([&] {
      return probe.isViewable(application.window()) &&
             rootColour(QGuiApplication::primaryScreen()->geometry().center()) ==
                 QColor(QRgb(FullScreenApplication::kColour));
    }));
    application.activate();
    ASSERT_TRUE(waitUntil([&] { return probe.inputFocus() == application.window(); }));
  }

  void TearDown() override {
    widgets.clear();
    pumpEventsFor(50ms);
    stopManager();
    compositor.stop(probe);
  }

  void startManager() {
    if (GetParam().manager == Manager::Openbox) {
      const std::string why = openbox.start(probe);
      HX_REQUIRE(why.empty(), "openbox (" << why << ")");
      return;
    }
    const QString metacityPath = QStandardPaths::findExecutable(QStringLiteral("metacity"));
    HX_REQUIRE(!metacityPath.isEmpty(), "metacity");
    metacity.setStandardOutputFile(QProcess::nullDevice());
    metacity.setStandardErrorFile(QProcess::nullDevice());
    metacity.start(metacityPath, {QStringLiteral("--sm-disable"),
                                  GetParam().compositor ? QStringLiteral("--composite")
                                                        : QStringLiteral("--no-composite")});
    ASSERT_TRUE(metacity.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return probe.hasWindowManager(); }, 10s));
    ASSERT_TRUE(probe.mapUntilManaged());
  }

  void stopManager() {
    openbox.stop(probe);
    if (metacity.state() == QProcess::NotRunning) return;
    metacity.terminate();
    metacity.waitForFinished(5000);
    waitUntil([&] { return !probe.hasWindowManager(); }, 2s);
  }

  PlatformWindow* make(const FloatingCase& floating, bool activatesOnClick = false) {
    auto widget = std::make_unique<ClickCounter>();
    widget->setGeometry(floating.geometry);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, floating.colour);
    widget->setPalette(palette);
    WindowOptions options;
    options.kind = floating.kind;
    options.level = levelValue(floating.level);
    options.spaces = Spaces::AllSpaces;
    options.overrideRedirect = true;
    options.takesFocus = floating.takesFocus;
    options.activatesOnClick = activatesOnClick;
    PlatformWindow* window = PlatformWindow::attach(widget.get(), options);
    widgets.push_back(std::move(widget));
    return window;
  }

  static QColor rootColour(QPoint at) {
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : QColor(image.pixel(0, 0));
  }

  // The window's colour is on the screen at its centre, and a click there reaches it (and not
  // the application below).
  void expectInFrontAndClickable(PlatformWindow* window, const FloatingCase& floating) {
    const QPoint centre = floating.geometry.center();
    EXPECT_TRUE(waitUntil([&] { return rootColour(centre) == floating.colour; }))
        << rootColour(centre).name().toStdString();
    auto& counter = *static_cast<ClickCounter*>(window->widget());
    const int before = counter.presses;
    const int applicationBefore = application.clicks();
    probe.click(centre);
    EXPECT_TRUE(waitUntil([&] { return counter.presses == before + 1; }));
    pumpEventsFor(50ms);
    EXPECT_EQ(application.clicks(), applicationBefore);
  }

  X11Probe probe;
  halvex::test::WindowManagerProcess openbox;
  halvex::test::CompositorProcess compositor;
  QProcess metacity;
  FullScreenApplication application;
  std::vector<std::unique_ptr<ClickCounter>> widgets;
};

const Desktop kDesktops[] = {{Manager::Openbox, false},
                             {Manager::Openbox, true},
                             {Manager::Metacity, false},
                             {Manager::Metacity, true}};

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, FullScreenXTest, ::testing::ValuesIn(kDesktops), describe);

TEST_P(FullScreenXTest, EveryFloatingWindowIsSeenAndClickedAboveTheFocusedApplication) {
  std::vector<PlatformWindow*> shown;
  for (const FloatingCase& floating : kFloating) {
    SCOPED_TRACE(floating.name);
    PlatformWindow* window = make(floating);
    window->orderFront();
    shown.push_back(window);
    expectInFrontAndClickable(window, floating);
    // Showing took nothing from the application.
    EXPECT_EQ(probe.inputFocus(), application.window());
  }
  // The application leaves full screen and comes back, raised by its manager each time.
  for (int toggle = 0; toggle < 2; ++toggle) {
    application.toggleFullScreen();
    pumpEventsFor(300ms);
  }
  application.activate();
  // A click in the application, which its manager raises (metacity above everything).
  const int before = application.clicks();
  probe.click({100, 800});
  EXPECT_TRUE(waitUntil([&] { return application.clicks() == before + 1; }));
  pumpEventsFor(300ms);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(kFloating[i].name);
    expectInFrontAndClickable(shown[i], kFloating[i]);
  }
}

TEST_P(FullScreenXTest, AClickMakesOursActiveAndAClickOnTheApplicationEndsIt) {
  const FloatingCase& bar = kFloating[0];
  PlatformWindow* window = make(bar, true);
  window->orderFront();
  expectInFrontAndClickable(window, bar);
  const auto id = static_cast<xcb_window_t>(window->windowNumber());
  EXPECT_TRUE(waitUntil([&] { return probe.inputFocus() == id; }));
  EXPECT_TRUE(
      waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
  // Back in the application: it has the keyboard again, and ours is still in front.
  const int before = application.clicks();
  probe.click({100, 800});
  EXPECT_TRUE(waitUntil([&] { return application.clicks() == before + 1; }));
  EXPECT_TRUE(waitUntil([&] { return probe.inputFocus() == application.window(); }));
  EXPECT_TRUE(
      waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
  expectInFrontAndClickable(window, bar);
}

TEST_P(FullScreenXTest, ARestartedWindowManagerLeavesOursInFront) {
  const FloatingCase& video = kFloating[3];
  PlatformWindow* window = make(video);
  window->orderFront();
  expectInFrontAndClickable(window, video);
  stopManager();
  startManager();
  ASSERT_FALSE(HasFatalFailure());
  application.activate();
  pumpEventsFor(300ms);
  expectInFrontAndClickable(window, video);
}
