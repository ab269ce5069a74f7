#pragma once

#include <QProcess>
#include <ostream>
#include <string>

#include "support/x11_fixture.h"

namespace halvex::test {

enum class WindowManagerKind { None, Openbox, Metacity };

// "nomanager", "openbox" or "metacity", for test names and messages.
const char* describe(WindowManagerKind kind);
// How GoogleTest prints it (ctest's comments of parameterised tests, failure messages).
void PrintTo(WindowManagerKind kind, std::ostream* os);

// A window manager for a test, on the test process's own X server; stopped when this goes.
// Metacity may composite itself; openbox never does (xcompmgr beside it, CompositorProcess).
class WindowManagerProcess {
 public:
  ~WindowManagerProcess();
  // Starts `kind` (not None) and waits until it manages windows, ours included. Empty on
  // success, else why.
  std::string start(X11Probe& probe, WindowManagerKind kind, bool compositing = false);
  void stop(X11Probe& probe);
  bool running() const { return process_.state() != QProcess::NotRunning; }

 private:
  // Why the start failed, with the last words of the manager's own output.
  std::string failure(const std::string& why);

  QProcess process_;
};

}  // namespace halvex::test
