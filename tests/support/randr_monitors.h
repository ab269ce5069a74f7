#pragma once

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <QRect>
#include <string>

namespace halvex::test {

// Every private X server is two monitors wide; what a client sees as monitors (RandR 1.5, and the
// Xinerama heads window managers read) is set here: one monitor of kMonitorWidth x kMonitorHeight
// at the left unless a test asks for two side by side.
inline constexpr int kMonitorWidth = 1440;
inline constexpr int kMonitorHeight = 900;
inline constexpr int kMaxMonitors = 2;

// The rectangle of monitor `index` (0 or 1) on the root.
QRect monitorRect(int index);

// Lays out `count` monitors (1 or kMaxMonitors) side by side from the root's left edge, the first
// primary and holding the server's output (so the output's own automatic monitor goes). Waits
// for the server to answer. Empty on success, else why.
std::string layOutMonitors(xcb_connection_t* connection, xcb_window_t root, int count);

// Sends a RandR 1.5 SetMonitor request with every part of it filled in: libxcb-randr 1.15's
// xcb_randr_set_monitor hands xcb_send_request four parts but fills only three, and the fourth
// length is whatever the stack holds (a large one closes the connection; seen with clang builds).
void setMonitor(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t name, const QRect& rect,
                bool primary, xcb_randr_output_t output);

}  // namespace halvex::test
