#pragma once

#include <xcb/xcb.h>

#include <QRegion>

#include "platform/window/platform_window.h"

namespace halvex::platform {

// What the window manager and users' window rules see of each kind of window.
struct WindowKindTraits {
  const char* instance;    // WM_CLASS instance name (the class is always kWindowClass)
  const char* windowType;  // EWMH _NET_WM_WINDOW_TYPE_* atom name; nullptr leaves Qt's
  const char* title;       // _NET_WM_NAME / WM_NAME when the window has no title of its own
};

inline constexpr const char* kWindowClass = "halvex-subapp";

WindowKindTraits traitsOf(WindowKind kind);

namespace x11 {

// WM_CLASS and the window type of `kind` on `window`. Safe at any time: a window manager reads
// them when the window is mapped, a compositor whenever it draws.
void setKindProperties(xcb_connection_t* connection, xcb_window_t window, WindowKind kind);

// Adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER to an unmapped window's
// _NET_WM_STATE (the manager reads it when the window is mapped, and a manager removes it when a
// window is withdrawn), keeping whatever else is there. On a mapped window while a manager runs
// (`managerRuns`), asks the manager with a client message, as EWMH requires.
void addSkipStates(xcb_connection_t* connection, xcb_window_t window, bool managerRuns);

// Asks the manager of a mapped window to add up to two _NET_WM_STATE states (EWMH client
// message; `second` may be nullptr).
void addStatesThroughManager(xcb_connection_t* connection, xcb_window_t window, const char* first,
                             const char* second);

// The XShape input shape: `region` in device pixels relative to the window; nullptr restores the
// default (the whole window, clipped by the bounding shape).
void setInputShape(xcb_connection_t* connection, xcb_window_t window, const QRegion* region);

}  // namespace x11

}  // namespace halvex::platform
