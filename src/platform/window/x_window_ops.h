#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

// X11 requests behind PlatformWindow and the stacking keeper. Main thread only; every function
// takes the connection from windowConnection() and tolerates windows that vanished meanwhile.
namespace halvex::platform::x11 {

// Qt's own X connection when the application runs on the xcb platform, else nullptr: on any
// other platform our windows are not X windows, and nothing here may touch the display.
xcb_connection_t* windowConnection();

xcb_window_t rootWindow(xcb_connection_t* connection);
// The screen number of DISPLAY (0 when it names none).
int defaultScreenNumber();

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// EWMH: a window manager runs when the root's _NET_SUPPORTING_WM_CHECK names a window whose own
// _NET_SUPPORTING_WM_CHECK names itself (a stale property left by a dead manager fails this).
// Two round trips one after the other, at each call: RootWatch::windowManagerRuns() keeps the
// answer instead.
bool hasWindowManager(xcb_connection_t* connection);
// The two halves of that check: the window the root's property names (0 when unset or
// malformed), and whether that window names itself (false when it is gone).
xcb_window_t supportingWindow(xcb_connection_t* connection);
bool namesItselfSupporting(xcb_connection_t* connection, xcb_window_t support);

// The root's children from bottom to top.
std::vector<xcb_window_t> rootChildren(xcb_connection_t* connection);
// The child of the root that holds `window`: the window itself, or the frame a window manager
// put it in. 0 when the window is gone.
xcb_window_t rootChildOf(xcb_connection_t* connection, xcb_window_t window);
// Whether `window` is a child of the root (rootChildOf would name the window itself), asked in one
// round trip: no climb through a frame above it. False when it is gone.
bool isRootChild(xcb_connection_t* connection, xcb_window_t window);
bool isViewable(xcb_connection_t* connection, xcb_window_t window);

// The child of the root that holds each of `windows` (as rootChildOf; 0 for one that is gone),
// knowing the root's children `rootChildren`: those among them hold themselves, and a window
// whose parent is among them is held by that parent. The others are climbed one level at a time,
// one pipelined round of requests per level for all of them together, rather than one round trip
// per window and level.
std::vector<xcb_window_t> rootChildrenOf(xcb_connection_t* connection,
                                         const std::vector<xcb_window_t>& windows,
                                         const std::vector<xcb_window_t>& rootChildren);

// What the stacking keeper checks, asked in one pipelined round of requests: the root's children
// from bottom to top, which of `viewableAsked` are viewable (mapped, and so are their ancestors;
// windows that went away count as not), and the child of the root that holds each of
// `holderAsked` (as rootChildOf). More rounds follow only for a window nested deeper than one
// frame below a child of the root.
struct StackingSnapshot {
  std::vector<xcb_window_t> rootChildren;
  std::vector<bool> viewable;
  std::vector<xcb_window_t> holders;
};
StackingSnapshot stackingSnapshot(xcb_connection_t* connection,
                                  const std::vector<xcb_window_t>& viewableAsked,
                                  const std::vector<xcb_window_t>& holderAsked);

// Which of `windows` (children of the root) are mapped windows that a window manager manages, or
// would manage: not override-redirect. One pipelined round of requests for the whole list;
// windows that went away count as not.
std::vector<bool> areViewableManaged(xcb_connection_t* connection,
                                     const std::vector<xcb_window_t>& windows);

// The window the window manager says is active (the root's _NET_ACTIVE_WINDOW), as a rectangle
// on the root in device pixels; nothing without an active window, or when it is not on screen.
// Asked only while a window manager runs: a dead manager's property may name any window.
std::optional<QRect> activeWindowRect(xcb_connection_t* connection);

// Gives `window` the keyboard focus at the server time `time` (the time of the user's click):
// through the window manager (_NET_ACTIVE_WINDOW, as a direct user action) when `managed` (a
// manager runs and manages the window), else directly (SetInputFocus; override-redirect windows,
// or no manager).
void focusOnUserAction(xcb_connection_t* connection, xcb_window_t window, bool managed,
                       std::uint32_t time);

// EWMH _NET_RESTACK_WINDOW (source: pager, so the manager does not apply focus-stealing rules):
// the manager raises the window to the top of its layer.
void raiseThroughManager(xcb_connection_t* connection, xcb_window_t window);
// Restacks a child of the root ourselves; errors (a sibling that went away) are dropped without
// waiting for the server's answer.
void raiseToTop(xcb_connection_t* connection, xcb_window_t window);
void placeBelow(xcb_connection_t* connection, xcb_window_t window, xcb_window_t sibling);

// EWMH _NET_WM_DESKTOP: 0xFFFFFFFF is every desktop.
inline constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;
// Before mapping (or without a manager) the property itself; a managed, mapped window asks the
// manager with a client message, as EWMH requires. `desktop` empty removes the request.
void setDesktop(xcb_connection_t* connection, xcb_window_t window, bool managedAndMapped,
                const std::uint32_t* desktop);
// The root's _NET_CURRENT_DESKTOP, 0 when unset.
std::uint32_t currentDesktop(xcb_connection_t* connection);

// The owner of _NET_WM_CM_S<screen>, 0 when no compositing manager runs.
xcb_window_t compositorOwner(xcb_connection_t* connection, int screenNumber);

}  // namespace halvex::platform::x11
