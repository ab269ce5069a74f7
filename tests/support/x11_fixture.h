#pragma once

#include <xcb/xcb.h>

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace halvex::test {

// Reads what the X server holds, on a connection of its own (so it sees the server's state, not
// what Qt has queued), and drives the pointer through XTEST. Main thread only.
class X11Probe {
 public:
  X11Probe();
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  bool connected() const { return connection_ != nullptr; }
  xcb_connection_t* connection() const { return connection_; }
  xcb_window_t root() const { return root_; }
  int screenNumber() const { return screenNumber_; }

  xcb_atom_t atom(const char* name);

  // The root's children from bottom to top.
  std::vector<xcb_window_t> rootChildren();
  // The child of the root holding `window` (itself, or a window manager's frame); 0 when gone.
  xcb_window_t topLevelOf(xcb_window_t window);
  // True when `upper`'s top-level is above `lower`'s among the root's children.
  bool isAbove(xcb_window_t upper, xcb_window_t lower);
  // True when the windows' top-levels are in this order from bottom to top.
  bool inStackingOrder(const std::vector<xcb_window_t>& bottomToTop);
  // EWMH _NET_CLIENT_LIST_STACKING (bottom to top); empty without a window manager.
  std::vector<xcb_window_t> clientStacking();
  // True while the window manager lists `window` among its clients.
  bool isClientListed(xcb_window_t window);

  std::optional<std::uint32_t> cardinal(xcb_window_t window, const char* property);
  std::optional<xcb_window_t> windowProperty(xcb_window_t window, const char* property);
  std::vector<xcb_atom_t> atoms(xcb_window_t window, const char* property);
  // The instance name of WM_CLASS (its first string); empty when unset.
  std::string instanceName(xcb_window_t window);
  bool hasAtom(xcb_window_t window, const char* property, const char* value);

  bool isViewable(xcb_window_t window);
  bool isOverrideRedirect(xcb_window_t window);
  // True while another client holds the pointer with a grab (this connection cannot take it).
  bool pointerGrabbedByAnother();
  std::optional<xcb_window_t> activeWindow();  // _NET_ACTIVE_WINDOW
  xcb_window_t inputFocus();
  // The window's bounding shape as rectangles relative to the window; empty when unshaped.
  std::vector<QRect> boundingShape(xcb_window_t window);

  // Where `local` (relative to `window`) is on the root, as the server has it now. Qt's own
  // mapToGlobal may lag behind a window manager's move of the frame.
  std::optional<QPoint> rootPosition(xcb_window_t window, QPoint local);

  // Moves the pointer to a root position as a user's hand does before a click (XTEST: what shows
  // on hover shows, and raw motion events come, which a warp such as xdotool's mousemove does
  // not make).
  void movePointer(QPoint rootPosition);
  // Moves the pointer to a root position and clicks the left button (XTEST).
  void click(QPoint rootPosition);

  // Takes the compositing manager selection _NET_WM_CM_S<screen> as a stand-in compositor;
  // releaseCompositor() gives it up.
  void claimCompositor();
  void releaseCompositor();

  // True when a window manager answers the EWMH check.
  bool hasWindowManager();
  // Maps a window of the probe's own until the window manager has put it in a frame (retrying a
  // few times), then destroys it. False when no manager took it.
  bool mapUntilManaged();

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  int screenNumber_ = 0;
  xcb_window_t compositorWindow_ = 0;
};

// Shows the widget and waits until the window manager has put it in a frame.
bool showManaged(X11Probe& probe, QWidget& widget);

// Names the cases of a test run without a window manager (false) and under openbox (true).
std::string openboxCaseName(const ::testing::TestParamInfo<bool>& info);

}  // namespace halvex::test
