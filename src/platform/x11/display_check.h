#pragma once

namespace halvex::platform::x11 {

// Whether an X server can be reached through DISPLAY: the program's windows need one (a
// Wayland-only session has no global window list, key state or stacking above others). Opens a
// connection and closes it again; call it before the application object exists.
bool canOpenDisplay();

}  // namespace halvex::platform::x11
