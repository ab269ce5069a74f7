#pragma once

#include <QProcess>
#include <string>

#include "support/x11_fixture.h"

namespace halvex::test {

// A real compositing manager for a test: xcompmgr on the test process's own X server, stopped
// when this goes (and killed with the test process).
class CompositorProcess {
 public:
  ~CompositorProcess();
  // Empty on success, else why there is none.
  std::string start(X11Probe& probe);
  void stop(X11Probe& probe);

 private:
  QProcess process_;
};

// True while some client owns _NET_WM_CM_S<screen>.
bool compositorRuns(X11Probe& probe);

// True once a compositing manager has taken the root's windows over. xcompmgr takes the selection
// first and redirects a few round trips later: a window mapped and painted in between may stay
// undrawn until it paints again, so a start waits for this too.
bool compositorRedirects(X11Probe& probe);

}  // namespace halvex::test
