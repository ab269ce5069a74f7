#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/compositor_process.h"
#include "support/window_manager_process.h"
#include "support/x11_fixture.h"

namespace halvex::test {

// What a test runs on, on the private X server of its process (see docs/testing.md).
struct DesktopOptions {
  WindowManagerKind manager = WindowManagerKind::None;
  bool compositor = false;  // openbox: xcompmgr beside it; metacity: --composite
  int monitors = 1;         // 1, or 2 side by side (RandR 1.5 monitors, 1440x900 each)
  bool fullScreenApplication =
      false;                   // another client's managed window, active, focused, full screen
  int applicationMonitor = 0;  // the monitor the application is on
};

// Openbox when `wanted`, else no window manager: for tests run once with and once without one.
inline DesktopOptions openboxIf(bool wanted, bool compositor = false) {
  DesktopOptions options;
  options.manager = wanted ? WindowManagerKind::Openbox : WindowManagerKind::None;
  options.compositor = compositor;
  return options;
}

// The realistic desktops every floating window is checked on: openbox and metacity, each with
// and without compositing, a focused full-screen application in front.
std::vector<DesktopOptions> realisticDesktops();
// Those, and two monitors under each manager with the application on the first (the primary)
// and on the second.
std::vector<DesktopOptions> realisticDesktopsAndTwoMonitors();

// A name for test names, e.g. "metacity_composite_fullscreen".
std::string describe(const DesktopOptions& options);
// How GoogleTest prints a desktop: by that name (ctest's comments of parameterised tests, failure
// messages), not as the bytes of the struct.
void PrintTo(const DesktopOptions& options, std::ostream* os);

// The desktop of one test: a window manager, a compositor, monitors and another application, as
// asked. Everything it starts stops when it goes (and dies with the test process). Main thread.
class Desktop {
 public:
  Desktop() = default;
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Empty on success, else why (the test fails with it). Once per Desktop.
  std::string start(const DesktopOptions& options);

  X11Probe& probe() { return probe_; }
  const DesktopOptions& options() const { return options_; }

  // Stops the window manager and starts the same one again, as a user's session may; empty on
  // success, else why.
  std::string restartWindowManager();

  // The application's client window; 0 without one.
  xcb_window_t applicationWindow() const { return applicationWindow_; }
  // The solid colour it paints.
  QColor applicationColour() const;
  // Toggles it full screen or back, as a presenter would (a _NET_WM_STATE request to the root),
  // and waits until the window manager has done it.
  void setApplicationFullScreen(bool fullScreen);
  // Asks the window manager to activate it (_NET_ACTIVE_WINDOW, as a pager would) and waits
  // until it is active and holds the focus.
  void activateApplication();
  // True while it is the active window (where a manager keeps one) and holds the input focus.
  bool applicationActive();
  // The button presses it has received.
  int applicationClicks();

  // A monitor's rectangle on the root.
  QRect monitor(int index) const;
  // What the screen shows: the root's pixels (what a compositor painted, when one runs).
  QImage grabRoot(const QRect& rect);
  // One pixel of it; invalid when the root could not be read.
  QColor rootPixel(QPoint at);

 private:
  std::string startApplication();
  bool applicationFullScreen();

  X11Probe probe_;
  DesktopOptions options_;
  WindowManagerProcess manager_;
  CompositorProcess compositor_;
  QProcess application_;
  xcb_window_t applicationWindow_ = 0;
  xcb_window_t fullScreenTopLevel_ = 0;  // the root's child holding it when it went full screen
};

// Starts `desktop` as asked, for ASSERT_TRUE in a test's set-up: its failure says why not.
::testing::AssertionResult startDesktop(Desktop& desktop, const DesktopOptions& options);

// Waits (bounded, the event loop running) until `done` or the limit; false on time-out.
bool waitFor(const std::function<bool()>& done, int limitMs = 5000);

}  // namespace halvex::test
