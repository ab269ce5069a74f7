#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWidget>
#include <memory>

#include "kit/buttons/hx_clickable_image_view.h"
#include "kit/buttons/hx_hover_button.h"
#include "kit/buttons/hx_toolbar_button.h"
#include "kit/buttons/tc_tab_button.h"
#include "platform/window/platform_window.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;
using namespace std::chrono_literals;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

// Real key and pointer input through XTEST, as a user's.
void pressSpace(halvex::test::X11Probe& probe) {
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(probe.connection());
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_space);
  const xcb_keycode_t space = codes ? codes[0] : 65;
  std::free(codes);
  xcb_key_symbols_free(symbols);
  xcb_test_fake_input(probe.connection(), XCB_KEY_PRESS, space, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                      0);
  xcb_test_fake_input(probe.connection(), XCB_KEY_RELEASE, space, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                      0);
  xcb_flush(probe.connection());
}

void movePointer(halvex::test::X11Probe& probe, QPoint to) {
  xcb_test_fake_input(probe.connection(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, probe.root(),
                      static_cast<std::int16_t>(to.x()), static_cast<std::int16_t>(to.y()), 0);
  xcb_flush(probe.connection());
}

void button(halvex::test::X11Probe& probe, bool press) {
  xcb_test_fake_input(probe.connection(), press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1,
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(probe.connection());
}

xcb_window_t id(QWidget& widget) { return static_cast<xcb_window_t>(widget.winId()); }

// Counts the left presses a widget is given and the motion events with the left button held,
// whether it takes them or passes them on.
class DragCounter : public QObject {
 public:
  explicit DragCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int presses = 0;
  int moves = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // A press soon after a click comes as a double click.
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ++presses;
    if (event->type() == QEvent::MouseMove &&
        (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
      ++moves;
    return false;
  }
};

// Presses at `start`, moves ten times by `step` and releases, as a hand drags: the press and each
// motion reach the widget under the press before the next one is made. Motions sent faster than
// the process takes them arrive together and Qt folds them into one event, which would leave a
// long drag with fewer motion events than the view needs to tell it from a click.
void dragFrom(halvex::test::X11Probe& probe, QWidget& pressed, QPoint start, QPoint step) {
  DragCounter counter(&pressed);
  movePointer(probe, start);
  pumpEventsFor(100ms);
  button(probe, true);
  EXPECT_TRUE(waitUntil([&] { return counter.presses == 1; }));
  for (int made = 1; made <= 10; ++made) {
    movePointer(probe, start + step * made);
    EXPECT_TRUE(waitUntil([&] { return counter.moves >= made; })) << "motion " << made;
  }
  button(probe, false);
}

}  // namespace

TEST(KitPointerXTest, SpaceAfterAClickOnAButtonDoesNotClickItAgain) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  QWidget window;
  window.setGeometry(100, 100, 300, 80);
  auto* toolbar = new HXToolbarButton(&window);
  auto* hover = new HXHoverButton(&window);
  auto* tab = new TCTabButton(&window);
  QAbstractButton* const buttons[] = {toolbar, hover, tab};
  for (int i = 0; i < 3; ++i) buttons[i]->setGeometry(10 + 90 * i, 10, 80, 60);
  PlatformWindow::attach(&window, WindowOptions{})->makeKeyAndOrderFront();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(window)); }));
  ASSERT_TRUE(waitUntil([&] { return probe.inputFocus() == id(window); }));

  for (QAbstractButton* control : buttons) {
    SCOPED_TRACE(control->metaObject()->className());
    QSignalSpy clicks(control, &QAbstractButton::clicked);
    probe.click(control->mapToGlobal(control->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return clicks.size() == 1; }));
    EXPECT_FALSE(control->hasFocus());
    pressSpace(probe);
    pumpEventsFor(200ms);
    EXPECT_EQ(clicks.size(), 1);
  }
}

TEST(KitPointerXTest, ADragFromAnImageViewMovesAWindowMovableByItsBackground) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  auto* image = new HXClickableImageView(&window);
  image->setGeometry(20, 20, 80, 80);
  int clicks = 0;
  image->setClickAction([&](HXClickableImageView*) { ++clicks; });
  WindowOptions options;
  options.movableByBackground = true;
  PlatformWindow::attach(&window, options)->orderFront();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(window)); }));
  pumpEventsFor(200ms);

  // A drag well past the click threshold moves the window and reports no click.
  dragFrom(probe, *image, image->mapToGlobal(QPoint(40, 40)), QPoint(5, 3));
  EXPECT_TRUE(waitUntil([&] { return window.pos() == QPoint(150, 130); }))
      << window.pos().x() << "," << window.pos().y();
  pumpEventsFor(200ms);
  EXPECT_EQ(clicks, 0);

  // A plain click still clicks, and leaves the window where it is.
  probe.click(image->mapToGlobal(QPoint(40, 40)));
  EXPECT_TRUE(waitUntil([&] { return clicks == 1; }));
  EXPECT_EQ(window.pos(), QPoint(150, 130));

  // In a window that is not movable the press stays the view's: nothing moves.
  PlatformWindow::of(&window)->setMovableByBackground(false);
  dragFrom(probe, *image, image->mapToGlobal(QPoint(40, 40)), QPoint(5, 0));
  pumpEventsFor(200ms);
  EXPECT_EQ(window.pos(), QPoint(150, 130));
  EXPECT_EQ(clicks, 1);
}
