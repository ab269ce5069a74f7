#pragma once

#include <xcb/xcb.h>

namespace halvex::platform::x11 {

// The main thread's X connection: Qt's own when the application runs on the xcb platform, else
// one opened here (from DISPLAY) on first use and kept. Nullptr when no X server can be reached.
// Main thread only.
xcb_connection_t* mainThreadConnection();

}  // namespace halvex::platform::x11
