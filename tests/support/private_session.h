#pragma once

#include <string>

#include "support/child_process.h"

namespace halvex::test {

// The session bus and X server of one test process, so that no test sees another's windows,
// window manager, compositor or bus names. Started by the test main before Qt exists (DISPLAY
// and DBUS_SESSION_BUS_ADDRESS then name them, for Qt and for every program a test starts), and
// stopped when this goes; both die with the test process if it crashes or is killed.
class PrivateSession {
 public:
  // A dbus-daemon of the session kind. Empty on success, else why.
  std::string startBus();
  // Xvfb on a display number of its own choosing, reachable through its local socket only, as
  // wide as kMaxMonitors monitors and laid out as one. Empty on success, else why.
  std::string startDisplay();

 private:
  ChildProcess bus_;
  ChildProcess server_;
};

}  // namespace halvex::test
