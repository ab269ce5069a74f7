#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "platform/process/process_service.h"

namespace halvex::platform::x11 {

struct ClientWindow {
  xcb_window_t window = XCB_WINDOW_NONE;
  xcb_window_t root = XCB_WINDOW_NONE;
};

// The top-level client windows the window managers of every screen list in _NET_CLIENT_LIST
// (EWMH), in that order. Empty without a window manager that keeps the list.
std::vector<ClientWindow> managedClientWindows(xcb_connection_t* connection);

// The process owning each window: the X-Resource extension's local client pid (1.2 and later),
// else the window's _NET_WM_PID (EWMH; set by the client, so only a hint). 0 when unknown.
std::vector<ProcessId> ownersOf(xcb_connection_t* connection,
                                const std::vector<ClientWindow>& windows);

// Sends _NET_ACTIVE_WINDOW for every client window owned by `pid`; returns how many requests the
// server accepted.
int activateWindowsOf(xcb_connection_t* connection, ProcessId pid);

}  // namespace halvex::platform::x11
