#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/geometry/randr_outputs.h"
#include "platform/geometry/screens.h"
#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"
#include "support/click_counter.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;
using namespace std::chrono_literals;
using halvex::test::ClickCounter;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

// Windows of one test, destroyed with it (so no later test sees them on the display).
class Windows {
 public:
  PlatformWindow* make(const WindowOptions& options, QRect qtGeometry) {
    auto widget = std::make_unique<ClickCounter>();
    widget->setGeometry(qtGeometry);
    PlatformWindow* window = PlatformWindow::attach(widget.get(), options);
    widgets_.push_back(std::move(widget));
    return window;
  }
  ClickCounter& last() { return *widgets_.back(); }
  static ClickCounter& of(PlatformWindow* window) {
    return *static_cast<ClickCounter*>(window->widget());
  }

 private:
  std::vector<std::unique_ptr<ClickCounter>> widgets_;
};

WindowOptions at(WindowLevel level, bool overrideRedirect = false) {
  WindowOptions options;
  options.level = levelValue(level);
  options.overrideRedirect = overrideRedirect;
  return options;
}

xcb_window_t idOf(PlatformWindow* window) { return window->windowNumber(); }
xcb_window_t idOf(QWidget& widget) { return static_cast<xcb_window_t>(widget.winId()); }

// Runs each test once without a window manager and once under openbox.
class WindowXTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(withManager())));
  }
  void TearDown() override { windows = Windows(); }
  bool withManager() const { return GetParam(); }

  // Shown means mapped on the server; under a manager also reparented into its frame.
  bool shown(PlatformWindow* window) {
    const xcb_window_t id = idOf(window);
    if (!probe.isViewable(id)) return false;
    return !withManager() || window->options().overrideRedirect || probe.topLevelOf(id) != id;
  }
  bool shown(QWidget& widget) {
    return probe.isViewable(idOf(widget)) &&
           (!withManager() || probe.topLevelOf(idOf(widget)) != idOf(widget));
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  Windows windows;
};

using halvex::test::openboxCaseName;

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, WindowXTest, ::testing::Bool(), openboxCaseName);

// What only a window manager does: run under openbox alone.
class ManagedWindowXTest : public WindowXTest {};

INSTANTIATE_TEST_SUITE_P(X, ManagedWindowXTest, ::testing::Values(true), openboxCaseName);

TEST_P(WindowXTest, WindowNumberIsTheXWindowId) {
  PlatformWindow* window = windows.make(at(WindowLevel::Toolbar), {10, 10, 50, 50});
  ASSERT_NE(window->windowNumber(), 0u);
  EXPECT_EQ(window->windowNumber(), static_cast<WindowNumber>(window->widget()->winId()));
  window->orderFront();
  EXPECT_TRUE(waitUntil([&] { return shown(window); }));
  EXPECT_FALSE(probe.isOverrideRedirect(idOf(window)));
  PlatformWindow* cover = windows.make(at(WindowLevel::Cover, true), {0, 0, 50, 50});
  EXPECT_TRUE(probe.isOverrideRedirect(idOf(cover)));
}

TEST_P(WindowXTest, KeepsTheLevelOrderAmongOurWindowsWhateverTheOrderTheyAreShownIn) {
  QWidget other;  // another application's normal window, as far as stacking goes
  other.setGeometry(0, 0, 300, 300);
  other.show();
  ASSERT_TRUE(waitUntil([&] { return shown(other); }));

  PlatformWindow* notice = windows.make(at(WindowLevel::Floating), {20, 20, 100, 100});
  PlatformWindow* cover = windows.make(at(WindowLevel::Cover, true), {0, 0, 400, 400});
  PlatformWindow* bar = windows.make(at(WindowLevel::ContentBar), {40, 40, 100, 100});
  PlatformWindow* toolbar = windows.make(at(WindowLevel::Toolbar), {60, 60, 100, 100});
  WindowOptions overlayOptions = at(WindowLevel::HoldSpaceOverlay, true);
  overlayOptions.takesFocus = false;
  PlatformWindow* overlay = windows.make(overlayOptions, {80, 80, 100, 100});

  for (PlatformWindow* window : {toolbar, overlay, bar, notice, cover}) {
    window->orderFront();
    ASSERT_TRUE(waitUntil([&] { return shown(window); }));
  }
  // Under a manager the windows we stack ourselves stand above every managed one (a manager may
  // keep a full-screen window above its own); without one the levels alone decide.
  const std::vector<xcb_window_t> expected =
      withManager() ? std::vector<xcb_window_t>{idOf(other),   idOf(notice), idOf(bar),
                                                idOf(toolbar), idOf(cover),  idOf(overlay)}
                    : std::vector<xcb_window_t>{idOf(other), idOf(notice),  idOf(cover),
                                                idOf(bar),   idOf(toolbar), idOf(overlay)};
  EXPECT_TRUE(waitUntil([&] { return probe.inStackingOrder(expected); }));

  // Ordering one in again, or a normal window coming up, keeps the order.
  cover->orderFront();
  bar->makeKeyAndOrderFront();
  if (withManager()) {
    other.raise();
    other.activateWindow();
  }
  pumpEventsFor(300ms);
  EXPECT_TRUE(waitUntil([&] { return probe.inStackingOrder(expected); }));

  // A new level restacks at once.
  cover->setLevel(600);
  EXPECT_TRUE(waitUntil([&] {
    return probe.inStackingOrder(
        {idOf(other), idOf(notice), idOf(bar), idOf(toolbar), idOf(cover), idOf(overlay)});
  }));

  // Hidden and shown again: X would map it at its old place; it must come back in order.
  overlay->orderOut();
  toolbar->setLevel(WindowLevel::HoldSpaceOverlay);
  overlay->orderFront();
  EXPECT_TRUE(waitUntil([&] {
    return withManager()
               ? probe.inStackingOrder({idOf(bar), idOf(toolbar), idOf(cover), idOf(overlay)})
               : probe.inStackingOrder({idOf(bar), idOf(cover), idOf(toolbar), idOf(overlay)});
  }));
}

TEST_P(WindowXTest, MousePassThroughSwitchesOnAShownWindow) {
  PlatformWindow* lower = windows.make(at(WindowLevel::Normal), {100, 100, 200, 200});
  PlatformWindow* upper = windows.make(at(WindowLevel::Toolbar), {100, 100, 200, 200});
  lower->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(lower); }));
  upper->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(upper) && probe.isAbove(idOf(upper), idOf(lower)); }));
  const QPoint centre = upper->widget()->geometry().center();

  probe.click(centre);
  EXPECT_TRUE(waitUntil([&] { return Windows::of(upper).presses == 1; }));

  upper->setIgnoresMouseEvents(true);
  pumpEventsFor(100ms);
  EXPECT_TRUE(probe.isViewable(idOf(upper)));  // still shown
  probe.click(centre);
  EXPECT_TRUE(waitUntil([&] { return Windows::of(lower).presses == 1; }));
  EXPECT_EQ(Windows::of(upper).presses, 1);

  upper->setIgnoresMouseEvents(false);
  pumpEventsFor(100ms);
  probe.click(centre);
  EXPECT_TRUE(waitUntil([&] { return Windows::of(upper).presses == 2; }));
  EXPECT_EQ(Windows::of(lower).presses, 1);
}

TEST_P(WindowXTest, OrderFrontLeavesFocusAloneAndMakeKeyTakesIt) {
  // Under a manager the active window is _NET_ACTIVE_WINDOW; without one, the input focus.
  auto active = [&]() -> xcb_window_t {
    if (withManager()) return probe.activeWindow().value_or(0);
    return probe.inputFocus();
  };
  // The active window belongs to another application, as the activeBefore client's would. (Within
  // one application a window manager may hand focus to any newly mapped window of the same group.)
  QProcess otherApplication;
  xcb_window_t activeBefore = 0;
  if (withManager()) {
    otherApplication.start("xmessage", {"-name", "hxactive", "the active application"});
    ASSERT_TRUE(otherApplication.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] {
      activeBefore = active();
      return activeBefore != 0 && probe.instanceName(activeBefore) == "hxactive";
    }));
  } else {
    PlatformWindow* ours = windows.make(at(WindowLevel::Normal), {0, 0, 200, 200});
    ours->makeKeyAndOrderFront();
    ASSERT_TRUE(waitUntil([&] { return active() == idOf(ours); }));
    activeBefore = idOf(ours);
  }

  PlatformWindow* toolbar = windows.make(at(WindowLevel::Toolbar), {250, 0, 100, 100});
  toolbar->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(toolbar); }));
  pumpEventsFor(300ms);
  EXPECT_EQ(active(), activeBefore);

  WindowOptions noFocus = at(WindowLevel::HoldSpaceOverlay);
  noFocus.takesFocus = false;
  PlatformWindow* overlay = windows.make(noFocus, {400, 0, 100, 100});
  overlay->makeKeyAndOrderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(overlay); }));
  pumpEventsFor(300ms);
  EXPECT_EQ(active(), activeBefore);

  toolbar->makeKeyAndOrderFront();
  EXPECT_TRUE(waitUntil([&] { return active() == idOf(toolbar); }));
  if (otherApplication.state() != QProcess::NotRunning) {
    otherApplication.kill();
    otherApplication.waitForFinished(3000);
  }
}

TEST_P(WindowXTest, AllSpacesSetsTheStickyDesktop) {
  WindowOptions sticky = at(WindowLevel::ContentBar);
  sticky.spaces = Spaces::AllSpaces;
  PlatformWindow* bar = windows.make(sticky, {0, 0, 100, 40});
  PlatformWindow* picker = windows.make(at(WindowLevel::Picker), {0, 100, 100, 40});
  bar->orderFront();
  picker->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(bar) && shown(picker); }));
  EXPECT_TRUE(
      waitUntil([&] { return probe.cardinal(idOf(bar), "_NET_WM_DESKTOP") == 0xFFFFFFFFu; }));
  if (withManager()) {
    // The manager puts it on the current desktop and says so.
    EXPECT_TRUE(waitUntil([&] { return probe.cardinal(idOf(picker), "_NET_WM_DESKTOP") == 0u; }));
  } else {
    EXPECT_FALSE(probe.cardinal(idOf(picker), "_NET_WM_DESKTOP").has_value());
  }

  // Switched while shown.
  picker->setSpaces(Spaces::AllSpaces);
  EXPECT_TRUE(
      waitUntil([&] { return probe.cardinal(idOf(picker), "_NET_WM_DESKTOP") == 0xFFFFFFFFu; }));
}

// _NET_WM_STATE is the window manager's.
TEST_P(ManagedWindowXTest, FloatingWindowsAskToStayAboveNormalWindows) {
  PlatformWindow* notice = windows.make(at(WindowLevel::Floating), {0, 0, 100, 100});
  PlatformWindow* normal = windows.make(at(WindowLevel::Normal), {0, 0, 100, 100});
  notice->orderFront();
  normal->makeKeyAndOrderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(notice) && shown(normal); }));
  EXPECT_TRUE(waitUntil(
      [&] { return probe.hasAtom(idOf(notice), "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
  EXPECT_FALSE(probe.hasAtom(idOf(normal), "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(idOf(notice), idOf(normal)); }));
}

TEST_P(WindowXTest, TransparentWindowShapesItselfOnlyWithoutACompositor) {
  ASSERT_FALSE(Compositing::instance().isActive()) << "Xvfb runs no compositor";
  WindowOptions options = at(WindowLevel::Cover, true);
  options.transparent = true;
  PlatformWindow* cover = windows.make(options, {0, 0, 300, 200});
  cover->setVisibleShape(QRegion(10, 20, 50, 40));
  cover->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(cover); }));
  EXPECT_TRUE(waitUntil([&] {
    return probe.boundingShape(idOf(cover)) == std::vector<QRect>{QRect(10, 20, 50, 40)};
  }));

  QSignalSpy changed(&Compositing::instance(), &Compositing::activeChanged);
  probe.claimCompositor();
  ASSERT_TRUE(waitUntil([&] { return Compositing::instance().isActive(); }));
  EXPECT_EQ(changed.size(), 1);
  EXPECT_FALSE(cover->needsVisibleShape());
  EXPECT_TRUE(waitUntil([&] { return probe.boundingShape(idOf(cover)).empty(); }));

  probe.releaseCompositor();
  ASSERT_TRUE(waitUntil([&] { return !Compositing::instance().isActive(); }));
  EXPECT_TRUE(waitUntil([&] { return !probe.boundingShape(idOf(cover)).empty(); }));
}

namespace {

// Paints itself in one colour the palette does not hold.
class SolidWidget : public QWidget {
 public:
  static constexpr QRgb kColour = 0xFF2080C0;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kColour)); }
};

}  // namespace

TEST_P(WindowXTest, APreparedWindowStaysHiddenAndItsFirstShowPaintsItsOwnPixels) {
  SolidWidget widget;
  widget.setGeometry(40, 60, 120, 80);
  PlatformWindow* window = PlatformWindow::attach(&widget, at(WindowLevel::Toolbar));
  window->prepareFirstShow();
  pumpEventsFor(100ms);
  EXPECT_FALSE(widget.isVisible());
  EXPECT_FALSE(probe.isViewable(idOf(widget)));

  window->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(widget); }));
  const QPoint centre = widget.geometry().center();
  EXPECT_TRUE(waitUntil([&] {
    return desktop.grabRoot(QRect(centre, QSize(1, 1))).pixel(0, 0) == SolidWidget::kColour;
  }));
}

TEST(ScreensX, DisplayIdsAreRandrOutputsAndThePrimaryIsAtTheOrigin) {
  HX_REQUIRE_X();
  auto& list = ScreenList::instance();
  const Screen primary = list.primary();
  EXPECT_NE(primary.displayId, 0u);
  EXPECT_EQ(primary.frame.topLeft(), QPointF(0, 0));
  EXPECT_EQ(primary.frame.size(), QSizeF(QGuiApplication::primaryScreen()->size()));
  const auto outputs = x11::randrOutputIdsByName();
  const auto found = outputs.find(primary.name.toStdString());
  if (found != outputs.end()) {
    EXPECT_EQ(primary.displayId, displayIdForOutput(found->second));
  }
  EXPECT_EQ(list.screenContaining({1, 1})->displayId, primary.displayId);
  EXPECT_EQ(list.qtScreen(primary.displayId), QGuiApplication::primaryScreen());
}
