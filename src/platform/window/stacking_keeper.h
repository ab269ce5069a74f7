#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace halvex::platform {

class PlatformWindow;

// Keeps our shown windows in level order on the X server, and those we stack ourselves
// (override-redirect ones) above every window a window manager manages. A restack runs whenever
// one of ours is shown or raised; a window manager acts on its requests later, and may restack on
// its own (a click raises a frame, a window turns full screen, a restarted manager frames every
// window again), so every stacking change on the display is checked again and repaired. Other
// clients' override-redirect windows (menus, a screen locker) are left alone. Repairs are
// rate-limited: a manager that insists on another order must not start a fight.
// Main thread only; a no-op without an X server.
class StackingKeeper : public QObject {
  Q_OBJECT

 public:
  static StackingKeeper& instance();

  // Puts our windows into level order now; `raised` (just shown or raised) counts even at the
  // normal level, where the other windows of that level are left alone.
  void restack(PlatformWindow* raised);
  // Restacks once control returns to the event loop (after a show has mapped the window).
  void restackSoon();

 private:
  StackingKeeper();
  void verify();
  bool takeRepairBudget();

  QTimer soon_;
  QTimer verifyTimer_;
  // Checks again once the repair budget is back: a change seen while it is spent would otherwise
  // stay unrepaired until some later change on the display.
  QTimer deferredVerify_;
  QElapsedTimer burst_;
  int repairs_ = 0;
};

}  // namespace halvex::platform
