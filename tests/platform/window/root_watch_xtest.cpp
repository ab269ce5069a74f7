// Whether a window manager runs, as the root watch keeps it without asking the server at each
// call: it must follow a manager that starts, goes or is replaced at any time, and the events it
// takes in on the way must still reach their signals.
#include <xcb/xcb.h>

#include <QSignalSpy>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/window/root_watch.h"
#include "platform/window/x_window_ops.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/window_manager_process.h"
#include "support/x11_fixture.h"

using halvex::platform::RootWatch;
using halvex::test::waitUntil;

namespace {

class RootWatchXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::DesktopOptions{}));
    connection = probe.connection();
    check = probe.atom("_NET_SUPPORTING_WM_CHECK");
    RootWatch::instance();  // watching from before every change below
  }

  xcb_window_t createWindow() {
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, probe.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
  }

  void setCheck(xcb_window_t on, xcb_window_t named) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, on, check, XCB_ATOM_WINDOW, 32, 1,
                        &named);
  }

  // The server has sent the watch every event of what this connection did: the first round trip
  // has the server take the requests, and the server writes out all it has for every client
  // before it reads the request of the second.
  void settle() {
    for (int round = 0; round < 2; ++round) {
      std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  xcb_connection_t* connection = nullptr;
  xcb_atom_t check = XCB_ATOM_NONE;
};

// A stand-in manager made of properties, changed in the orders real managers and their ends
// produce; after each change the watch answers at once, without the event loop running between.
TEST_F(RootWatchXTest, FollowsTheSupportingWindowThroughEveryChange) {
  const xcb_window_t first = createWindow();
  const xcb_window_t second = createWindow();
  const struct Step {
    const char* what;
    std::function<void()> change;
    bool runs;
  } steps[] = {
      {"nothing named", [] {}, false},
      {"the root names a window that does not name itself yet",
       [&] { setCheck(probe.root(), first); }, false},
      {"the window names itself", [&] { setCheck(first, first); }, true},
      {"the root's property is removed",
       [&] { xcb_delete_property(connection, probe.root(), check); }, false},
      {"the root names the window again", [&] { setCheck(probe.root(), first); }, true},
      {"the window stops naming itself", [&] { setCheck(first, second); }, false},
      {"the window names itself again", [&] { setCheck(first, first); }, true},
      {"the manager is gone, its stale property stays",
       [&] { xcb_destroy_window(connection, first); }, false},
      {"a new manager names itself first", [&] { setCheck(second, second); }, false},
      {"then the root names it", [&] { setCheck(probe.root(), second); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    settle();
    EXPECT_EQ(halvex::platform::x11::hasWindowManager(connection), step.runs);
    EXPECT_EQ(RootWatch::instance().windowManagerRuns(), step.runs);
  }
}

// A window manager started after the watch, stopped, and another one started: each is seen as
// soon as the test's own probe sees it.
TEST_F(RootWatchXTest, SeesRealManagersStartAndStop) {
  EXPECT_FALSE(RootWatch::instance().windowManagerRuns());
  for (const auto kind :
       {halvex::test::WindowManagerKind::Openbox, halvex::test::WindowManagerKind::Metacity}) {
    SCOPED_TRACE(halvex::test::describe(kind));
    halvex::test::WindowManagerProcess manager;
    const std::string problem = manager.start(probe, kind);
    ASSERT_TRUE(problem.empty()) << problem;
    settle();
    EXPECT_TRUE(RootWatch::instance().windowManagerRuns());
    manager.stop(probe);
    ASSERT_FALSE(probe.hasWindowManager());
    settle();
    EXPECT_FALSE(RootWatch::instance().windowManagerRuns());
  }
}

// Events taken in by a call (rather than by the socket's notifier, which then stays quiet) still
// reach their signals, from the event loop and not from inside the call.
TEST_F(RootWatchXTest, EventsTakenInByACallStillSignal) {
  QSignalSpy stacking(&RootWatch::instance(), &RootWatch::stackingChanged);
  const xcb_window_t window = createWindow();
  xcb_map_window(connection, window);
  settle();
  RootWatch::instance().windowManagerRuns();
  EXPECT_EQ(stacking.count(), 0);
  EXPECT_TRUE(waitUntil([&] { return stacking.count() > 0; }));
}

// A hostile client makes the root name itself: the answer follows the EWMH check, and the watch
// keeps the root's own events (selecting on the "supporting window" would replace them).
TEST_F(RootWatchXTest, ARootNamingItselfLeavesTheRootWatched) {
  setCheck(probe.root(), probe.root());
  settle();
  EXPECT_TRUE(RootWatch::instance().windowManagerRuns());
  QSignalSpy stacking(&RootWatch::instance(), &RootWatch::stackingChanged);
  xcb_map_window(connection, createWindow());
  xcb_flush(connection);
  EXPECT_TRUE(waitUntil([&] { return stacking.count() > 0; }));
  xcb_delete_property(connection, probe.root(), check);
  settle();
  EXPECT_FALSE(RootWatch::instance().windowManagerRuns());
}

}  // namespace
