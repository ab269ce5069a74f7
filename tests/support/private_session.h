#pragma once

#include <string>

#include "support/child_process.h"

namespace halvex::test {

// The session bus and X server of one test process, so that no test sees another's windows,
// window manager, compositor or bus names. The test main starts them before Qt exists (DISPLAY
// and DBUS_SESSION_BUS_ADDRESS then name them, for Qt and for every program a test starts): the
// X server and the bus for an X test process; for another test process the bus only when a test
// asks for one (HX_REQUIRE_BUS), since most never do. Both stop when the process ends and die
// with it if it crashes or is killed. Main thread only.
class PrivateSession {
 public:
  static PrivateSession& instance();

  // A dbus-daemon of the session kind, started once. Empty on success, else why.
  std::string startBus();
  // Xvfb on a display number of its own choosing, reachable through its local socket only, as
  // wide as kMaxMonitors monitors and laid out as one. Empty on success, else why.
  std::string startDisplay();

 private:
  PrivateSession() = default;

  bool busStarted_ = false;
  ChildProcess bus_;
  ChildProcess server_;
};

}  // namespace halvex::test
